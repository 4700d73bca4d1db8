#pragma once

#include <QWidget>

class QPushButton;
class QTableView;
class AreaEditor;

// The "Areas" tool window: every area of the page with its shape, coordinates, URL
// and ALT text. Selecting a row highlights the area on the picture; the URL and the
// ALT text are edited in place; "Delete" removes the area and "Test Link" opens its
// URL in the mini browser. It only asks the area editor, which changes the page.
class AreasWindow : public QWidget {
    Q_OBJECT
public:
    AreasWindow(AreaEditor& editor, QWidget* parent);

    QTableView* Table = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* TestLinkButton = nullptr;

    // The current row, -1 when there is none.
    int currentRow() const;
    void selectRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void currentChanged();
    void rememberCurrent();
    void restoreCurrent();

    AreaEditor& editor_;
    // The selected line and row, kept across a change of the rows.
    QByteArray rememberedLine_;
    int rememberedRow_ = -1;
};
