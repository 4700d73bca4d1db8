/*
 * Works out which screen rectangle each kind of capture reads and places the pixels read, unscaled
 * or stretched, into a white 880x440 bitmap.
 */
#include "web/PageCapture.h"

#include <QPainter>

#include "imaging/Stretch.h"

namespace PageCapture {

namespace {

// Draws the pixels with their top-left at (1, 1); what falls outside is dropped.
QImage placedAtOneOne(const QImage& pixels) {
    QImage canvas = blank();
    if (!pixels.isNull()) {
        QPainter painter(&canvas);
        // Source mode replaces the white outright, so alpha in the pixels is not blended with it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(1, 1), pixels);
    }
    return canvas;
}

}  // namespace

QImage blank() {
    QImage canvas(kSize, QImage::Format_RGB888);
    canvas.fill(Qt::white);
    return canvas;
}

QRect oneToOneSource(QPoint browserPanelOnScreen) {
    return QRect(browserPanelOnScreen, kSize);
}

QRect stretchSource(const QRect& browserOnScreen) {
    // A control of 898x458 leaves exactly 880x440, the size at which stretching changes no scale;
    // one of 18 pixels or less either way leaves an empty rectangle.
    const QSize size(browserOnScreen.width() - 18, browserOnScreen.height() - 18);
    if (size.width() <= 0 || size.height() <= 0)
        return QRect(browserOnScreen.topLeft(), QSize(0, 0));
    return QRect(browserOnScreen.topLeft(), size);
}

QImage oneToOne(const QImage& screenPixels) {
    return placedAtOneOne(screenPixels);
}

QImage stretched(const QImage& screenPixels) {
    if (screenPixels.isNull() || screenPixels.width() == 0 || screenPixels.height() == 0)
        return blank();
    return placedAtOneOne(stretchBlackOnWhite(screenPixels, kSize));
}

}  // namespace PageCapture
