#pragma once

// Pages, areas and pictures the benches share.

#include <cmath>
#include <random>

#include <QImage>
#include <QList>
#include <QSize>

#include "areas/AreaTag.h"
#include "base/Dialogs.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"

// A dialog seam that shows nothing and answers Cancel.
class NoDialogs : public Dialogs {
public:
    void message(const QString&, const QString&, Icon) override {}
    Button question(const QString&, const QString&, int, Icon) override { return Cancel; }
    QString openFile(const FileRequest&) override { return {}; }
    QString saveFile(const FileRequest&) override { return {}; }
};

// Rectangles, circles and polygons in turn, of minSize to maxSize pixels, spread at
// random (from seed) over a picture of the given size, their corners at least margin
// (maxSize when not given) from its right and bottom edges, some overlapping; each
// links to a page of its own, and with alt set carries ALT text.
inline QList<QByteArray> spreadAreaLines(int count, unsigned seed, QSize picture, int minSize, int maxSize,
                                         bool alt, int margin = -1) {
    std::mt19937 rng(seed);
    if (margin < 0)
        margin = maxSize;
    std::uniform_int_distribution<int> x(0, picture.width() - margin);
    std::uniform_int_distribution<int> y(0, picture.height() - margin);
    std::uniform_int_distribution<int> size(minSize, maxSize);
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        AreaFields a;
        a.left = x(rng);
        a.top = y(rng);
        a.url = "http://www.example.com/page" + QByteArray::number(i) + ".html";
        if (alt)
            a.alt = "Link " + QByteArray::number(i);
        const int s = size(rng);
        switch (i % 3) {
            case 0:
                a.shape = AreaFields::Shape::Rect;
                a.width = s;
                a.height = s / 2 + 4;
                break;
            case 1:
                a.shape = AreaFields::Shape::Circle;
                a.outlineWidth = s;
                break;
            default:
                a.shape = AreaFields::Shape::Poly;
                a.points = QByteArray::number(a.left) + ',' + QByteArray::number(a.top) + ',' +
                           QByteArray::number(a.left + s) + ',' + QByteArray::number(a.top + 3) + ',' +
                           QByteArray::number(a.left + s / 2) + ',' + QByteArray::number(a.top + s);
                break;
        }
        lines << areaLine(a);
    }
    return lines;
}

// Smooth gradients with some texture, as a photo has, so an encoder's work is typical.
inline QImage photoLikePicture(QSize size) {
    QImage picture(size, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(
                x, y,
                QColor(int(127 + 120 * std::sin(x / 40.0)) % 256,
                       int(127 + 120 * std::cos(y / 25.0 + x / 90.0)) % 256, (x * y / 97) % 256));
    return picture;
}

// The page template with 1,000 link areas (rectangles, circles and polygons in turn)
// spread over an 880x440 picture, each with ALT text and an address: the page the
// publish benches time.
inline PageDocument thousandAreasPage() {
    PageDocument page;
    initmemo(page);
    const qsizetype tags = page.indexOfEqual("<! area tags >");
    for (int i = 0; i < 1000; ++i) {
        AreaFields area;
        area.shape = static_cast<AreaFields::Shape>(i % 3);
        area.left = (i * 37) % 840;
        area.top = (i * 53) % 400;
        area.width = 40;
        area.height = 30;
        area.outlineWidth = 24;
        area.points = QByteArray::number(area.left) + ',' + QByteArray::number(area.top) + ',' +
                      QByteArray::number(area.left + 30) + ',' + QByteArray::number(area.top + 10) + ',' +
                      QByteArray::number(area.left + 10) + ',' + QByteArray::number(area.top + 30);
        area.alt = "Area number " + QByteArray::number(i);
        area.url = "https://example.com/shop/item" + QByteArray::number(i) + ".html";
        page.insert(tags + 1 + i, areaLine(area));
    }
    return page;
}
