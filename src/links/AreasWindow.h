#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QSettings;
class QTableView;
class AreaListModel;

// The "Areas" tool window: every area of the page with its shape, coordinates, URL
// and ALT text, and whether a click can reach it. Selecting a row selects the area
// on the picture; the coordinates, the URL and the ALT text are edited in place, an
// edit refused is explained in the status line; "Delete" removes the area and "Test
// Link" opens its URL in the mini browser; the context menu changes the areas' order
// and copies them. It shows the area editor's model and only asks for changes, by
// its signals and the editor's actions; the editor changes the page.
class AreasWindow : public QWidget {
    Q_OBJECT
public:
    // historyActions are the window's undo and redo; areaActions act on the selected
    // area and make the list's context menu.
    AreasWindow(AreaListModel& model, const QList<QAction*>& historyActions,
                const QList<QAction*>& areaActions, QWidget* parent);

    QTableView* Table = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* TestLinkButton = nullptr;
    QLabel* StatusLine = nullptr;

    // The current row, -1 when there is none.
    int currentRow() const;
    void selectRow(int row);

    // Takes the window's size from the settings, and keeps it there as the user
    // changes it; the column widths follow from the size and the rows. Nothing is
    // read or written without settings.
    void rememberSizeIn(QSettings* settings);

signals:
    // "Delete" and "Test Link" on the area in the row.
    void deleteRequested(int row);
    void testLinkRequested(int row);
    // The current row while the window is shown, and when it is shown; -1 for none.
    void rowSelected(int row);
    // The window was hidden.
    void hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void currentChanged();
    void rememberCurrent();
    void restoreCurrent();
    // Gives each column the width its content and heading ask for and shares the
    // width left over between the URL and the ALT text.
    void fitColumns();

    AreaListModel& model_;
    // The selected line and row, kept across a change of the rows.
    QByteArray rememberedLine_;
    int rememberedRow_ = -1;
    QSettings* sizeSettings_ = nullptr;
};
