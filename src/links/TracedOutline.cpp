#include "links/TracedOutline.h"

#include <QPainter>

TracedOutline::TracedOutline(QWidget* picture) : QWidget(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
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
    painter.setPen(QPen(Qt::white, 3));
    painter.drawPolygon(polygon_);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPolygon(polygon_);
}
