#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QPoint>

#include "imaging/RegionTracing.h"

class QAction;
class QSlider;
class QSpinBox;
class QToolButton;
class QWidget;
class TForm1;
class TracedOutline;

// The trace tool: a button of the tool column below the select tool ("Trace
// region", T). While it is chosen, one click on the picture traces the region of
// similar colour around the clicked pixel (within the tolerance of the small control
// shown meanwhile in the lower panel) and outlines it as a polygon on the picture at
// once; the polygon then goes on as one laid by hand with the polygon tool does: the
// link window opens in link mode with its points, and "Write HTML" writes its POLY
// line. A region that cannot be traced is named in the hint label and outlines
// nothing.
class TraceTool : public QObject {
    Q_OBJECT
public:
    explicit TraceTool(TForm1& form);

    static QString caption() { return QStringLiteral("Trace region"); }

    // The trace library, loaded on the first trace: by default the one beside the
    // executable; the tests load the one the build made.
    static void setTraceLibrary(const QString& path);
    static QString traceLibrary();

    QToolButton* TraceButton = nullptr;
    QAction* TraceAction = nullptr;  // T
    // The tolerance control: a slider and a spin box kept in step, 0 to 100.
    QWidget* ToleranceBox = nullptr;
    QSlider* ToleranceSlider = nullptr;
    QSpinBox* ToleranceSpin = nullptr;

    bool isActive() const;
    // The corners of the outline last traced, shown until it is written or dropped.
    const QList<QPoint>& outline() const { return outline_; }
    bool outlineVisible() const;

public slots:
    void choose();
    // Traces at a pixel of the picture as a click there does.
    void traceAt(QPoint pixel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leave();
    void setOutline(const QList<QPoint>& points);

    TForm1& f;
    // Made on the first trace, from the trace library.
    std::unique_ptr<RegionTracing> tracer_;
    TracedOutline* outlineView_ = nullptr;
    QList<QPoint> outline_;
};
