/*
 * Paints a button glyph into a new square image with antialiased vector strokes. draw sets up one
 * outline pen and an empty brush, then each case adds its shapes at fractions of the size, so a
 * glyph keeps its proportions at any size. A brush set within a case stays in force for the shapes
 * after it, so the order of calls decides what is filled and what lies on top. The wand alone
 * leaves this scheme and works on a scaled grid.
 */
#include "base/GlyphArt.h"

#include <QPainter>

#include "base/StartArt.h"

namespace GlyphArt {

namespace {

// A wand with a spark at its tip, drawn on a 20-pixel grid.
void drawWand(QPainter& p, qreal s) {
    // From here coordinates and pen widths are grid units: at 40 pixels everything, strokes
    // included, is twice as large as at 20.
    p.scale(s / 20, s / 20);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 17), QPointF(12, 9));
    // The thinner white line goes over the black one, which stays visible as an edge around it.
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 16.5), QPointF(11.5, 9.5));
    p.setPen(QPen(QColor(230, 150, 0), 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF spark(14.5, 6.5);
    // Each offset gives a line running both ways through the centre, so four lines make eight
    // rays. The diagonal 2.8 is about 4 / √2, which makes all rays equally long.
    for (const QPointF& d : {QPointF(0, 4), QPointF(4, 0), QPointF(2.8, 2.8), QPointF(2.8, -2.8)})
        p.drawLine(spark - d, spark + d);
}

}  // namespace

QImage draw(Glyph which, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The outline grows with the glyph but not below 1.5: size 16 would give 1.33 and gets 1.5,
    // size 64 gets 5.33.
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
            // The lens has its centre at 0.375 and radius 0.225, so its edge meets the diagonal
            // near 0.53, just before the handle begins.
            p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.45, s * 0.45));
            p.drawLine(QPointF(s * 0.55, s * 0.55), QPointF(s * 0.85, s * 0.85));
            break;
        case Glyph::Wand:
            drawWand(p, s);
            break;
    }
    p.end();
    return image;
}

}  // namespace GlyphArt
