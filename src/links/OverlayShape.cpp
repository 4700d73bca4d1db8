/*
 * Keeps a box exactly as it was set and derives the widget's on-screen geometry from it. Every
 * change of position, size or zoom goes through setBox, which orders the corners, applies the
 * followed view's zoom and limits the result; paintEvent then fills that geometry.
 */
#include "links/OverlayShape.h"

#include <algorithm>
#include <cstdlib>

#include <QPainter>

#include "base/PictureView.h"
#include "base/ZoomSteps.h"

OverlayShape::OverlayShape(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setBox(0, 0, 0, 0);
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

void OverlayShape::setFill(const QColor& color) {
    fill_ = color;
    update();
}

void OverlayShape::setBox(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // Widen to 64 bits: a box may reach past the ends of int when both are large.
    qint64 x1 = std::min<qint64>(left, qint64(left) + width);
    // A negative size moves the corner: left 50 with width -20 gives x1 = 30 and w = 20.
    qint64 y1 = std::min<qint64>(top, qint64(top) + height);
    qint64 w = std::min<qint64>(std::abs(qint64(width)), 1 << 20);
    qint64 h = std::min<qint64>(std::abs(qint64(height)), 1 << 20);
    if (view_ && view_->zoom() != 100) {
        const int percent = view_->zoom();
        const QPoint origin = view_->pos();
        const auto place = [&](qint64 x, qint64 y) {
            // Zoom scales distances from the picture's corner, so its position is taken off before
            // scaling and added back after.
            const QPoint at(int(std::clamp<qint64>(x, -(1 << 24), 1 << 24)) - origin.x(),
                            int(std::clamp<qint64>(y, -(1 << 24), 1 << 24)) - origin.y());
            return origin + ZoomSteps::toView(at, percent);
        };
        const QPoint first = place(x1, y1);
        // A filled marker scales only its position; a hollow shape scales both corners.
        const QPoint last = fill_.isValid() ? first + QPoint(int(w), int(h)) : place(x1 + w, y1 + h);
        x1 = first.x();
        y1 = first.y();
        w = std::min(last.x() - first.x(), 1 << 20);
        h = std::min(last.y() - first.y(), 1 << 20);
    }
    setGeometry(int(std::clamp<qint64>(x1, -(1 << 24), 1 << 24)),
                int(std::clamp<qint64>(y1, -(1 << 24), 1 << 24)), int(w), int(h));
}

void OverlayShape::followZoomOf(const PictureView* view) {
    view_ = view;
    // The stored box does not change with the zoom, so setting it again is enough to place the
    // widget anew.
    connect(view, &PictureView::zoomChanged, this, [this] { setBox(left_, top_, width_, height_); });
}

void OverlayShape::paintEvent(QPaintEvent*) {
    if (width() == 0 || height() == 0)
        return;
    QPainter painter(this);
    painter.setPen(pen_);
    painter.setBrush(fill_.isValid() ? QBrush(fill_) : QBrush(Qt::NoBrush));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so without this the
    // right and bottom edges would be cut off.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    if (kind_ == Kind::Rectangle)
        painter.drawRect(box);
    else
        painter.drawEllipse(box);
}
