/*
 * Lets the keyboard work the picture by turning keys into mouse events at the pixel held in at_,
 * so the tools' own mouse handling does the drawing. The event filter on the picture control
 * engages the cursor on focus and passes keys to key(), which moves the cursor or acts with the
 * current tool. pressed_ marks the time between the two corners of an outline, when the view must
 * not scroll. Once an outline is finished, handOver gives the link window the focus, and the same
 * filter brings it back when that window hides.
 */
#include "links/KeyboardCursor.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

#include "app/MainWindow.h"
#include "app/ViewZoom.h"
#include "base/PictureView.h"
#include "links/AreaEditor.h"
#include "links/CrosshairMark.h"
#include "links/LinkWindow.h"
#include "links/OverlayShape.h"

KeyboardCursor::KeyboardCursor(TForm1& form) : QObject(&form), f(form) {
    mark_ = new CrosshairMark(f.Image1);
    // Reached by Tab; a click gives it the keyboard only where a tool asks for it.
    f.Image1->setFocusPolicy(Qt::TabFocus);
    f.Image1->setAccessibleName(QStringLiteral("Picture"));
    f.Image1->setAccessibleDescription(QStringLiteral(
        "Arrow keys move the cursor, Shift with them by ten pixels; Enter or Space sets a corner "
        "or a point; Ctrl+Enter finishes a polygon"));
    connect(f.Image1, &PictureView::zoomChanged, this, &KeyboardCursor::placeMark);
    // A new picture may be smaller than the last, so the old position is clamped before the mark
    // is placed by it.
    connect(f.Image1, &PictureView::pictureChanged, this, [this] {
        at_ = clamped(at_);
        placeMark();
    });
    f.Zoom->pointerElsewhere = [this] {
        if (shown())
            f.Zoom->showPointer(at_);
    };
    // Installed after the tools', so it sees the picture's keys first.
    f.Image1->installEventFilter(this);
    f.butfin->installEventFilter(this);
    // The filter notes in finishByKey_ whether a key or the mouse pressed the button. Taking and
    // clearing the note here means that a click by mouse doesn't move the focus.
    connect(f.butfin, &QPushButton::clicked, this, [this] {
        if (std::exchange(finishByKey_, false))
            handOver();
    });
}

bool KeyboardCursor::shown() const {
    return mark_->isVisible();
}

void KeyboardCursor::setPosition(QPoint pixel) {
    at_ = clamped(pixel);
    placed_ = true;
    placeMark();
}

QPoint KeyboardCursor::clamped(QPoint pixel) const {
    const QSize size = f.Image1->picture().size();
    // With no picture the upper bounds below would be -1, and std::clamp is undefined when the
    // upper bound is less than the lower.
    if (size.isEmpty())
        return QPoint(0, 0);
    return QPoint(std::clamp(pixel.x(), 0, size.width() - 1), std::clamp(pixel.y(), 0, size.height() - 1));
}

// The middle of the cursor's pixel on the picture control, where a click on that
// pixel lands at any zoom.
QPointF KeyboardCursor::pixelCentre() const {
    // Half a pixel is added before scaling: at 200 percent, pixel 10 covers 20 to 22 on the
    // control and its centre is at 21.
    const double scale = f.Image1->zoom() / 100.0;
    return QPointF((at_.x() + 0.5) * scale, (at_.y() + 0.5) * scale);
}

void KeyboardCursor::placeMark() {
    mark_->placeAt(pixelCentre(), f.Image1->zoom() / 100.0);
    mark_->setVisible(engaged_ && f.Image1->hasFocus() && !f.Image1->isEmpty());
    mark_->raise();
}

void KeyboardCursor::engage() {
    // Only the first use picks a place; later ones go on from where the cursor was left, unless
    // setPosition has moved it.
    if (!placed_) {
        // Where the view shows the picture, in its middle.
        const QRect seen = f.Image1->shownRect();
        at_ = clamped(f.Image1->toPicture(QRectF(seen).center()));
        placed_ = true;
    }
    engaged_ = true;
    placeMark();
    if (!pressed_)
        bringIntoView();
    f.Zoom->showPointer(at_);
}

// Leaves at_ and placed_ alone, so the next engage resumes at the same pixel.
void KeyboardCursor::disengage() {
    engaged_ = false;
    pressed_ = false;
    mark_->hide();
}

bool KeyboardCursor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == f.butfin) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            finishByKey_ = k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
        } else if (event->type() == QEvent::MouseButtonPress) {
            finishByKey_ = false;
        }
        return false;
    }
    // The filter is installed on this window by handOver and removed at its next hide, so the
    // focus returns once for each hand-over.
    if (watched == f.Form2.built()) {
        if (event->type() == QEvent::Hide && std::exchange(returnFocus_, false)) {
            watched->removeEventFilter(this);
            f.activateWindow();
            f.raise();
            f.Image1->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    if (watched != f.Image1)
        return false;
    switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus from a click or a closing popup doesn't bring the cursor up. Focus from the
            // window being activated does so only if the cursor was engaged before.
            if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason &&
                (reason != Qt::ActiveWindowFocusReason || engaged_))
                engage();
            return false;
        }
        // engaged_ stays set, which lets the mark come back when the window is activated again.
        case QEvent::FocusOut:
            mark_->hide();
            return false;
        case QEvent::MouseButtonPress:
            // The mouse took over.
            if (!sending_)
                disengage();
            return false;
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut bound to it.
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (wanted(key)) {
                key->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress:
            return key(static_cast<QKeyEvent*>(event));
        default:
            return false;
    }
}

// The keys the cursor takes before any shortcut: its own, and Escape while it draws.
bool KeyboardCursor::wanted(const QKeyEvent* event) const {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return !(event->modifiers() & Qt::AltModifier);
        case Qt::Key_Escape:
            return pressed_;
        default:
            return false;
    }
}

bool KeyboardCursor::key(QKeyEvent* event) {
    if (f.Image1->isEmpty() || !wanted(event))
        return false;
    engage();
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int dx = event->key() == Qt::Key_Left ? -step : event->key() == Qt::Key_Right ? step : 0;
            const int dy = event->key() == Qt::Key_Up ? -step : event->key() == Qt::Key_Down ? step : 0;
            // The select tool moves the selected area itself; the cursor goes with it.
            if (!pressed_ && f.Areas->selectToolActive() && f.Areas->shapeOf(f.Areas->selected())) {
                // No mouse move is sent here, and returning false passes the key on to the filters
                // and the control behind this one.
                moveBy(dx, dy, false);
                return false;
            }
            moveBy(dx, dy, true);
            return true;
        }
        case Qt::Key_Escape:
            cancelOutline();
            return true;
        default:
            break;
    }
    // Arrows have returned by now and may repeat. A held Enter or Space must not, or it would set
    // the second corner right on the first.
    if (event->isAutoRepeat())
        return true;
    // Ctrl+Space falls through and acts like Space. click() sends the button no key press, so
    // finishByKey_ isn't set and the hand-over is made here.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() != Qt::Key_Space) {
        if (f.ToolMode == 3 && f.butfin->isVisible()) {
            f.butfin->click();
            handOver();
        }
        return true;
    }
    act();
    return true;
}

// Turns Enter or Space into what the tool expects from the mouse. Modes 1, 2, 4 and 5 get a press
// at the first call and the release at the second, with moves in between carrying the held button;
// mode 3 gets a whole click for each point.
void KeyboardCursor::act() {
    switch (f.ToolMode) {
        case 1:
        case 2:
        case 4:
        case 5:
            if (!pressed_) {
                // Scrolling has to come before the press, since the view stays put from then until
                // the release.
                bringIntoView();
                send(QEvent::MouseButtonPress);
                pressed_ = true;
                return;
            }
            pressed_ = false;
            send(QEvent::MouseButtonRelease);
            handOver();
            return;
        case 3:
            send(QEvent::MouseButtonPress);
            send(QEvent::MouseButtonRelease);
            return;
        default:
            break;
    }
    // Acting on the area already selected deselects it, after which the arrow keys send pointer
    // moves again.
    if (f.Areas->selectToolActive()) {
        const int row = f.Areas->areaAt(at_);
        if (row >= 0 && row == f.Areas->selected()) {
            f.Areas->select(-1);
            return;
        }
    }
    // Visibility is compared before and after the click, so a link window that was already open
    // doesn't take the focus. The pointer is fetched again because the click may have created the
    // window.
    const TForm2* link = f.Form2.built();
    const bool linkShown = link && link->isVisible();
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // A traced outline opens the link window.
    link = f.Form2.built();
    if (link && link->isVisible() && !linkShown)
        handOver();
}

void KeyboardCursor::moveBy(int dx, int dy, bool asPointer) {
    at_ = clamped(at_ + QPoint(dx, dy));
    placeMark();
    // An outline takes its corners' places from the view as it is scrolled at the
    // press and at the release, so the view stays put between them.
    if (!pressed_)
        bringIntoView();
    if (asPointer)
        send(QEvent::MouseMove);
    f.Zoom->showPointer(at_);
}

// The margin is the arm's length plus 4, or 16 pixels, so that the cross shows along with its
// centre.
void KeyboardCursor::bringIntoView() {
    const QPointF centre = pixelCentre();
    f.ScrollBox1->ensureVisible(f.Image1->x() + int(centre.x()), f.Image1->y() + int(centre.y()),
                                CrosshairMark::arm + 4, CrosshairMark::arm + 4);
}

void KeyboardCursor::send(QEvent::Type type) {
    const QPointF local = pixelCentre();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // A move names no button of its own but reports the left one as held while pressed_ is set, as
    // in a real drag. A release reports none held.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonPress || (type == QEvent::MouseMove && pressed_) ? Qt::LeftButton
                                                                                    : Qt::NoButton;
    QMouseEvent event(type, local, f.Image1->mapToGlobal(local), button, buttons, Qt::NoModifier);
    // sendEvent returns only after the event has been handled, so the flag covers exactly that
    // time.
    sending_ = true;
    QCoreApplication::sendEvent(f.Image1, &event);
    sending_ = false;
}

// Escape between the corners: the outline goes, as if it had never been started.
void KeyboardCursor::cancelOutline() {
    // The state is reset directly, because sending a release would set the second corner.
    pressed_ = false;
    f.Dragging = 0;
    f.Shape1->hide();
}

// The link window the keyboard's outline opened takes the keyboard: in its URL box,
// or on the imprint button when it places the emboss text.
void KeyboardCursor::handOver() {
    TForm2* link = f.Form2.built();
    if (!link || !link->isVisible() || link->CaptureMode != 0)
        return;
    link->raise();
    link->activateWindow();
    QWidget* target = link->Edit1;
    if (f.EmbossMode != 0)
        target = link->BitBtn2->isVisible() ? static_cast<QWidget*>(link->BitBtn2) : link->BitBtn3;
    target->setFocus(Qt::OtherFocusReason);
    if (target == link->Edit1)
        link->Edit1->selectAll();
    // Several hand-overs may come before the window hides; the filter is installed at the first.
    if (!returnFocus_) {
        returnFocus_ = true;
        link->installEventFilter(this);
    }
}
