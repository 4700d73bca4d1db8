/*
 * Rewrites the page's AREA lines so that their coordinates follow a picture from one size to
 * another. Each entry from findAreaLines becomes an AreaGeometry, goes through scaledShape, and is
 * turned back into fields and written by areaLine. The target size travels in Scale along with the
 * two factors, since it is also the limit for each result.
 */
#include "areas/AreaScaling.h"

#include <algorithm>
#include <cmath>

#include "areas/AreaGeometry.h"
#include "areas/AreaParser.h"
#include "areas/AreaTag.h"
#include "document/PageDocument.h"

namespace {

struct Scale {
    double x;
    double y;
    QSize to;

    qint64 scaled(qint64 value, double factor, int limit) const {
        // Rounds first, then limits: at factor 0.5 and limit 50, 75 gives 38, 230 gives 50 and a
        // negative value gives 0. The limit itself is allowed.
        const double v = std::llround(static_cast<double>(value) * factor);
        return static_cast<qint64>(std::clamp(v, 0.0, static_cast<double>(limit)));
    }
    qint64 sx(qint64 v) const { return scaled(v, x, to.width()); }
    qint64 sy(qint64 v) const { return scaled(v, y, to.height()); }
};

AreaGeometry scaledShape(const AreaGeometry& shape, const Scale& s) {
    const QList<qint64>& n = shape.numbers();
    switch (shape.shape()) {
        case AreaGeometry::Shape::Rect:
            return AreaGeometry::rect(s.sx(n[0]), s.sy(n[1]), s.sx(n[2]), s.sy(n[3]));
        case AreaGeometry::Shape::Circle: {
            const double factor = (s.x + s.y) / 2;
            // From 100 x 100 to 50 x 200 the mean factor is 1.25, so radius 10 becomes 13. The
            // minimum of 1 keeps a small circle from shrinking to nothing.
            const qint64 r = std::max<qint64>(1, std::llround(static_cast<double>(n[2]) * factor));
            return AreaGeometry::circle(s.sx(n[0]), s.sy(n[1]),
                                        std::min<qint64>(r, std::max(s.to.width(), s.to.height())));
        }
        default: {
            QList<QPoint> points;
            for (const QPoint& p : shape.points())
                points << QPoint(int(s.sx(p.x())), int(s.sy(p.y())));
            return AreaGeometry::poly(points);
        }
    }
}

}  // namespace

void scaleAreaLines(PageDocument& document, QSize from, QSize to) {
    // Empty sizes must leave here, because the factors below divide by from's width and height.
    if (from.isEmpty() || to.isEmpty() || from == to)
        return;
    const Scale scale{double(to.width()) / from.width(), double(to.height()) / from.height(), to};
    for (const AreaEntry& entry : findAreaLines(document)) {
        if (!entry.area || entry.area->wholePicture)
            continue;
        const std::optional<AreaGeometry> shape = AreaGeometry::of(*entry.area);
        if (!shape)
            continue;
        const QByteArray line = areaLine(scaledShape(*shape, scale).fields(*entry.area));
        if (line != entry.line)
            document.put(entry.lineIndex, line);
    }
}
