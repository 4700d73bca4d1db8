#include "base/PictureView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "base/ZoomSteps.h"

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void PictureView::setPicture(const QImage& picture) {
    if (picture.isNull() || picture.format() == QImage::Format_RGB888)
        picture_ = picture;
    else
        picture_ = picture.convertToFormat(QImage::Format_RGB888);
    if (zoomed_)
        resize(shownSize());
    update();
    emit pictureChanged();
}

void PictureView::setZoom(int percent) {
    percent = ZoomSteps::clamped(percent);
    const bool changed = percent != percent_;
    percent_ = percent;
    zoomed_ = true;
    resize(shownSize());
    update();
    if (changed)
        emit zoomChanged();
}

QPoint PictureView::toPicture(QPointF view) const {
    return ZoomSteps::toPicture(view, percent_);
}

QPoint PictureView::toView(QPoint picture) const {
    return ZoomSteps::toView(picture, percent_);
}

QSize PictureView::shownSize() const {
    return ZoomSteps::viewSize(picture_.size(), percent_);
}

void PictureView::paintEvent(QPaintEvent* event) {
    if (isEmpty())
        return;
    QPainter painter(this);
    if (percent_ == 100)
        painter.drawImage(0, 0, picture_);
    else
        paintZoomed(painter, event->rect());
}

// Only the part of the picture the repainted rectangle shows is scaled, on the fly;
// no scaled copy of the picture is kept.
void PictureView::paintZoomed(QPainter& painter, const QRect& dirty) {
    const QRect source = ZoomSteps::pictureRectSeen(dirty, percent_, picture_.size());
    if (source.isEmpty())
        return;
    const qreal scale = percent_ / 100.0;
    const QRectF target(source.x() * scale, source.y() * scale, source.width() * scale,
                        source.height() * scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, percent_ < 100);
    painter.drawImage(target, picture_, source);
    if (percent_ < ZoomSteps::gridPercent)
        return;
    // A one-pixel grid between the picture's pixels, seen on light and dark pictures.
    painter.setPen(QPen(QColor(128, 128, 128, 110), 0));
    for (int x = source.left(); x <= source.right() + 1; ++x) {
        const int at = toView(QPoint(x, 0)).x();
        painter.drawLine(at, int(target.top()), at, int(target.bottom()));
    }
    for (int y = source.top(); y <= source.bottom() + 1; ++y) {
        const int at = toView(QPoint(0, y)).y();
        painter.drawLine(int(target.left()), at, int(target.right()), at);
    }
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event);
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event);
}
