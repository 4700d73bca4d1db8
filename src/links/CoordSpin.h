#pragma once

#include <QSpinBox>

// A spin box for a signed coordinate with no bounds. Like a text box that only takes
// digits and signs, it may hold text that is not a whole number ("", "-", "1-2");
// such text reads as 0.
class CoordSpin : public QSpinBox {
    Q_OBJECT
public:
    explicit CoordSpin(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& text) const override;
};
