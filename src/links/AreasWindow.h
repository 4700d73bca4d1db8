#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class AreaEditor;

// The "Areas" tool window: every area of the page with its shape, coordinates, URL
// and ALT text, and whether a click can reach it. Selecting a row selects the area
// on the picture; the coordinates, the URL and the ALT text are edited in place, an
// edit refused is explained in the status line; "Delete" removes the area and "Test
// Link" opens its URL in the mini browser; the context menu changes the areas' order
// and copies them. It only asks the area editor, which changes the page.
class AreasWindow : public QWidget {
    Q_OBJECT
public:
    AreasWindow(AreaEditor& editor, QWidget* parent);

    QTableView* Table = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* TestLinkButton = nullptr;
    QLabel* StatusLine = nullptr;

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
