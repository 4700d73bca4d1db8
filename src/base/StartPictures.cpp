#include "base/StartPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace StartPictures {

namespace {

const QColor kDeep(24, 62, 110);
const QColor kSky(120, 180, 230);
const QColor kAccent(240, 170, 40);

void paintBackdrop(QPainter& p, const QRect& r) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kDeep);
    g.setColorAt(1, kSky);
    p.fillRect(r, g);
}

void paintFrameOfLinks(QPainter& p, const QRect& r) {
    // A few outlined areas, like the link areas a user draws on a picture.
    p.setPen(QPen(kAccent, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    const int w = r.width(), h = r.height();
    p.drawRect(QRect(r.left() + w / 14, r.top() + h / 5, w / 4, h / 3));
    p.drawEllipse(QRect(r.left() + w / 2 - h / 6, r.top() + h / 5, h / 3, h / 3));
    QPainterPath poly;
    poly.moveTo(r.left() + w * 0.70, r.top() + h * 0.55);
    poly.lineTo(r.left() + w * 0.92, r.top() + h * 0.22);
    poly.lineTo(r.left() + w * 0.95, r.top() + h * 0.62);
    poly.closeSubpath();
    p.drawPath(poly);
}

QImage drawn(int w, int h, const QString& title, const QString& subtitle) {
    QImage image(w, h, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackdrop(p, image.rect());
    paintFrameOfLinks(p, image.rect());
    p.setPen(Qt::white);
    QFont big(QStringLiteral("Sans Serif"));
    big.setPixelSize(h / 6);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRect(0, h * 6 / 10, w, h / 5), Qt::AlignCenter, title);
    QFont small(QStringLiteral("Sans Serif"));
    small.setPixelSize(qMax(10, h / 16));
    p.setFont(small);
    p.drawText(QRect(0, h * 8 / 10, w, h / 6), Qt::AlignCenter, subtitle);
    return image;
}

}  // namespace

QImage startPicture() {
    return drawn(442, 222, QStringLiteral("Zendolyn"), QStringLiteral("One picture, one clickable web page"));
}

QImage menuBanner() {
    return drawn(507, 203, QStringLiteral("Zendolyn"), QStringLiteral("Outline, link, publish"));
}

QImage menuPicture() {
    QImage image(500, 200, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 200);
    g.setColorAt(0, QColor(230, 236, 244));
    g.setColorAt(1, QColor(190, 205, 225));
    p.fillRect(image.rect(), g);
    p.setPen(kDeep);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(image.rect().adjusted(16, 16, -16, -16), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("1. Open a picture or convert a web page\n2. Bring it to 440x220 or 880x440\n"
                              "3. Outline link areas and give each a URL\n4. Fill in the HTML Menu\n"
                              "5. Save as web page"));
    return image;
}

QIcon glyph(Glyph which, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(kDeep, qMax(1.5, s / 12));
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
            p.setBrush(kAccent);
            p.drawRect(QRectF(s * 0.15, s * 0.5, s * 0.35, s * 0.35));
            break;
        case Glyph::Open:
        case Glyph::OpenProject:
            p.setBrush(kAccent);
            p.drawRect(QRectF(s * 0.1, s * 0.35, s * 0.8, s * 0.5));
            p.drawLine(QPointF(s * 0.1, s * 0.35), QPointF(s * 0.3, s * 0.2));
            break;
        case Glyph::Save:
        case Glyph::SaveProject:
            p.setBrush(kSky);
            p.drawRect(box);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(s * 0.3, s * 0.15, s * 0.4, s * 0.25));
            break;
        case Glyph::Browser:
        case Glyph::ConvertPage:
            p.setBrush(kSky);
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
            p.setPen(QPen(kAccent, s / 10));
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
