#pragma once

#include <functional>

#include <QObject>

#include "links/AreaParser.h"

class QAction;
class QCheckBox;
class QMenu;
class QToolButton;
class QUndoCommand;
class QUndoStack;
class AreaListModel;
class AreasOverlay;
class AreasWindow;
class TForm1;

// The written areas of the page made visible and editable: they are read back from
// the page document's AREA lines, drawn over the picture and listed in the "Areas"
// window, where an area's URL and ALT text can be changed and the area deleted.
// Writing an area ("Write HTML"), editing and deleting one are steps of one undo
// history; a page document replaced as a whole (a new project, an opened one)
// starts a new history. The page document stays the one source of the areas.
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
    // Highlights the area of the given row on the picture; -1 for none.
    void highlight(int row);
    // Runs replace, which puts a whole new page in place (document and picture), as
    // one step of the history: undoing it gives back the page document and the
    // working picture as they were. Also when replace fails part way, so what it
    // already replaced can be taken back.
    void replacePage(const QString& text, const std::function<void()>& replace);

public slots:
    void openList();
    void setAreasShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentChanged(bool replaced);
    void refresh();
    void push(QUndoCommand* command);

    TForm1& f;
    QUndoStack* history_ = nullptr;
    AreaListModel* model_ = nullptr;
    AreasWindow* window_ = nullptr;
    // Set while a page replacement of the history runs: the document it replaces
    // keeps its history.
    bool keepHistory_ = false;
};
