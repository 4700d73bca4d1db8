#include "base/StartArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace StartArt {

namespace {

void paintBackdrop(QPainter& p, const QRect& r) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, deep);
    g.setColorAt(1, sky);
    p.fillRect(r, g);
}

void paintFrameOfLinks(QPainter& p, const QRect& r) {
    // A few outlined areas, like the link areas a user draws on a picture.
    p.setPen(QPen(accent, 2, Qt::DashLine));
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
    // The start menu lays its buttons over the middle of this picture (the picture
    // lies 10 pixels left of the menu): the large ones over rows 36 to 180 from x 26
    // on, the small ones over rows 8 to 32 from x 386 on. The name and the tagline
    // take the free strip above the large buttons, left of the small ones, and the
    // backdrop changes only from row to row, so nothing of the drawing lies under a
    // button or shows between two.
    QImage image(507, 203, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, deep);
    g.setColorAt(1, sky);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont big(QStringLiteral("Sans Serif"));
    big.setPixelSize(20);
    big.setBold(true);
    p.setFont(big);
    QRect title;
    p.drawText(QRect(24, 10, 160, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zendolyn"), &title);
    QFont small(QStringLiteral("Sans Serif"));
    small.setPixelSize(12);
    p.setFont(small);
    QRect tagline;
    p.drawText(QRect(title.right() + 18, 10, 370 - title.right() - 18, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Outline, link, publish"), &tagline);
    // The tagline outlined as a link area is outlined on a picture.
    p.setPen(QPen(accent, 1.5, Qt::DashLine));
    p.drawRect(QRectF(tagline.adjusted(-6, -3, 6, 3)));
    return image;
}

QImage menuPicture() {
    QImage image(500, 200, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 200);
    g.setColorAt(0, QColor(230, 236, 244));
    g.setColorAt(1, QColor(190, 205, 225));
    p.fillRect(image.rect(), g);
    p.setPen(deep);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(image.rect().adjusted(16, 16, -16, -16), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("1. Open a picture or convert a web page\n2. Bring it to 440x220 or 880x440\n"
                              "3. Outline link areas and give each a URL\n4. Fill in the HTML Menu\n"
                              "5. Save as web page"));
    return image;
}

}  // namespace StartArt
