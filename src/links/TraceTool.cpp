#include "links/TraceTool.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/PageInfoPanel.h"
#include "app/ProjectCommands.h"
#include "base/LateLibrary.h"
#include "base/PictureView.h"
#include "base/StartPictures.h"
#include "links/AreaEditor.h"
#include "links/AreaShaper.h"
#include "links/LinkWindow.h"
#include "links/OutlineTools.h"
#include "links/TracedOutline.h"

namespace {

LateLibrary& traceLibraryState() {
    static LateLibrary library(QStringLiteral(ZENDOLYN_TRACE_FILE_NAME), kRegionTracerFactory);
    return library;
}

}  // namespace

void TraceTool::setTraceLibrary(const QString& path) {
    traceLibraryState().setPath(path);
}

QString TraceTool::traceLibrary() {
    return traceLibraryState().path();
}

TraceTool::TraceTool(TForm1& form) : QObject(&form), f(form) {
    // The tool column has room below the select tool.
    TraceButton = new QToolButton(&f);
    TraceButton->setGeometry(0, 160, 30, 29);
    TraceButton->setCheckable(true);
    TraceButton->setIcon(StartPictures::glyph(StartPictures::Glyph::Wand));
    TraceButton->setToolTip(caption() + QStringLiteral(" (T)"));
    TraceButton->setAccessibleName(caption());
    connect(TraceButton, &QToolButton::clicked, this, [this](bool checked) {
        if (checked) {
            choose();
        } else {
            leave();
            f.Outline->butcancelClick();
        }
    });
    TraceAction = new QAction(caption(), this);
    TraceAction->setShortcut(QKeySequence(Qt::Key_T));
    connect(TraceAction, &QAction::triggered, this, &TraceTool::choose);
    f.addAction(TraceAction);

    // The tolerance control sits in the free part of the lower panel, shown only
    // while the tool is chosen.
    ToleranceBox = new QWidget(f.Panel5);
    ToleranceBox->setGeometry(21, 36, 300, 24);
    auto* label = new QLabel(QStringLiteral("Tolerance"), ToleranceBox);
    label->setGeometry(0, 0, 60, 24);
    ToleranceSlider = new QSlider(Qt::Horizontal, ToleranceBox);
    ToleranceSlider->setGeometry(64, 0, 170, 24);
    ToleranceSlider->setAccessibleName(QStringLiteral("Tolerance slider"));
    ToleranceSpin = new QSpinBox(ToleranceBox);
    ToleranceSpin->setGeometry(240, 0, 56, 24);
    ToleranceSpin->setAccessibleName(QStringLiteral("Tolerance"));
    label->setBuddy(ToleranceSpin);
    const QString tip =
        QStringLiteral("How far a colour may differ from the clicked one and still be traced");
    for (QWidget* w : {static_cast<QWidget*>(ToleranceSlider), static_cast<QWidget*>(ToleranceSpin)})
        w->setToolTip(tip);
    ToleranceSlider->setRange(0, 100);
    ToleranceSpin->setRange(0, 100);
    ToleranceSlider->setValue(RegionTracing::defaultTolerance);
    ToleranceSpin->setValue(RegionTracing::defaultTolerance);
    connect(ToleranceSlider, &QSlider::valueChanged, ToleranceSpin, &QSpinBox::setValue);
    connect(ToleranceSpin, &QSpinBox::valueChanged, ToleranceSlider, &QSlider::setValue);
    ToleranceBox->hide();

    outlineView_ = new TracedOutline(f.Image1);
    f.Image1->installEventFilter(this);
    connect(f.Image1, &PictureView::pictureChanged, this, [this] { setOutline({}); });

    // The other tools take over the picture from it.
    for (QToolButton* tool : {f.SpeedButton2, f.SpeedButton1, f.SpeedButton3})
        connect(tool, &QToolButton::clicked, this, [this](bool checked) {
            if (checked)
                leave();
        });
    connect(f.Areas->Shaper->SelectButton, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            leave();
    });
    for (QToolButton* emboss : {f.PageInfo->SpeedButton13, f.PageInfo->SpeedButton14})
        connect(emboss, &QToolButton::clicked, this, &TraceTool::leave);
}

bool TraceTool::isActive() const {
    return TraceButton->isChecked() && f.ToolMode == 3;
}

void TraceTool::choose() {
    // Placing the emboss text keeps its own use of the picture while it lasts.
    if (f.Outline->placingText()) {
        TraceButton->setChecked(false);
        f.showHint(OutlineTools::placingTextHint());
        return;
    }
    // The select tool lets go of the picture once its button is released.
    f.Areas->Shaper->SelectButton->setChecked(false);
    for (QToolButton* tool : {f.SpeedButton2, f.SpeedButton1, f.SpeedButton3})
        tool->setChecked(false);
    // No polygon laid by hand under way; what a trace gives is written as a polygon.
    f.Outline->butcancelClick();
    f.ToolMode = 3;
    TraceButton->setChecked(true);
    ToleranceBox->show();
    ToleranceBox->raise();
    f.Image1->setCursor(Qt::CrossCursor);
    f.showHint(QStringLiteral("Click a shape in the picture to outline it as a polygon link area"));
}

void TraceTool::leave() {
    TraceButton->setChecked(false);
    ToleranceBox->hide();
    setOutline({});
    f.Image1->unsetCursor();
}

bool TraceTool::outlineVisible() const {
    return outlineView_->isVisible();
}

void TraceTool::setOutline(const QList<QPoint>& points) {
    outline_ = points;
    outlineView_->setPolygon(points);
}

bool TraceTool::eventFilter(QObject* watched, QEvent* event) {
    // The link window closes once the outline is written or cancelled.
    if (watched == f.Form2.built() && event->type() == QEvent::Hide)
        setOutline({});
    if (watched != f.Image1 || !isActive())
        return QObject::eventFilter(watched, event);
    // The polygon tool's handlers never see the picture's mouse meanwhile; the right
    // button still opens the picture's menu, and the left button traces.
    switch (event->type()) {
        case QEvent::MouseMove:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton)
                return false;
            if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                traceAt(f.Image1->toPicture(mouse->position()));
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

void TraceTool::traceAt(QPoint pixel) {
    if (!tracer_) {
        QString error;
        if (const auto create = traceLibraryState().function<RegionTracerFactory>(error))
            tracer_.reset(create());
        if (!tracer_) {
            setOutline({});
            f.showHint(QStringLiteral("Tracing is not available: %1.").arg(error));
            return;
        }
    }
    const RegionTracing::Result r = tracer_->trace(f.Image1->picture(), pixel, ToleranceSpin->value());
    if (r.outcome != RegionTracing::Outcome::Traced) {
        setOutline({});
        f.showHint(RegionTracing::refusalText(r.outcome));
        return;
    }
    setOutline(r.points);

    // From here on as a polygon laid by hand and finished: the page counts as
    // edited, and the link window opens beside the click with the points.
    TForm2* link = f.Form2;
    if (f.Label18->isHidden())
        f.Label18->show();
    if (f.bwebsave->isEnabled())
        f.bwebsave->setEnabled(false);
    link->CaptureMode = 0;
    f.Projects->pageEdited();
    const QPoint seen = f.Image1->toView(pixel);
    f.LastPointX = seen.x() - f.Outline->scrollH() + 81;
    f.LastPointY = seen.y() - f.Outline->scrollV() + 31;
    f.Outline->showFinishedPolygon(r.points);
    link->removeEventFilter(this);
    link->installEventFilter(this);
    f.showHint(QStringLiteral("Traced a polygon of %1 points").arg(r.points.size()));
}
