#pragma once

#include <functional>
#include <optional>

#include <QFutureWatcher>
#include <QHash>
#include <QObject>

#include "areas/AreaChecks.h"
#include "areas/AreaGeometry.h"
#include "areas/AreaParser.h"
#include "areas/HiddenAreas.h"

class QAction;
class QCheckBox;
class QMenu;
class QTimer;
class QToolButton;
class QUndoCommand;
class QUndoStack;
class AreaLineCommand;
class AreaListModel;
class AreaShaper;
class AreasOverlay;
class AreasWindow;
class TForm1;

// The written areas of the page made visible and editable: they are read back from
// the page document's AREA lines, drawn over the picture and listed in the "Areas"
// window, where an area's coordinates, URL and ALT text can be changed and the area
// deleted. One area at a time is selected, in the list or on the picture with the
// select tool, which moves and reshapes it; areas change their order in the page,
// are duplicated, cut, copied and pasted. Every change is a step of the work's
// history, and changed lines are written by the AREA writer. The page document
// stays the one source of the areas.
class AreaEditor : public QObject {
    Q_OBJECT
public:
    explicit AreaEditor(TForm1& form);

    // Shown by the hint label after an area is written without ALT text.
    static QString noAltHint() {
        return QStringLiteral("This area has no ALT text: screen readers will announce only its address.");
    }

    // Controls on the main window's top row, and its actions.
    QToolButton* ListButton = nullptr;  // "Areas…": opens the list (Ctrl+L)
    QCheckBox* ShowBox = nullptr;       // "Show areas": the outlines on the picture
    QAction* ListAction = nullptr;
    QAction* ShowAction = nullptr;
    QAction* UndoAction = nullptr;  // Ctrl+Z
    QAction* RedoAction = nullptr;  // Ctrl+Shift+Z, Ctrl+Y
    QMenu* PictureMenu = nullptr;   // the picture's context menu
    AreasOverlay* Overlay = nullptr;
    // Order and copies of the selected area, in the picture's menu and the list's.
    QAction* BringToFrontAction = nullptr;
    QAction* SendToBackAction = nullptr;
    QAction* DuplicateAction = nullptr;  // Ctrl+D
    QAction* CutAction = nullptr;        // Ctrl+X
    QAction* CopyAction = nullptr;       // Ctrl+C
    QAction* PasteAction = nullptr;      // Ctrl+V
    // The select tool, made beside the editor by the main window (setSelectTool).
    AreaShaper* Shaper = nullptr;

    QUndoStack& history() { return *history_; }
    AreaListModel& model() { return *model_; }
    // The areas window, once it has been opened.
    AreasWindow* window() const { return window_; }

    // "Write HTML": the area's line goes below every area marker as one step of the
    // history; the hint label tells when the area has no ALT text. Without a marker
    // nothing is written.
    void writeArea(const AreaFields& area);
    // Steps on the area in the given row of the list; rows that are not readable
    // areas are left alone.
    void deleteArea(int row);
    void editArea(int row, int column, const QString& text);
    void testLink(int row);
    // Selects the area of the given row as the list asks: highlighted on the
    // picture; -1 for none.
    void highlight(int row);
    // The selected area's row, -1 for none; selecting also moves the list's row.
    int selected() const { return selected_; }
    void select(int row);
    // The shape of the area in a row; none for a line that is not a readable area
    // with whole-number coordinates.
    const std::optional<AreaGeometry>& shapeOf(int row) const;
    // The row of the area a click on the pixel follows: the first in the page whose
    // shape covers it; -1 for none.
    int areaAt(QPoint pixel) const;
    // The picture's size, which bounds the shapes.
    QSize pictureSize() const;
    bool selectToolActive() const;
    // The select tool and how to ask it whether it is chosen, all the editor asks
    // of it.
    void setSelectTool(AreaShaper* shaper, std::function<bool()> active);

    // Writes the area of the row with a new shape through the AREA writer as one
    // step of the history named text.
    void reshape(int row, const AreaGeometry& shape, const QString& text);
    // "Bring to Front" and "Send to Back": the area's line becomes the first or the
    // last of the areas below its marker, so a browser follows it first or last.
    void bringToFront(int row);
    void sendToBack(int row);
    // A copy of the area 10 pixels right and down (kept on the picture), just in
    // front of it.
    void duplicate(int row);
    void copy(int row);
    void cut(int row);
    // The AREA lines on the clipboard go in front of all areas, in their order.
    void paste();

signals:
    // An edit that was not made, and why.
    void refused(const QString& message);
    void selectionChanged(int row);

public slots:
    void openList();
    void setAreasShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentChanged(bool replaced);
    void refresh();
    // Marks the hidden areas in the list and on the picture; none while the check
    // of the page as it is has not answered yet.
    void showAreas();
    // The hidden check of a large page runs on a worker thread, so that the window
    // stays responsive while it counts; its marks arrive when it is done. One check
    // runs at a time. An area reshaped meanwhile is applied to its answer when it
    // arrives; any other change of the page starts a fresh check once it ends, and
    // the answer for the older page is dropped.
    void startHiddenCheck();
    void hiddenCheckDone();
    // The checks before publishing, for the list's Checks column.
    void runChecks();
    // What the checks know of the page around the areas, as the work now stands.
    AreaChecks::Page checksPage() const;
    void push(QUndoCommand* command);
    void pushLineCommand(AreaLineCommand* command);
    void selectLine(qsizetype line);
    void updateActions();
    bool readable(int row) const;
    void setSelection(int row, bool moveList);

    TForm1& f;
    QUndoStack* history_ = nullptr;
    AreaListModel* model_ = nullptr;
    AreasWindow* window_ = nullptr;
    std::function<bool()> selectToolActive_;
    QList<std::optional<AreaGeometry>> shapes_;
    int selected_ = -1;
    // What the checks last knew of the page around the areas (the small-screen tick
    // they measured with, the page for screen readers and validators).
    AreaChecks::Page checkedPage_;
    QTimer* checkTimer_ = nullptr;
    // Lines read before, with their shapes: a change of the page reads only the
    // lines it changed.
    struct ReadLine {
        std::optional<ParsedArea> area;
        std::optional<AreaGeometry> shape;
    };
    QHash<QByteArray, ReadLine> read_;
    const ReadLine& readLine(const QByteArray& line);
    bool takeChangedLines();
    // The page's lines as last read, the areas found in them, and the hidden check.
    QList<QByteArray> seen_;
    QList<AreaEntry> entries_;
    HiddenAreaCheck hidden_;
    QFutureWatcher<HiddenAreaCheck>* checkWatcher_ = nullptr;
    // hidden_ does not hold the answer for the page as it is; a worker is counting.
    bool checkPending_ = false;
    // The page changed its areas while the worker counted: its answer is for an
    // older page.
    bool checkAgain_ = false;
    // Areas that changed their shape (and nothing else) while the worker counted,
    // in order: applied to its answer when it arrives.
    QList<std::pair<int, std::optional<AreaGeometry>>> reshapesWaiting_;

public:
    // Pages with at least this many areas are checked on a worker thread.
    static constexpr qsizetype backgroundCheckAreas = 500;
    // Whether the hidden marks shown are the answer for the page as it is.
    bool hiddenCheckSettled() const { return !checkPending_; }
};
