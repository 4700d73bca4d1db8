#pragma once

#include "areas/AreaTag.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"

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
