#pragma once

#include <QComboBox>

// A combo box that screen readers announce by its accessible name, with its text as
// its value. Qt's own accessible combo box on X11 takes the text shown for the name,
// so an editable box showing "200%" would be read as "200%" rather than, say, "Zoom".
class NamedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit NamedComboBox(QWidget* parent = nullptr);
};
