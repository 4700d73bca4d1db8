#include "links/AreasOverlay.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The area's outline in picture coordinates; empty for one that cannot be drawn.
QPainterPath outlineOf(const ParsedArea& area) {
    QPainterPath path;
    switch (area.shape) {
        case AreaFields::Shape::Rect: {
            const QList<qint64>& n = area.numbers;
            path.addRect(QRectF(QPointF(n[0], n[1]), QPointF(n[2], n[3])).normalized());
            break;
        }
        case AreaFields::Shape::Circle: {
            const QList<qint64>& n = area.numbers;
            path.addEllipse(QPointF(n[0], n[1]), n[2], n[2]);
            break;
        }
        case AreaFields::Shape::Poly: {
            const QList<QPoint> points = polygonPoints(area);
            if (points.size() >= 2) {
                path.addPolygon(QPolygonF(QPolygon(points)));
                path.closeSubpath();
            }
            break;
        }
    }
    return path;
}

}  // namespace

AreasOverlay::AreasOverlay(QWidget* picture) : QWidget(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(picture->rect());
    picture->installEventFilter(this);
}

void AreasOverlay::setAreas(const QList<AreaEntry>& entries) {
    entries_ = entries;
    if (selected_ >= entries_.size())
        selected_ = -1;
    update();
}

void AreasOverlay::setSelected(int row) {
    selected_ = row >= 0 && row < entries_.size() ? row : -1;
    update();
}

bool AreasOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void AreasOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen light(Qt::white, 1);
    QPen dark(Qt::black, 1, Qt::CustomDashLine);
    dark.setDashPattern({3, 3});
    for (int row = 0; row < entries_.size(); ++row) {
        if (row == selected_ || !entries_[row].area)
            continue;
        const QPainterPath path = outlineOf(*entries_[row].area);
        painter.strokePath(path, light);
        painter.strokePath(path, dark);
    }
    if (selected_ >= 0 && entries_[selected_].area) {
        const QPainterPath path = outlineOf(*entries_[selected_].area);
        QColor wash = highlightColor();
        wash.setAlpha(70);
        painter.fillPath(path, wash);
        painter.strokePath(path, QPen(highlightColor(), 2));
    }
}
