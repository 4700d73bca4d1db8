/*
 * Turns tool button clicks and mouse input on the picture into link outlines. Press, move and
 * release arrive as picture pixels and branch on f.ToolMode: 1 rectangle, 2 circle, 3 polygon, 4
 * and 5 emboss text, 0 no tool. A drag sizes Shape1, and its release passes the box to the link
 * window through donearea; polygon points collect in points_, one per release, until butfinClick
 * hands them over. Mode, drag flag and point count live in the form, and the handlers here that
 * change the mode or count call updatePolygonLines afterwards to keep the drawn lines in step.
 */
#include "links/OutlineTools.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/ProjectCommands.h"
#include "base/PictureView.h"
#include "links/CoordSpin.h"
#include "links/LinkWindow.h"
#include "links/OverlayShape.h"
#include "links/PolygonLines.h"

namespace {

const QString noToolHint = QStringLiteral("Choose a shape tool on the left to outline a link area");

}  // namespace

OutlineTools::OutlineTools(TForm1& form) : QObject(&form), f(form) {
    f.Shape1->setKind(OverlayShape::Kind::Rectangle);
    f.Shape1->setBox(1, 2, 10, 10);
    for (int n = 1; n <= 10; ++n) {
        OverlayShape* m = marker(n);
        m->setKind(OverlayShape::Kind::Ellipse);
        m->setFill(Qt::black);
        m->setBox(0, 0, 6, 6);
    }
    f.Shape12->setKind(OverlayShape::Kind::Rectangle);
    // Only a starting size: measureEmbossText replaces it on a press in mode 4 or 5.
    f.Shape12->setBox(0, 0, 241, 33);

    connect(f.SpeedButton2, &QToolButton::clicked, this, &OutlineTools::SpeedButton2Click);
    connect(f.SpeedButton1, &QToolButton::clicked, this, &OutlineTools::SpeedButton1Click);
    connect(f.SpeedButton3, &QToolButton::clicked, this, &OutlineTools::SpeedButton3Click);
    // The tools work in picture pixels whatever the zoom.
    connect(f.Image1, &PictureView::mousePressed, this, [this](QMouseEvent* e) {
        const QPoint p = f.Image1->toPicture(e->position());
        Image1MouseDown(p.x(), p.y());
    });
    // Must exist before the event filter goes onto Image1 below, because eventFilter dereferences
    // lines_ on Leave. Image1 is its parent and owns it.
    lines_ = new PolygonLines(f.Image1);
    connect(f.Image1, &PictureView::mouseMoved, this, [this](QMouseEvent* e) {
        const QPoint p = f.Image1->toPicture(e->position());
        if (lines_->isVisible())
            lines_->setPointer(p);
        Image1MouseMove(p.x(), p.y());
    });
    connect(f.Image1, &PictureView::mouseReleased, this, [this](QMouseEvent* e) {
        const QPoint p = f.Image1->toPicture(e->position());
        Image1MouseUp(p.x(), p.y());
    });
    connect(f.butfin, &QPushButton::clicked, this, &OutlineTools::butfinClick);
    connect(f.butstart, &QPushButton::clicked, this, &OutlineTools::butstartClick);
    connect(f.butcancel, &QPushButton::clicked, this, &OutlineTools::butcancelClick);

    // The polygon bar overlaps the top of the picture frame; keep it clickable.
    for (QPushButton* b : {f.butfin, f.butstart, f.butcancel})
        b->raise();

    // Moves over the frame around the view and over the window's own surface end a
    // drag; they arrive only with tracking on.
    f.Panel1->setMouseTracking(true);
    f.Panel1->installEventFilter(this);
    f.setMouseTracking(true);
    f.installEventFilter(this);
    // The rubber line ends where the pointer leaves the picture.
    f.Image1->installEventFilter(this);
}

int OutlineTools::scrollH() const {
    return f.ScrollBox1->horizontalScrollBar()->value();
}

int OutlineTools::scrollV() const {
    return f.ScrollBox1->verticalScrollBar()->value();
}

int OutlineTools::viewLeft(const OverlayShape* shape) const {
    return shape->boxLeft() - scrollH();
}

int OutlineTools::viewTop(const OverlayShape* shape) const {
    return shape->boxTop() - scrollV();
}

void OutlineTools::moveToView(OverlayShape* shape, int left, int top) const {
    shape->moveBox(left + scrollH(), top + scrollV());
}

OverlayShape* OutlineTools::marker(int n) const {
    // Shape2 is marker 1 and Shape11 is marker 10. The number indexes the array directly, so
    // callers must keep n within 1 to 10.
    OverlayShape* const markers[] = {f.Shape2, f.Shape3, f.Shape4, f.Shape5,  f.Shape6,
                                     f.Shape7, f.Shape8, f.Shape9, f.Shape10, f.Shape11};
    return markers[n - 1];
}

bool OutlineTools::eventFilter(QObject* watched, QEvent* event) {
    // The filter only observes: it ends in the base class call, so these events still reach the
    // widgets they were sent to.
    if (watched == f.Image1 && event->type() == QEvent::Leave)
        lines_->setPointer(std::nullopt);
    if (event->type() == QEvent::MouseMove) {
        if (watched == f.Panel1)
            Panel1MouseMove();
        else if (watched == &f)
            FormMouseMove();
    }
    return QObject::eventFilter(watched, event);
}

bool OutlineTools::placingText() const {
    // isHidden() reports whether the rectangle itself was hidden, so unlike isVisible() it does
    // not depend on the main window being on screen.
    return (f.ToolMode == 4 || f.ToolMode == 5) && f.EmbossMode != 0 && !f.Shape12->isHidden();
}

void OutlineTools::releaseOthers(QToolButton* clicked) {
    // A click that lets the button up leaves the others alone. setChecked() emits no clicked
    // signal, so releasing a button does not run its handler and overwrite ToolMode.
    if (!clicked->isChecked())
        return;
    for (QToolButton* b : {f.SpeedButton2, f.SpeedButton1, f.SpeedButton3})
        if (b != clicked)
            b->setChecked(false);
}

void OutlineTools::setHintText(const QString& text) {
    f.Label13->setText(text);
    f.Label13->adjustSize();
}

void OutlineTools::updatePolygonLines() {
    // A count of 0 means a new polygon begins, which ends the finished state. Callers therefore
    // reset the count before calling this.
    if (f.PolyPointCount == 0)
        finished_ = false;
    // The count is a form field, so it is capped at the ten stored points before it serves as an
    // iterator offset.
    const int laid = std::min<int>(f.PolyPointCount, int(points_.size()));
    if (f.ToolMode != 3 || finished_ || laid == 0) {
        lines_->setPoints({});
        lines_->setPointer(std::nullopt);
        return;
    }
    lines_->setPoints(QList<QPoint>(points_.begin(), points_.begin() + laid));
}

void OutlineTools::hideMarkers() {
    for (int n = 1; n <= 10; ++n)
        marker(n)->hide();
}

void OutlineTools::SpeedButton2Click() {
    releaseOthers(f.SpeedButton2);
    f.butfin->hide();
    // Set before updatePolygonLines, which reads the mode: leaving mode 3 is what takes the lines
    // away.
    f.ToolMode = 1;
    f.showHint(QStringLiteral("CLICK HOLD AND MOVE MOUSE TO OUTLINE RECTANGLE LINK AREA"));
    updatePolygonLines();
}

void OutlineTools::SpeedButton1Click() {
    releaseOthers(f.SpeedButton1);
    f.butfin->hide();
    f.ToolMode = 2;
    f.showHint(QStringLiteral("CLICK HOLD AND MOVE MOUSE TO OUTLINE CIRCLE LINK AREA"));
    updatePolygonLines();
}

void OutlineTools::SpeedButton3Click() {
    releaseOthers(f.SpeedButton3);
    f.butfin->show();
    f.butstart->show();
    f.butcancel->show();
    f.ToolMode = 3;
    f.showHint(QStringLiteral("CLICK ON IMAGE UP TO TEN TIMES TO OUTLINE YOUR LINK AREA"));
    f.PolyPointCount = 0;
    updatePolygonLines();
}

// The emboss rectangle takes the size of the text to be placed, as it measures on
// the picture's own surface in that surface's font.
void OutlineTools::measureEmbossText() {
    const QString text = f.ToolMode == 4 ? f.Edit7->text() : f.Edit8->text();
    const QImage& surface = f.Image1->picture();
    // Without a picture there is no surface to measure against, so the widget's font alone decides
    // the size.
    const QFontMetrics metrics =
        surface.isNull() ? QFontMetrics(f.Image1->font()) : QFontMetrics(f.Image1->font(), &surface);
    f.Shape12->resizeBox(metrics.horizontalAdvance(text), metrics.height());
}

void OutlineTools::Image1MouseDown(int px, int py) {
    const int x = px - scrollH();
    const int y = py - scrollV();
    if (f.ToolMode == 0) {
        f.showHint(noToolHint);
        return;
    }
    if (f.ToolMode != 3)
        f.Shape1->show();
    if (f.ToolMode == 4 || f.ToolMode == 5)
        measureEmbossText();
    // Polygon points are laid on release, so a press starts no drag and leaves Shape1 as it is.
    if (f.ToolMode == 3)
        return;
    if (f.ToolMode == 1)
        f.Shape1->setKind(OverlayShape::Kind::Rectangle);
    else if (f.ToolMode == 2)
        f.Shape1->setKind(OverlayShape::Kind::Ellipse);
    // The scroll offset cancels out here: a press at picture x 100 with the view scrolled by 30
    // gives x 70 and a box left of 70 + 13 + 30 = 113. The spin boxes below take the view position
    // instead, 83.
    f.Shape1->setBox(x + 13 + scrollH(), y + 13 + scrollV(), 2, 2);
    f.SpinEdit1->setValue(x + 13);
    f.SpinEdit2->setValue(y + 13);
    f.Dragging = 1;
}

void OutlineTools::Image1MouseMove(int px, int py) {
    int x = px - scrollH();
    int y = py - scrollV();
    if (f.ToolMode == 3 || f.Dragging == 0)
        return;
    if (f.ToolMode == 2) {
        x += 10;
        y += 10;
    }
    if (f.ToolMode == 4 || f.ToolMode == 5)
        moveToView(f.Shape12, x, y);
    // Scrolling cancels out here too. A rectangle pressed at picture x 100 and dragged to 150 is
    // 150 + 11 - 113 = 48 wide; a circle gets 10 more, 58.
    const int width = x + 11 - viewLeft(f.Shape1);
    // A circle copies its width, sign included, so the box stays square and a drag to the left
    // also extends it upwards.
    const int height = f.ToolMode == 2 ? width : y + 11 - viewTop(f.Shape1);
    f.Shape1->resizeBox(width, height);
    f.SpinEdit3->setValue(f.Shape1->boxWidth());
    f.SpinEdit4->setValue(f.Shape1->boxHeight());
}

void OutlineTools::Image1MouseUp(int px, int py) {
    if (f.Label18->isHidden())
        f.Label18->show();
    if (f.bwebsave->isEnabled())
        f.bwebsave->setEnabled(false);
    f.Form2->CaptureMode = 0;
    f.Projects->pageEdited();
    // Read before the release resizes the box further down, so after a drag this is the width of
    // its last move.
    f.OutlineWidth = f.Shape1->boxWidth();
    int x = px - scrollH();
    int y = py - scrollV();
    if (f.ToolMode == 0) {
        f.showHint(noToolHint);
        return;
    }
    if (f.ToolMode == 3) {
        // Counted first, so n is the number of the new point and its index is n - 1. The point
        // must be stored before updatePolygonLines copies the list to the line widget.
        const int n = ++f.PolyPointCount;
        if (n <= 10) {
            moveToView(marker(n), x + 8, y + 8);
            marker(n)->show();
            points_[n - 1] = QPoint(px, py);
            updatePolygonLines();
            lines_->setPointer(QPoint(px, py));
        } else {
            // An eleventh point withdraws the tenth, so the next click lays it again.
            f.PolyPointCount = 9;
            f.Shape11->hide();
            setHintText(QStringLiteral("Lay your last point to complete the polygon"));
            updatePolygonLines();
            lines_->setPointer(QPoint(px, py));
            return;
        }
    }
    if (f.ToolMode == 2) {
        x += 10;
        y += 10;
    }
    // The link window opens beside the pointer on screen, whatever the zoom.
    const QPoint off = f.Image1->toView(QPoint(px, py)) - QPoint(px, py);
    if (f.ToolMode != 3)
        showLinkWindowAt(f.x() + x + off.x() + 40, f.y() + y + off.y() + 40);
    // Stored ahead of the polygon return, because showFinishedPolygon later places the link window
    // from these two values.
    f.LastPointX = x + off.x() + 81;
    f.LastPointY = y + off.y() + 31;
    if (f.ToolMode == 3)
        return;
    // A circle keeps the diameter of its last drag step.
    f.Shape1->resizeBox(x + 11 - viewLeft(f.Shape1), f.Shape1->boxHeight());
    // The width set just above is dropped again for a circle. Pressed at x 100, last moved to 150
    // and released at 160, it gets width 68 for a moment and then returns to 58 by 58.
    if (f.ToolMode == 2)
        f.Shape1->resizeBox(f.Shape1->boxHeight(), f.Shape1->boxHeight());
    else
        f.Shape1->resizeBox(f.Shape1->boxWidth(), y + 11 - viewTop(f.Shape1));
    f.SpinEdit3->setValue(f.Shape1->boxWidth());
    f.SpinEdit4->setValue(f.Shape1->boxHeight());
    f.Dragging = 0;
    donearea();
}

void OutlineTools::showLinkWindowAt(int left, int top) {
    TForm2* link = f.Form2;
    link->move(left, top);
    link->show();
    // Clears only the minimized bit, so a maximized window stays maximized when it comes back.
    if (link->isMinimized())
        link->setWindowState(link->windowState() & ~Qt::WindowMinimized);
}

void OutlineTools::Panel1MouseMove() {
    f.Dragging = 0;
}

void OutlineTools::FormMouseMove() {
    f.Dragging = 0;
}

void OutlineTools::donearea() {
    TForm2* link = f.Form2;
    link->Panel5->show();
    // Stays 0 until all the link window's boxes are filled, and is set to 1 only after the last
    // one.
    f.OutlineFollowsSpins = 0;
    // Turns the view position back into a picture position in two steps, 1 here and 12 below. With
    // SpinEdit1 at 83 and a scroll of 30 this gives 112, then 100, the pixel that was pressed.
    link->SpinEdit5->setValue(f.SpinEdit1->value() + scrollH() - 1);
    link->SpinEdit6->setValue(f.SpinEdit2->value() + scrollV());
    link->SpinEdit5->setValue(link->SpinEdit5->value() - 12);
    link->SpinEdit6->setValue(link->SpinEdit6->value() - 12);
    link->SpinEdit7->setValue(f.SpinEdit3->value());
    link->SpinEdit8->setValue(f.SpinEdit4->value());
    f.OutlineFollowsSpins = 1;
}

void OutlineTools::butfinClick() {
    if (f.PolyPointCount < 3) {
        setHintText(QStringLiteral("Minimum of three points required for polygon link area"));
        return;
    }
    f.butfin->hide();
    f.butcancel->hide();
    f.butstart->hide();
    // Set before the update so that the lines disappear. The count is kept, since the hand-over
    // below still needs it to know how many points to copy; Image1MouseUp keeps it at ten or less.
    finished_ = true;
    updatePolygonLines();
    showFinishedPolygon(QList<QPoint>(points_.begin(), points_.begin() + f.PolyPointCount));
    f.butfin->hide();
}

// Writes the points as one flat list: (10,20) and (30,40) become "10,20,30,40". TraceTool calls
// this too, so LastPointX and LastPointY must be set beforehand by whoever supplies the points.
void OutlineTools::showFinishedPolygon(const QList<QPoint>& points) {
    QStringList numbers;
    for (const QPoint& p : points)
        numbers << QString::number(p.x()) << QString::number(p.y());
    TForm2* link = f.Form2;
    link->Edit3->setText(numbers.join(u','));
    link->Panel5->show();
    link->Edit3->show();
    link->Edit3->raise();
    link->move(f.x() + f.LastPointX + 40, f.y() + f.LastPointY + 40);
    link->show();
}

void OutlineTools::butstartClick() {
    f.ToolMode = 3;
    f.PolyPointCount = 0;
    hideMarkers();
    updatePolygonLines();
}

// Leaves no tool chosen. TraceTool::choose calls this to clear a polygon under way and must set
// ToolMode to 3 afterwards, not before.
void OutlineTools::butcancelClick() {
    f.ToolMode = 0;
    f.PolyPointCount = 0;
    hideMarkers();
    f.butstart->hide();
    f.butfin->hide();
    f.butcancel->hide();
    updatePolygonLines();
}

// Clears the polygon here and its text in the link window, but leaves ToolMode unchanged.
void OutlineTools::initpoly() {
    f.PolyPointCount = 0;
    hideMarkers();
    f.butstart->hide();
    f.butfin->hide();
    f.Form2->Edit3->clear();
    f.Form2->Edit3->hide();
    updatePolygonLines();
}
