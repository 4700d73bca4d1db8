/*
 * Turns mouse and key events on the picture into changes of the areas while the select tool is
 * chosen. An event filter on the picture control takes them before the control does: a press picks
 * a handle or an area, each move shows the new shape as a preview, and the release hands the
 * result to the area editor as a single history step. The press records the row, the starting
 * point and the original shape, which the moves and the release rely on, so a gesture begins only
 * there. The tool counts as active only with its button checked and the form's ToolMode at 0, and
 * toolChanged() must run after either changes.
 */
#include "links/AreaShaper.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWindow>
#include <QtMath>

#include "app/MainWindow.h"
#include "areas/AreaListModel.h"
#include "base/PictureView.h"
#include "links/AreaEditor.h"
#include "links/AreasOverlay.h"
#include "links/LinkWindow.h"
#include "links/OutlineTools.h"
#include "links/OverlayShape.h"

namespace {

// The tool's glyph: a pointer arrow, black with a white rim.
QIcon arrowGlyph() {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF arrow({{5, 2}, {5, 16}, {8.5, 12.5}, {11, 18}, {13, 17}, {10.5, 11.5}, {15, 11.5}});
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    return QIcon(pixmap);
}

// A rectangle's handles are numbered clockwise from its top left corner: 0 and 4 are the corners
// joined by the falling diagonal, 2 and 6 those joined by the rising one, 1 and 5 the middles of
// top and bottom. That leaves 3 and 7, the right and left sides, to the default case.
Qt::CursorShape handleCursor(AreaFields::Shape shape, int handle) {
    if (shape == AreaFields::Shape::Poly)
        return Qt::CrossCursor;
    if (shape == AreaFields::Shape::Circle)
        return Qt::SizeHorCursor;
    switch (handle) {
        case 0:
        case 4:
            return Qt::SizeFDiagCursor;
        case 2:
        case 6:
            return Qt::SizeBDiagCursor;
        case 1:
        case 5:
            return Qt::SizeVerCursor;
        default:
            return Qt::SizeHorCursor;
    }
}

}  // namespace

AreaShaper::AreaShaper(TForm1& form, AreaEditor& editor) : QObject(&editor), f(form), editor_(editor) {
    // The tool column has room below the polygon tool.
    SelectButton = new QToolButton(&f);
    SelectButton->setGeometry(0, 128, 30, 29);
    SelectButton->setCheckable(true);
    SelectButton->setIcon(arrowGlyph());
    SelectButton->setToolTip(caption() + QStringLiteral(" (V)"));
    SelectButton->setAccessibleName(caption());
    // A click always chooses the tool, as a click on one of the shape tools does;
    // letting go of it is left to the other tools, which uncheck the button.
    connect(SelectButton, &QToolButton::clicked, this, &AreaShaper::choose);
    // Only switching off is handled here, whoever unchecks the button. Switching on is finished by
    // choose(), which calls toolChanged() itself once the other tools are off.
    connect(SelectButton, &QToolButton::toggled, this, [this](bool on) {
        if (!on)
            toolChanged();
    });
    // clicked comes from a user's click and not from setChecked(), so choose() can uncheck these
    // buttons without being called back here.
    for (QToolButton* tool : {f.SpeedButton2, f.SpeedButton1, f.SpeedButton3})
        connect(tool, &QToolButton::clicked, this, [this](bool checked) {
            if (checked)
                SelectButton->setChecked(false);
            toolChanged();
        });

    SelectAction = new QAction(caption(), this);
    SelectAction->setShortcut(QKeySequence(Qt::Key_V));
    connect(SelectAction, &QAction::triggered, this, &AreaShaper::choose);
    EscapeAction = new QAction(QStringLiteral("Back to the select tool"), this);
    EscapeAction->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(EscapeAction, &QAction::triggered, this, &AreaShaper::escape);
    f.addAction(SelectAction);
    f.addAction(EscapeAction);
    // Qt lets a tool window's shortcuts reach its parent and the parent's reach the
    // tool window, so Escape would be claimed twice while the Areas list is active and
    // neither would run. The main window's Escape lives only while it is itself active.
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* focused) { EscapeAction->setEnabled(!focused || focused == f.windowHandle()); });

    // A corner's number means nothing on another area, so a new selection drops it.
    connect(&editor_, &AreaEditor::selectionChanged, this, [this] { setSelectedPoint(-1); });
    f.Image1->installEventFilter(this);
}

bool AreaShaper::isActive() const {
    return SelectButton->isChecked() && f.ToolMode == 0;
}

void AreaShaper::choose() {
    // Placing the emboss text keeps its own use of the picture while it lasts.
    if (f.Outline->placingText()) {
        // The click has already checked the button by the time this slot runs, so the refusal has
        // to undo that.
        SelectButton->setChecked(false);
        f.showHint(OutlineTools::placingTextHint());
        return;
    }
    // Clicking the button while it is checked unchecks it first; this puts it back on.
    SelectButton->setChecked(true);
    for (QToolButton* tool : {f.SpeedButton2, f.SpeedButton1, f.SpeedButton3})
        tool->setChecked(false);
    // As the polygon's "Cancel": no tool, no polygon under way.
    f.Outline->butcancelClick();
    f.showHint(QStringLiteral("Click an area to select it; drag the area or its handles to shape it."));
    toolChanged();
}

// The first Escape during a drag only abandons it: the page has not been touched yet, so dropping
// the preview is enough. The mouse button may still be down, but later moves merely hover and the
// release finds no gesture to finish.
void AreaShaper::escape() {
    if (gesture_ != Gesture::None) {
        gesture_ = Gesture::None;
        editor_.Overlay->setPreview(std::nullopt);
        return;
    }
    // An outline waiting in the link window for "Write HTML" still needs its tool.
    const TForm2* link = f.Form2.built();
    const bool waiting = link && link->isVisible() && link->CaptureMode == 0 && f.EmbossMode == 0 &&
                         (f.Shape1->isVisible() || link->Edit3->isVisible());
    const bool drawing = f.Dragging != 0 || (f.ToolMode == 3 && f.PolyPointCount > 0) || waiting;
    if (!f.Outline->placingText() && !drawing && !isActive())
        choose();
}

// Brings handles, gesture and cursor into line with isActive(). Calling it again without a change
// does no harm. Losing the tool in the middle of a drag discards the drag without writing it.
void AreaShaper::toolChanged() {
    const bool active = isActive();
    editor_.Overlay->setHandlesShown(active);
    if (!active) {
        gesture_ = Gesture::None;
        editor_.Overlay->setPreview(std::nullopt);
        f.Image1->unsetCursor();
    }
}

void AreaShaper::setSelectedPoint(int point) {
    selectedPoint_ = point;
    editor_.Overlay->setSelectedPoint(point);
}

int AreaShaper::handleAt(QPointF view) const {
    const std::optional<AreaGeometry>& shape = editor_.shapeOf(editor_.selected());
    if (!shape)
        return -1;
    // The same spots the overlay paints, including those pushed out of a small shape, so what is
    // hit matches what is seen.
    const QList<QPoint> handles = AreasOverlay::handleSpots(*shape, f.Image1->zoom());
    // The pixel under the pointer, on the control.
    const QPoint pixel(qFloor(view.x()), qFloor(view.y()));
    int best = -1;
    qint64 bestDistance = AreasOverlay::handleReach;
    for (int h = 0; h < handles.size(); ++h) {
        // Handles of far-off shapes lie near the ends of the int range.
        const qint64 distance = std::max(std::abs(qint64(pixel.x()) - handles[h].x()),
                                         std::abs(qint64(pixel.y()) - handles[h].y()));
        // The reach itself still counts. Of two handles equally near, the later one wins, which is
        // also the one painted on top.
        if (distance <= bestDistance) {
            best = h;
            bestDistance = distance;
        }
    }
    return best;
}

bool AreaShaper::eventFilter(QObject* watched, QEvent* event) {
    // Come to the picture by Tab, the next Tab steps to the first area (Shift+Tab to
    // the last) whichever is selected.
    if (watched == f.Image1 && event->type() == QEvent::FocusIn) {
        // Noted even while another tool is chosen, since this stands before the isActive() test;
        // the event still goes on to the control.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            enteredByTab_ = true;
    }
    if (watched != f.Image1 || !isActive())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Shapes are changed in picture pixels; handles are taken on screen.
            view_ = mouse->position();
            const QPoint p = f.Image1->toPicture(view_);
            if (event->type() == QEvent::MouseMove) {
                drag(p);
                return true;
            }
            if (mouse->button() != Qt::LeftButton)
                return false;  // the context menu
            // Qt sends a double-click in place of the second press, so the release that follows it
            // finds no gesture and does nothing.
            if (event->type() == QEvent::MouseButtonPress)
                press(p);
            else if (event->type() == QEvent::MouseButtonRelease)
                release(p);
            else
                doubleClick(p);
            return true;
        }
        case QEvent::KeyPress:
            return key(static_cast<QKeyEvent*>(event));
        default:
            return QObject::eventFilter(watched, event);
    }
}

void AreaShaper::press(QPoint p) {
    f.Image1->setFocus(Qt::MouseFocusReason);
    const int selected = editor_.selected();
    const int handle = handleAt(view_);
    // Handles come before areas: one may lie outside its shape or over another area and still
    // belongs to the selected one.
    if (handle >= 0) {
        gesture_ = Gesture::Handle;
        row_ = selected;
        handle_ = handle;
        before_ = now_ = editor_.shapeOf(selected);
        start_ = p;
        // Only a polygon's corner can be selected, for Delete to remove.
        setSelectedPoint(before_->shape() == AreaFields::Shape::Poly ? handle : -1);
        return;
    }
    const int row = editor_.areaAt(p);
    // A press beside all areas gives -1, which clears the selection.
    editor_.select(row);
    setSelectedPoint(-1);
    if (row < 0)
        return;
    gesture_ = Gesture::Move;
    row_ = row;
    before_ = now_ = editor_.shapeOf(row);
    start_ = p;
}

void AreaShaper::drag(QPoint p) {
    if (gesture_ == Gesture::None) {
        hover(p);
        return;
    }
    const QSize picture = editor_.pictureSize();
    // Worked out from the shape at the press, not from the last preview, so distances do not add
    // up: pressed at x 10, then moved to 13 and 15, the area is shifted by 3 and then by 5, not by
    // 8.
    const AreaGeometry next = gesture_ == Gesture::Move
                                  ? before_->moved(p.x() - start_.x(), p.y() - start_.y(), picture)
                                  : before_->withHandleAt(handle_, p, picture);
    if (next == *now_)
        return;
    now_ = next;
    editor_.Overlay->setPreview(now_);
}

void AreaShaper::release(QPoint p) {
    if (gesture_ == Gesture::None)
        return;
    // Takes in the release position, which may differ from the last move. It must come before the
    // gesture is cleared, or drag() would only hover.
    drag(p);
    const Gesture gesture = gesture_;
    gesture_ = Gesture::None;
    editor_.Overlay->setPreview(std::nullopt);
    // A plain click, or a drag back to where it began, leaves no step in the history.
    if (*now_ == *before_)
        return;
    QString text = QStringLiteral("Move Area");
    if (gesture == Gesture::Handle)
        text = before_->shape() == AreaFields::Shape::Poly ? QStringLiteral("Move Point")
                                                           : QStringLiteral("Resize Area");
    editor_.reshape(row_, *now_, text);
}

void AreaShaper::doubleClick(QPoint p) {
    const std::optional<AreaGeometry>& shape = editor_.shapeOf(editor_.selected());
    if (!shape || shape->shape() != AreaFields::Shape::Poly)
        return;
    // Turns a distance on screen into picture pixels: 4 on screen are 2 at 200%, while at 800% the
    // division gives 0 and is raised to 1 so that an edge can still be hit.
    const int reach = std::max(1, (AreasOverlay::handleRadius + 1) * 100 / f.Image1->zoom());
    const int edge = shape->edgeNear(p, reach);
    if (edge < 0)
        return;
    editor_.reshape(editor_.selected(), shape->withPointInserted(edge, p, editor_.pictureSize()),
                    QStringLiteral("Add Point"));
    // The new corner follows the one its edge starts from: on edge 1 it becomes corner 2. It is
    // selected after the edit, as a selection change during the edit would clear it.
    setSelectedPoint(edge + 1);
}

// True means the key is used up; false lets the picture control have it, which for Tab moves the
// focus on.
bool AreaShaper::key(QKeyEvent* event) {
    const int rows = editor_.model().rowCount();
    const int selected = editor_.selected();
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return false;
            const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
            // Reading the flag also clears it, so only the first Tab after entering starts from
            // outside the list.
            int row = std::exchange(enteredByTab_, false) ? -1 : selected;
            // Steps over lines that are not areas; past the last area (or before the
            // first) Tab goes on to the window's next control.
            do {
                // With three rows of which row 1 is no area, Tab goes from -1 to 0, then to 2,
                // then leaves; Shift+Tab from -1 starts at 2. An empty list leaves at once in both
                // directions.
                row = back ? (row < 0 ? rows - 1 : row - 1) : row + 1;
                if (row < 0 || row >= rows)
                    return false;
            } while (!editor_.model().entries()[row].area);
            editor_.select(row);
            return true;
        }
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const std::optional<AreaGeometry>& shape = editor_.shapeOf(selected);
            if (!shape)
                return true;
            const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
            const int dx = event->key() == Qt::Key_Left ? -step : event->key() == Qt::Key_Right ? step : 0;
            const int dy = event->key() == Qt::Key_Up ? -step : event->key() == Qt::Key_Down ? step : 0;
            editor_.reshape(selected, shape->moved(dx, dy, editor_.pictureSize()),
                            QStringLiteral("Nudge Area"));
            return true;
        }
        case Qt::Key_Delete: {
            const std::optional<AreaGeometry>& shape = editor_.shapeOf(selected);
            if (!shape || shape->shape() != AreaFields::Shape::Poly || selectedPoint_ < 0)
                return false;
            const int point = selectedPoint_;
            // A triangle keeps its three corners, yet the key is still used up, so Delete does not
            // go on to the control.
            if (shape->points().size() > 3) {
                editor_.reshape(selected, shape->withPointRemoved(point), QStringLiteral("Delete Point"));
                setSelectedPoint(-1);
            }
            return true;
        }
        default:
            return false;
    }
}

// Asks in the same order as press(), so the cursor tells what a press here would take hold of.
void AreaShaper::hover(QPoint p) {
    const int handle = handleAt(view_);
    if (handle >= 0) {
        f.Image1->setCursor(handleCursor(editor_.shapeOf(editor_.selected())->shape(), handle));
        return;
    }
    const int row = editor_.areaAt(p);
    f.Image1->setCursor(row >= 0 && editor_.shapeOf(row) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}
