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

QRect PictureView::shownRect() const {
    QRect shown = rect();
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        shown &= QRect(mapFrom(w, QPoint(0, 0)), w->size());
        if (w->isWindow())
            break;
    }
    return shown;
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
    else  // only what the scroll view shows, however much was asked for
        paintZoomed(painter, event->rect() & shownRect());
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
    if (percent_ < ZoomSteps::gridPercent) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, percent_ < 100);
        painter.drawImage(target, picture_, source);
        return;
    }
    // The pixels with a one-pixel grid between them, made in an image of the repainted
    // rectangle: a grid of lines drawn one by one would cost far more than the pixels.
    const QRect area = dirty & target.toAlignedRect();
    QImage shown(area.size(), QImage::Format_RGB32);
    {
        QPainter inShown(&shown);
        inShown.translate(-area.topLeft());
        inShown.drawImage(target, picture_, source);
    }
    addGrid(shown, area.topLeft());
    painter.drawImage(area.topLeft(), shown);
}

// Mixes the first row and column of every picture pixel half and half with grey, seen
// on light and dark pictures alike.
void PictureView::addGrid(QImage& shown, QPoint at) const {
    const auto mix = [](QRgb& p) { p = ((p & 0xfefefe) >> 1) + 0xff404040; };
    const int first = toPicture(at).x();
    const int last = toPicture(QPoint(at.x() + shown.width(), 0)).x();
    QList<int> columns;
    for (int x = first; x <= last; ++x) {
        const int column = toView(QPoint(x, 0)).x() - at.x();
        if (column >= 0 && column < shown.width())
            columns << column;
    }
    for (int row = 0; row < shown.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(row));
        const int y = at.y() + row;
        if (toView(QPoint(0, toPicture(QPoint(0, y)).y())).y() == y) {
            for (int c = 0; c < shown.width(); ++c)
                mix(line[c]);
            continue;
        }
        for (int c : columns)
            mix(line[c]);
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
