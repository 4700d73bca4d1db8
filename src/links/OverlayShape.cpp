#include "links/OverlayShape.h"

#include <QPainter>

OverlayShape::OverlayShape(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void OverlayShape::setKind(Kind kind) {
    kind_ = kind;
    update();
}

void OverlayShape::setPenColor(const QColor& color) {
    pen_ = color;
    update();
}

void OverlayShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(pen_);
    painter.setBrush(Qt::NoBrush);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    if (kind_ == Kind::Rectangle)
        painter.drawRect(box);
    else
        painter.drawEllipse(box);
}
