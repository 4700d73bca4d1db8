/*
 * Paints a cross over a point of the parent widget, open in the middle where the marked pixel
 * lies. placeAt sizes and moves the widget around the point, and paintEvent works out its lines
 * from the resulting width and the stored gap.
 */
#include "links/CrosshairMark.h"

#include <cmath>

#include <QPainter>

CrosshairMark::CrosshairMark(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(2 * arm + 1, 2 * arm + 1);
    hide();
}

void CrosshairMark::placeAt(QPointF centre, double gap) {
    gap_ = std::max(1.0, gap);
    // Wide enough that the arms reach beyond a large pixel.
    const int half = arm + int(std::ceil(gap_ / 2));
    // The odd side leaves one middle pixel for the centre: a gap of 8 gives a half of 16 and a
    // side of 33.
    resize(2 * half + 1, 2 * half + 1);
    move(int(std::floor(centre.x())) - half, int(std::floor(centre.y())) - half);
    update();
}

void CrosshairMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double c = width() / 2.0;
    const double inner = gap_ / 2 + 1;
    const double outer = c - 1;
    const auto arms = [&](QPainter& p) {
        p.drawLine(QPointF(c - outer, c), QPointF(c - inner, c));
        p.drawLine(QPointF(c + inner, c), QPointF(c + outer, c));
        p.drawLine(QPointF(c, c - outer), QPointF(c, c - inner));
        p.drawLine(QPointF(c, c + inner), QPointF(c, c + outer));
    };
    // White goes first and wider, so the black line drawn over it keeps a white edge.
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap));
    arms(painter);
    painter.setPen(QPen(Qt::black, 1));
    arms(painter);
    // The marked pixel's edges, where a pixel is large enough to be seen.
    if (gap_ >= 4) {
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(QRectF(c - gap_ / 2 - 1, c - gap_ / 2 - 1, gap_ + 1, gap_ + 1));
    }
}
