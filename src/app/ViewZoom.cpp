#include "app/ViewZoom.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QWheelEvent>

#include "app/MainWindow.h"
#include "app/MainWindowLayout.h"
#include "app/ProjectCommands.h"
#include "base/NamedComboBox.h"
#include "base/PictureView.h"
#include "base/ZoomSteps.h"
#include "links/OverlayShape.h"

ViewZoom::ViewZoom(TForm1& form) : QObject(&form), f(form) {
    buildControls();
    addShortcuts();
    for (OverlayShape* s : {f.Shape1, f.Shape2, f.Shape3, f.Shape4, f.Shape5, f.Shape6, f.Shape7, f.Shape8,
                            f.Shape9, f.Shape10, f.Shape11, f.Shape12})
        s->followZoomOf(f.Image1);
    // The scroll bars show only where the picture does not fit in the view.
    connect(f.Image1, &PictureView::pictureChanged, this, &ViewZoom::fitContent);
    // Installed last, so it sees the picture's mouse before the tools take it.
    f.Image1->installEventFilter(this);
    f.ScrollBox1->viewport()->installEventFilter(this);
    f.ScrollBox1->installEventFilter(this);
    fitContent();
    // The size of an outline being drawn, once the outline tools have drawn it.
    connect(f.Image1, &PictureView::mouseMoved, this,
            [this](QMouseEvent* e) { showPointer(f.Image1->toPicture(e->position())); });
    connect(f.Projects, &ProjectCommands::projectFileChanged, this, &ViewZoom::projectChanged);
}

QString ViewZoom::settingsKey(const QString& projectFile) {
    // QSettings takes a slash as the border between groups, so the path is encoded into a single
    // key part: "/p/a b.x" becomes "%2Fp%2Fa%20b.x". The absolute path gives a project the same
    // key however its name was passed in.
    const QByteArray path = QFileInfo(projectFile).absoluteFilePath().toUtf8();
    return QStringLiteral("ProjectView/") + QString::fromLatin1(path.toPercentEncoding());
}

void ViewZoom::store() {
    QSettings* settings = f.sizeSettings();
    if (!settings || project_.isEmpty() || !f.Image1->zoomed())
        return;
    const QString key = settingsKey(project_);
    settings->setValue(key + QStringLiteral("/zoom"), percent());
    settings->setValue(key + QStringLiteral("/scroll"), scroll());
}

// A project takes the view it was left with; one never zoomed is shown at 100 %.
void ViewZoom::projectChanged(const QString& fileName) {
    if (fileName == project_)
        return;
    // Must run before project_ changes, because store() builds its key from it; otherwise the old
    // project's view would be kept under the new name.
    store();
    project_ = fileName;
    QSettings* settings = f.sizeSettings();
    if (!settings)
        return;
    const QString key = settingsKey(fileName);
    // A missing entry reads as 0, which stands for a project without a kept zoom.
    const int kept = settings->value(key + QStringLiteral("/zoom")).toInt();
    if (kept > 0) {
        zoomTo(kept);
        // Comes after zoomTo, which sets a scroll position of its own and gives the scroll bars
        // the range this one needs.
        setScroll(settings->value(key + QStringLiteral("/scroll")).toPoint());
    } else if (f.Image1->zoomed()) {
        zoomTo(100);
        setScroll({0, 0});
    }
}

void ViewZoom::buildControls() {
    // Free space under the lower panel, at the right end of the pointer line, as
    // in a status bar; it moves down with the view as the window grows.
    ZoomBox = new NamedComboBox(&f);
    ZoomBox->setGeometry(449, 558, 72, 21);
    f.Layout->addBelowView(ZoomBox);
    ZoomBox->setEditable(true);
    ZoomBox->setInsertPolicy(QComboBox::NoInsert);
    ZoomBox->setAccessibleName(QStringLiteral("Zoom"));
    ZoomBox->setToolTip(QStringLiteral("Zoom"));
    for (int p = ZoomSteps::minPercent; p < ZoomSteps::maxPercent; p = ZoomSteps::stepUp(p))
        ZoomBox->addItem(ZoomSteps::text(p));
    ZoomBox->addItem(ZoomSteps::text(ZoomSteps::maxPercent));
    ZoomBox->setCurrentText(ZoomSteps::text(100));
    connect(ZoomBox, &QComboBox::textActivated, this, &ViewZoom::boxEdited);
    connect(ZoomBox->lineEdit(), &QLineEdit::editingFinished, this, &ViewZoom::boxEdited);

    // Free space under the lower panel; it moves down with the view as the window grows.
    PointerLine = new QLabel(&f);
    PointerLine->setGeometry(32, 560, 409, 17);
    PointerLine->setAccessibleName(QStringLiteral("Pointer position"));
    f.Layout->addBelowView(PointerLine);
}

void ViewZoom::addShortcuts() {
    ZoomInAction = new QAction(QStringLiteral("Zoom In"), this);
    ZoomInAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    connect(ZoomInAction, &QAction::triggered, this, [this] { zoomTo(ZoomSteps::stepUp(percent())); });
    ZoomOutAction = new QAction(QStringLiteral("Zoom Out"), this);
    ZoomOutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(ZoomOutAction, &QAction::triggered, this, [this] { zoomTo(ZoomSteps::stepDown(percent())); });
    FitAction = new QAction(QStringLiteral("Fit Picture"), this);
    FitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(FitAction, &QAction::triggered, this, &ViewZoom::fit);
    // A shortcut works only once its action belongs to a widget, so the actions are added to the
    // window.
    f.addActions({ZoomInAction, ZoomOutAction, FitAction});
    const std::pair<Qt::Key, int> fixed[] = {{Qt::Key_1, 100}, {Qt::Key_2, 200}, {Qt::Key_4, 400}};
    for (const auto& [key, p] : fixed) {
        auto* a = new QAction(ZoomSteps::text(p), this);
        a->setShortcut(QKeySequence(Qt::CTRL | key));
        // The value is copied into the lambda, since the loop variable is gone by the time the
        // shortcut is used.
        connect(a, &QAction::triggered, this, [this, p = p] { zoomTo(p); });
        f.addAction(a);
    }
}

int ViewZoom::percent() const {
    return f.Image1->zoom();
}

QPoint ViewZoom::scroll() const {
    return {f.ScrollBox1->horizontalScrollBar()->value(), f.ScrollBox1->verticalScrollBar()->value()};
}

void ViewZoom::setScroll(QPoint scroll) {
    f.ScrollBox1->horizontalScrollBar()->setValue(scroll.x());
    f.ScrollBox1->verticalScrollBar()->setValue(scroll.y());
}

void ViewZoom::zoomTo(int percent) {
    // The floating-point rectangle gives the true middle: for a width of 100 it is 50, where the
    // integer one would give 49.
    zoomTo(percent, QRectF(f.ScrollBox1->viewport()->rect()).center());
}

void ViewZoom::zoomTo(int percent, QPointF anchor) {
    percent = ZoomSteps::clamped(percent);
    const int before = this->percent();
    const QPoint from = scroll();
    f.Image1->setZoom(percent);
    fitContent();
    setScroll(ZoomSteps::anchoredScroll(from, anchor, f.Image1->pos(), before, percent));
    ZoomBox->setCurrentText(ZoomSteps::text(percent));
    refreshPointer();
}

// After a zoom the pixel under the pointer is another one, though the pointer did
// not move.
void ViewZoom::refreshPointer() {
    if (f.Image1->underMouse())
        showPointer(f.Image1->toPicture(f.Image1->mapFromGlobal(QCursor::pos().toPointF())));
    else if (pointerElsewhere)
        pointerElsewhere();
}

void ViewZoom::fit() {
    // The room starts at the control's place on the surface: a 600x400 viewport with the control
    // at 10, 10 leaves 590x390.
    const QSize room = f.ScrollBox1->viewport()->size() - QSize(f.Image1->x(), f.Image1->y());
    zoomTo(ZoomSteps::fitting(f.Image1->picture().size(), room));
    setScroll({0, 0});
}

// The scrolled surface covers the picture as shown and what else lies on it, and at
// least the view, so the picture control still takes clicks all over the view; the
// scroll bars show only where the picture does not fit.
void ViewZoom::fitContent() {
    const QRect picture(f.Image1->pos(), f.Image1->shownSize().boundedTo(f.Image1->size()));
    const QRect needed = QRect(QPoint(0, 0), picture.bottomRight()).united(f.Label16->geometry());
    const QSize size(needed.right() + 1, needed.bottom() + 1);
    // A scroll bar in one direction takes room from the other.
    const QSize full = f.ScrollBox1->contentsRect().size();
    const int extent = f.ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, f.ScrollBox1);
    bool across = size.width() > full.width();
    bool down = size.height() > full.height();
    if (across && !down)
        down = size.height() > full.height() - extent;
    if (down && !across)
        across = size.width() > full.width() - extent;
    const QSize room(full.width() - (down ? extent : 0), full.height() - (across ? extent : 0));
    QSize content = size.expandedTo(room);
    // Unzoomed, the picture control keeps its own size, and nothing lies beyond it.
    if (!f.Image1->zoomed())
        content =
            content.boundedTo(QSize(f.Image1->geometry().right() + 1, f.Image1->geometry().bottom() + 1));
    f.ScrollContent->resize(content);
}

void ViewZoom::boxEdited() {
    const int p = ZoomSteps::parse(ZoomBox->currentText());
    // A result of 0 means the text gave no zoom, so the box goes back to the current one.
    if (p == 0) {
        ZoomBox->setCurrentText(ZoomSteps::text(percent()));
        return;
    }
    if (p != percent() || !f.Image1->zoomed())
        zoomTo(p);
    // Rewrites the entry in the standard form, also when the zoom did not change.
    ZoomBox->setCurrentText(ZoomSteps::text(p));
}

void ViewZoom::showPointer(QPoint pixel) {
    QString text = QStringLiteral("%1, %2").arg(pixel.x()).arg(pixel.y());
    const OverlayShape* outline = f.Shape1;
    if (f.Dragging != 0 && outline->isVisible()) {
        // The box is kept 13 pixels right of and below the picture's pixels.
        const QString at = QStringLiteral("%1, %2").arg(outline->boxLeft() - 13).arg(outline->boxTop() - 13);
        // A box at 113, 63 measuring 40 by 30 is reported at 100, 50 with its size, or in this
        // mode with radius 20; the division drops the half of an odd width.
        if (f.ToolMode == 2)
            text += QStringLiteral("    circle at %1, radius %2").arg(at).arg(outline->boxWidth() / 2);
        else
            text += QStringLiteral("    %1  %2 \u00d7 %3")
                        .arg(at)
                        .arg(outline->boxWidth())
                        .arg(outline->boxHeight());
    }
    PointerLine->setText(text);
}

bool ViewZoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == f.ScrollBox1) {
        if (event->type() == QEvent::Resize)
            fitContent();
        return false;
    }
    if (watched == f.Image1) {
        if (event->type() == QEvent::MouseMove)
            showPointer(f.Image1->toPicture(static_cast<QMouseEvent*>(event)->position()));
        else if (event->type() == QEvent::Leave)
            PointerLine->clear();
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        const int notches = wheel->angleDelta().y() / 120;
        int p = percent();
        for (int i = 0; i < std::abs(notches); ++i)
            p = notches > 0 ? ZoomSteps::stepUp(p) : ZoomSteps::stepDown(p);
        if (p != percent())
            zoomTo(p, wheel->position());
        return true;
    }
    return false;
}
