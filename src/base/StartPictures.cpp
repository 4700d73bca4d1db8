#include "base/StartPictures.h"

#include <QPainter>
#include <QPixmap>

#include "base/StartArt.h"
#include "base/StartPictureData.h"

namespace StartPictures {

namespace {

// A built-in picture: the pixels drawn when the program was built. The image reads
// them where they lie (they live as long as the program); the first change to it,
// or to a picture made of it, copies them, as QImage does for read-only data.
QImage builtIn(const StartPictureData::Picture& picture) {
    return QImage(picture.pixels, picture.width, picture.height, picture.bytesPerLine,
                  QImage::Format(picture.format));
}

}  // namespace

QImage startPicture() {
    return builtIn(StartPictureData::startPicture);
}

QImage menuBanner() {
    return builtIn(StartPictureData::menuBanner);
}

QImage menuPicture() {
    return builtIn(StartPictureData::menuPicture);
}

QImage windowIcon() {
    return builtIn(StartPictureData::windowIcon);
}

QIcon glyph(Glyph which, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(StartArt::deep, qMax(1.5, s / 12));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF box(s * 0.15, s * 0.15, s * 0.7, s * 0.7);
    switch (which) {
        case Glyph::Rectangle:
            p.drawRect(box.adjusted(0, s * 0.1, 0, -s * 0.1));
            break;
        case Glyph::Circle:
            p.drawEllipse(box);
            break;
        case Glyph::Polygon: {
            const QPointF pts[] = {
                {s * 0.2, s * 0.8}, {s * 0.35, s * 0.2}, {s * 0.85, s * 0.35}, {s * 0.7, s * 0.85}};
            p.drawPolygon(pts, 4);
            break;
        }
        case Glyph::Resize:
            p.drawRect(box);
            p.setBrush(StartArt::accent);
            p.drawRect(QRectF(s * 0.15, s * 0.5, s * 0.35, s * 0.35));
            break;
        case Glyph::Open:
        case Glyph::OpenProject:
            p.setBrush(StartArt::accent);
            p.drawRect(QRectF(s * 0.1, s * 0.35, s * 0.8, s * 0.5));
            p.drawLine(QPointF(s * 0.1, s * 0.35), QPointF(s * 0.3, s * 0.2));
            break;
        case Glyph::Save:
        case Glyph::SaveProject:
            p.setBrush(StartArt::sky);
            p.drawRect(box);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(s * 0.3, s * 0.15, s * 0.4, s * 0.25));
            break;
        case Glyph::Browser:
        case Glyph::ConvertPage:
            p.setBrush(StartArt::sky);
            p.drawEllipse(box);
            p.drawLine(QPointF(s * 0.15, s * 0.5), QPointF(s * 0.85, s * 0.5));
            p.drawEllipse(QRectF(s * 0.35, s * 0.15, s * 0.3, s * 0.7));
            break;
        case Glyph::LinkWindow:
            p.drawRect(box);
            p.drawLine(QPointF(s * 0.15, s * 0.35), QPointF(s * 0.85, s * 0.35));
            break;
        case Glyph::NewPage:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(s * 0.25, s * 0.1, s * 0.5, s * 0.8));
            p.setPen(QPen(StartArt::accent, s / 10));
            p.drawLine(QPointF(s * 0.5, s * 0.35), QPointF(s * 0.5, s * 0.65));
            p.drawLine(QPointF(s * 0.35, s * 0.5), QPointF(s * 0.65, s * 0.5));
            break;
        case Glyph::Stop:
            p.setBrush(QColor(200, 40, 40));
            p.drawEllipse(box);
            break;
        case Glyph::Browse:
            p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.45, s * 0.45));
            p.drawLine(QPointF(s * 0.55, s * 0.55), QPointF(s * 0.85, s * 0.85));
            break;
    }
    return QIcon(pm);
}

}  // namespace StartPictures
