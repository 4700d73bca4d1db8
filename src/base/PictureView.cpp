#include "base/PictureView.h"

#include <QMouseEvent>
#include <QPainter>

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void PictureView::setPicture(const QImage& picture) {
    if (picture.isNull() || picture.format() == QImage::Format_RGB888)
        picture_ = picture;
    else
        picture_ = picture.convertToFormat(QImage::Format_RGB888);
    update();
    emit pictureChanged();
}

void PictureView::paintEvent(QPaintEvent*) {
    if (isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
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
