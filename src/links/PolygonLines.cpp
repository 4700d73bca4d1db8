/*
 * Draws the polygon being laid as an overlay on the picture control. setPoints and setPointer
 * store picture coordinates and request a repaint of just the area the old and new lines touch;
 * paintEvent then scales them by the parent's current zoom. Segment rectangles and painting must
 * use the same scale and pixel middles, or remains of old lines would stay on screen.
 */
#include "links/PolygonLines.h"

#include <QEvent>
#include <QPainter>
#include <QPolygonF>

#include "base/PictureView.h"

namespace {

// The middle of a pixel, in picture coordinates.
QPointF middleOf(QPoint pixel) {
    return QPointF(pixel) + QPointF(0.5, 0.5);
}

}  // namespace

PolygonLines::PolygonLines(PictureView* picture) : QWidget(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing is erased behind the lines, so the picture shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(picture->rect());
    hide();
    // Covers the picture control as it grows and shrinks with the zoom.
    picture->installEventFilter(this);
    connect(picture, &PictureView::zoomChanged, this, qOverload<>(&QWidget::update));
}

int PolygonLines::percent() const {
    const auto* view = qobject_cast<const PictureView*>(parentWidget());
    return view ? view->zoom() : 100;
}

bool PolygonLines::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QRect PolygonLines::segmentRect(QPoint from, QPoint to) const {
    const qreal scale = percent() / 100.0;
    // normalized() is needed for lines running left or up. From (10,20) to (4,8) at 100 % the
    // corners become (4.5,8.5) and (10.5,20.5), and the padded rectangle starts at (1,5).
    const QRectF line = QRectF(middleOf(from) * scale, middleOf(to) * scale).normalized();
    // The white pen is three pixels wide on screen.
    return line.toAlignedRect().adjusted(-3, -3, 3, 3);
}

QRect PolygonLines::rubberRect() const {
    if (points_.isEmpty() || !pointer_)
        return {};
    return segmentRect(points_.last(), *pointer_);
}

void PolygonLines::setPoints(const QList<QPoint>& points) {
    if (points == points_)
        return;
    // Taken before points_ changes, while the old last point is still known. A null rectangle, as
    // when there is no pointer, adds nothing to the union.
    QRect dirty = rubberRect();
    for (qsizetype i = 1; i < points_.size(); ++i)
        dirty |= segmentRect(points_[i - 1], points_[i]);
    points_ = points;
    for (qsizetype i = 1; i < points_.size(); ++i)
        dirty |= segmentRect(points_[i - 1], points_[i]);
    dirty |= rubberRect();
    setVisible(!points_.isEmpty());
    update(dirty);
}

void PolygonLines::setPointer(const std::optional<QPoint>& pixel) {
    if (pixel == pointer_)
        return;
    // Only the rubber line moves: what it covered and covers is drawn again.
    const QRect before = rubberRect();
    pointer_ = pixel;
    update(before | rubberRect());
}

void PolygonLines::paintEvent(QPaintEvent*) {
    if (points_.isEmpty())
        return;
    QPainter painter(this);
    const qreal scale = percent() / 100.0;
    painter.scale(scale, scale);
    // All white strokes are painted before any black one, so no white edge covers a black line
    // where segments meet. The gaps in the dashed rubber line show this white.
    QPen under(Qt::white, 3);
    QPen over(Qt::black, 1);
    QPen rubber(Qt::black, 1, Qt::CustomDashLine);
    rubber.setDashPattern({4, 3});
    // Picture coordinates, pens of a fixed width on screen.
    for (QPen* pen : {&under, &over, &rubber})
        pen->setCosmetic(true);
    QPolygonF laid;
    for (const QPoint& p : points_)
        laid << middleOf(p);
    painter.setPen(under);
    // A single point gives no polyline; only the rubber line is then seen.
    painter.drawPolyline(laid);
    if (pointer_)
        painter.drawLine(laid.last(), middleOf(*pointer_));
    painter.setPen(over);
    painter.drawPolyline(laid);
    if (pointer_) {
        painter.setPen(rubber);
        painter.drawLine(laid.last(), middleOf(*pointer_));
    }
}
