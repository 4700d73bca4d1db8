/*
 * Draws a polygon over its parent widget, following that widget's resizes through an event filter.
 * Corners stay in unzoomed picture coordinates; painting applies the zoom.
 */
#include "links/TracedOutline.h"

#include <QEvent>
#include <QPainter>

#include "base/PictureView.h"

TracedOutline::TracedOutline(QWidget* picture) : QWidget(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    // Covers the picture control as it grows and shrinks with the zoom.
    picture->installEventFilter(this);
}

bool TracedOutline::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Passed on rather than consumed, so the picture still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TracedOutline::setPolygon(const QList<QPoint>& points) {
    polygon_ = QPolygon(points);
    setGeometry(parentWidget()->rect());
    setVisible(!points.isEmpty());
    raise();
    update();
}

void TracedOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto* view = qobject_cast<const PictureView*>(parentWidget());
    // A parent of another class counts as 100 percent, unscaled.
    const int percent = view ? view->zoom() : 100;
    QPen under(Qt::white, 3);
    QPen over(Qt::black, 1);
    // At 200 percent the corner (10, 20) is painted at (20, 40).
    if (percent != 100) {
        // Picture coordinates, pens of a fixed width on screen.
        painter.scale(percent / 100.0, percent / 100.0);
        under.setCosmetic(true);
        over.setCosmetic(true);
    }
    painter.setPen(under);
    painter.drawPolygon(polygon_);
    // Drawn second, the thin line leaves about one white pixel on either side.
    painter.setPen(over);
    painter.drawPolygon(polygon_);
}
