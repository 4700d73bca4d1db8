#include "areas/AreaGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
constexpr qint64 int32Max = std::numeric_limits<qint32>::max();
// Polygon corners within this range are rasterised in exact integer arithmetic;
// beyond it (far outside any picture) the nearest long double decides.
constexpr qint64 exactRange = qint64(1) << 28;

bool fitsInt32(qint64 v) {
    return v >= int32Min && v <= int32Max;
}

qint64 floorDiv(qint64 n, qint64 d) {  // d > 0
    const qint64 q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

qint64 ceilDiv(qint64 n, qint64 d) {  // d > 0
    const qint64 q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

int clampInt(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The largest s with s * s <= q, for 0 <= q < 2^62.
qint64 isqrt(qint64 q) {
    qint64 s = qint64(std::sqrt(double(q)));
    while (s > 0 && s * s > q)
        --s;
    while ((s + 1) * (s + 1) <= q)
        ++s;
    return s;
}

// Bounds of the shape's outline in picture coordinates: left, top, right, bottom.
struct Extent {
    qint64 left, top, right, bottom;
};

Extent extentOf(const AreaGeometry& g) {
    const QList<qint64>& n = g.numbers();
    switch (g.shape()) {
        case AreaFields::Shape::Rect:
            return {std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]), std::max(n[1], n[3])};
        case AreaFields::Shape::Circle:
            return {n[0] - n[2], n[1] - n[2], n[0] + n[2], n[1] + n[2]};
        case AreaFields::Shape::Poly:
            break;
    }
    Extent e{0, 0, 0, 0};
    const QList<QPoint>& p = g.points();
    if (p.isEmpty())
        return e;
    e = {p[0].x(), p[0].y(), p[0].x(), p[0].y()};
    for (const QPoint& c : p) {
        e.left = std::min<qint64>(e.left, c.x());
        e.right = std::max<qint64>(e.right, c.x());
        e.top = std::min<qint64>(e.top, c.y());
        e.bottom = std::max<qint64>(e.bottom, c.y());
    }
    return e;
}

// How far a span [lo, hi] may move while it does not leave 0..limit, or at least
// does not go further out than it is.
qint64 clampShift(qint64 shift, qint64 lo, qint64 hi, qint64 limit) {
    const qint64 least = std::min<qint64>(0, -lo);
    const qint64 most = std::max<qint64>(0, limit - hi);
    return std::clamp(shift, least, most);
}

// Whether the writer's 32-bit fields hold the shape: a rectangle's left, top, width
// and height, a circle's left, top and diameter. A polygon's corners are written as
// they are.
bool writable(const AreaGeometry& g) {
    const QList<qint64>& n = g.numbers();
    switch (g.shape()) {
        case AreaFields::Shape::Rect:
            return fitsInt32(n[0]) && fitsInt32(n[1]) && fitsInt32(n[2] - n[0]) && fitsInt32(n[3] - n[1]);
        case AreaFields::Shape::Circle:
            return 2 * n[2] <= int32Max && fitsInt32(n[0] - n[2]) && fitsInt32(n[1] - n[2]);
        case AreaFields::Shape::Poly:
            break;
    }
    return true;
}

// The nearest 32-bit value: the writer's fields of a shape that does not fit them
// come out at their limits instead of wrapping around.
qint32 saturated(qint64 v) {
    return qint32(std::clamp(v, int32Min, int32Max));
}

QPoint clampToPicture(QPoint p, QSize picture) {
    return {std::clamp(p.x(), 0, std::max(0, picture.width())),
            std::clamp(p.y(), 0, std::max(0, picture.height()))};
}

double segmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

}  // namespace

std::optional<AreaGeometry> AreaGeometry::of(const ParsedArea& area) {
    switch (area.shape) {
        case Shape::Rect:
            return rect(area.numbers[0], area.numbers[1], area.numbers[2], area.numbers[3]);
        case Shape::Circle:
            return circle(area.numbers[0], area.numbers[1], area.numbers[2]);
        case Shape::Poly: {
            const QList<QPoint> points = polygonPoints(area);
            if (points.isEmpty())
                return std::nullopt;
            return poly(points);
        }
    }
    return std::nullopt;
}

AreaGeometry AreaGeometry::rect(qint64 x1, qint64 y1, qint64 x2, qint64 y2) {
    AreaGeometry g;
    g.shape_ = Shape::Rect;
    g.numbers_ = {x1, y1, x2, y2};
    return g;
}

AreaGeometry AreaGeometry::circle(qint64 cx, qint64 cy, qint64 r) {
    AreaGeometry g;
    g.shape_ = Shape::Circle;
    g.numbers_ = {cx, cy, r};
    return g;
}

AreaGeometry AreaGeometry::poly(const QList<QPoint>& points) {
    AreaGeometry g;
    g.shape_ = Shape::Poly;
    g.points_ = points;
    return g;
}

bool AreaGeometry::covers(int x, int y) const {
    if (x < 0)
        return false;
    // Only pixel x matters: a row as wide as x + 1 holds it.
    std::vector<PixelSpan> spans;
    SpanScanner(*this, x == std::numeric_limits<int>::max() ? x : x + 1).row(y, spans);
    return std::any_of(spans.begin(), spans.end(), [x](const PixelSpan& s) { return x >= s.x0 && x < s.x1; });
}

QList<PixelSpan> AreaGeometry::spans(int y, int width) const {
    QList<PixelSpan> out;
    appendSpans(y, width, out);
    return out;
}

void AreaGeometry::appendSpans(int y, int width, QList<PixelSpan>& out) const {
    std::vector<PixelSpan> spans;
    SpanScanner(*this, width).row(y, spans);
    out.append(QList<PixelSpan>(spans.begin(), spans.end()));
}

void SpanScanner::reset(const AreaGeometry& shape, int width) {
    shape_ = shape.shape();
    width_ = width;
    otherRow_ = std::nullopt;
    const QList<qint64>& n = shape.numbers();
    edges_.clear();
    switch (shape_) {
        case AreaFields::Shape::Rect:
            xl_ = std::min(n[0], n[2]);
            xh_ = std::max(n[0], n[2]);
            yl_ = std::min(n[1], n[3]);
            yh_ = std::max(n[1], n[3]);
            break;
        case AreaFields::Shape::Circle:
            cx_ = n[0];
            cy_ = n[1];
            r_ = n[2];
            break;
        case AreaFields::Shape::Poly: {
            const QList<QPoint>& p = shape.points();
            if (p.size() < 3)
                break;
            exact_ = true;
            for (const QPoint& c : p)
                exact_ =
                    exact_ && std::abs(qint64(c.x())) < exactRange && std::abs(qint64(c.y())) < exactRange;
            for (qsizetype i = 0; i < p.size(); ++i) {
                QPoint a = p[i];
                QPoint b = p[(i + 1) % p.size()];
                if (a.y() == b.y())
                    continue;  // no row's centre line runs along it
                if (a.y() > b.y())
                    std::swap(a, b);
                edges_.push_back({a.x(), a.y(), b.y(), qint64(b.x()) - a.x(), qint64(b.y()) - a.y()});
            }
            break;
        }
    }
}

void SpanScanner::add(std::vector<PixelSpan>& out, qint64 lo, qint64 hi) const {
    const qint64 x0 = std::max<qint64>(lo, 0);
    const qint64 x1 = std::min<qint64>(hi + 1, width_);
    if (x0 >= x1)
        return;
    if (!out.empty() && out.back().x1 >= x0)
        out.back().x1 = std::max(out.back().x1, int(x1));
    else
        out.push_back({int(x0), int(x1)});
}

void SpanScanner::row(int y, std::vector<PixelSpan>& out) {
    out.clear();
    switch (shape_) {
        case AreaFields::Shape::Rect:
            if (y >= yl_ && y < yh_ && xl_ < xh_)
                add(out, xl_, xh_ - 1);
            return;
        case AreaFields::Shape::Circle: {
            // The centre (2x + 1, 2y + 1) / 2 lies within r of (cx, cy).
            const qint64 dy = 2 * qint64(y) + 1 - 2 * cy_;
            if (dy > 2 * r_ || dy < -2 * r_)
                return;
            const qint64 q = 4 * r_ * r_ - dy * dy;
            if (q < 0)
                return;
            const qint64 s = isqrt(q);
            // |2x + 1 - 2cx| <= s
            add(out, ceilDiv(2 * cx_ - 1 - s, 2), floorDiv(2 * cx_ - 1 + s, 2));
            return;
        }
        case AreaFields::Shape::Poly: {
            cross(y);
            // Along the row, a crossing with a smaller floor lies before one with a
            // larger, and of two with the same floor a whole one before one that is
            // not; two with the same bounds give the same pixels either way round.
            const auto before = [](const Crossing& l, const Crossing& r) {
                return l.right != r.right ? l.right < r.right : l.left < r.left;
            };
            if (crossings_.size() == 2) {
                if (before(crossings_[1], crossings_[0]))
                    std::swap(crossings_[0], crossings_[1]);
            } else {
                std::sort(crossings_.begin(), crossings_.end(), before);
            }
            // Even-odd: inside between the first and second crossing, the third and
            // fourth, and so on; a centre on an edge is inside.
            for (std::size_t i = 0; i + 1 < crossings_.size(); i += 2)
                if (crossings_[i].left <= crossings_[i + 1].right)
                    add(out, crossings_[i].left, crossings_[i + 1].right);
            return;
        }
    }
}

void SpanScanner::cross(int y) {
    // Corners sit on whole rows and centres between them, so no centre line passes
    // through a corner. Where an edge crosses it:
    // t = ((2ax - 1) dy + (y2 - 2ay) dx) / (2 dy).
    const qint64 y2 = 2 * qint64(y) + 1;
    crossings_.clear();
    for (const Edge& e : edges_) {
        if (!(2 * e.ay < y2 && y2 < 2 * e.by))
            continue;
        if (exact_) {
            const qint64 num = (2 * e.ax - 1) * e.dy + (y2 - 2 * e.ay) * e.dx;
            const qint64 den = 2 * e.dy;
            const qint64 right = floorDiv(num, den);
            crossings_.push_back({num - right * den != 0 ? right + 1 : right, right});
        } else {
            const long double t =
                ((2.0L * e.ax - 1) * e.dy + (long double)(y2 - 2 * e.ay) * e.dx) / (2.0L * e.dy);
            crossings_.push_back({qint64(std::ceil(t)), qint64(std::floor(t))});
        }
    }
}

namespace {

// How many rows, from one whose centre line an edge crosses at num / den, the
// bounds of the crossing stay the same, while num moves by step a row (not 0); at
// most max. Bounds off the picture count as at its sides (0 and -1 at the left,
// width and width - 1 at the right), where they give the same pixels on it.
qint64 rowsAlike(qint64 num, qint64 den, qint64 step, qint64 width, qint64 max) {
    const qint64 last = (width - 1) * den;  // a crossing through the last column
    qint64 distance = 0;                    // how far num moves before they change
    if (step > 0) {
        if (num > last)
            return max;
        distance = num < 0 ? -num : num % den == 0 ? 1 : ceilDiv(num, den) * den - num;
    } else {
        if (num < 0)
            return max;
        distance = num > last ? num - last : num % den == 0 ? 1 : num - floorDiv(num, den) * den;
        step = -step;
    }
    return std::min(max, ceilDiv(distance, step));
}

}  // namespace

int SpanScanner::lastOfRun(int y, int limit, std::vector<PixelSpan>& spans) {
    const int last = runEnd(y, limit);
    if (shape_ == AreaFields::Shape::Circle)
        spans = first_;  // made while the run was measured
    else
        row(y, spans);
    return last;
}

int SpanScanner::runEnd(int y, int limit) {
    qint64 end = limit;  // the run ends before end at the latest
    switch (shape_) {
        case AreaFields::Shape::Rect:
            // Rows above, within and below the rectangle.
            for (const qint64 edge : {yl_, yh_})
                if (y < edge)
                    end = std::min(end, edge);
            return int(end - 1);
        case AreaFields::Shape::Circle:
            // Rows above its centre widen downwards, the others narrow; each side
            // keeps the rows of the same pixels together.
            if (y < cy_)
                end = std::min(end, cy_);
            break;
        case AreaFields::Shape::Poly: {
            if (!exact_)
                return y;
            // Up to the next corner the rows cross the same edges, each further
            // along one way, and have the same spans while every crossing keeps
            // its bounds.
            const qint64 y2 = 2 * qint64(y) + 1;
            for (const Edge& e : edges_) {
                for (const qint64 v : {e.ay, e.by})
                    if (v > y)
                        end = std::min(end, v);
                if (2 * e.ay < y2 && y2 < 2 * e.by && e.dx != 0) {
                    const qint64 num = (2 * e.ax - 1) * e.dy + (y2 - 2 * e.ay) * e.dx;
                    end = y + rowsAlike(num, 2 * e.dy, 2 * e.dx, width_, end - y);
                }
            }
            return int(end - 1);
        }
    }
    // A circle's rows: those with the same spans as row y on its side lie together.
    // The row that ended the last run starts this one, its spans already made.
    if (y == otherRow_)
        first_.swap(other_);
    else
        row(y, first_);
    otherRow_ = std::nullopt;
    const auto same = [this](int r) {
        row(r, other_);
        otherRow_ = r;
        return other_ == first_;
    };
    int last = y;  // the last row known to have the spans of row y
    int step = 1;
    while (last + step < end && same(last + step)) {
        last += step;
        step *= 2;
    }
    for (qint64 other = std::min<qint64>(last + step, end); other - last > 1;) {
        const int mid = int(last + (other - last) / 2);
        if (same(mid))
            last = mid;
        else
            other = mid;
    }
    return last;
}

QRect AreaGeometry::pixelBounds() const {
    const Extent e = extentOf(*this);
    // Pixels whose centres lie within [left, right]: left .. right - 1.
    const int x0 = clampInt(e.left);
    const int y0 = clampInt(e.top);
    return QRect(QPoint(x0, y0), QPoint(clampInt(e.right - 1), clampInt(e.bottom - 1)));
}

AreaGeometry AreaGeometry::moved(int dx, int dy, QSize picture) const {
    const Extent e = extentOf(*this);
    const qint64 sx = clampShift(dx, e.left, e.right, picture.width());
    const qint64 sy = clampShift(dy, e.top, e.bottom, picture.height());
    AreaGeometry g = *this;
    switch (shape_) {
        case Shape::Rect:
            g.numbers_ = {numbers_[0] + sx, numbers_[1] + sy, numbers_[2] + sx, numbers_[3] + sy};
            break;
        case Shape::Circle:
            g.numbers_ = {numbers_[0] + sx, numbers_[1] + sy, numbers_[2]};
            break;
        case Shape::Poly:
            for (QPoint& p : g.points_)
                p += QPoint(int(sx), int(sy));
            break;
    }
    return g;
}

QList<QPoint> AreaGeometry::handles() const {
    switch (shape_) {
        case Shape::Rect: {
            const Extent e = extentOf(*this);
            const int l = clampInt(e.left);
            const int t = clampInt(e.top);
            const int r = clampInt(e.right);
            const int b = clampInt(e.bottom);
            const int mx = clampInt((e.left + e.right) / 2);
            const int my = clampInt((e.top + e.bottom) / 2);
            return {{l, t}, {mx, t}, {r, t}, {r, my}, {r, b}, {mx, b}, {l, b}, {l, my}};
        }
        case Shape::Circle:
            return {{clampInt(numbers_[0] + numbers_[2]), clampInt(numbers_[1])}};
        case Shape::Poly:
            return points_;
    }
    return {};
}

namespace {

// The rectangle e with handle h (clockwise from the top-left corner) dragged to c;
// its sides stay at least 2 pixels long.
AreaGeometry rectWithHandleAt(const Extent& e, int h, QPoint c) {
    qint64 l = e.left, t = e.top, r = e.right, b = e.bottom;
    if (h == 0 || h == 6 || h == 7)
        l = std::min<qint64>(c.x(), r - 2);
    if (h == 2 || h == 3 || h == 4)
        r = std::max<qint64>(c.x(), l + 2);
    if (h == 0 || h == 1 || h == 2)
        t = std::min<qint64>(c.y(), b - 2);
    if (h == 4 || h == 5 || h == 6)
        b = std::max<qint64>(c.y(), t + 2);
    return AreaGeometry::rect(l, t, r, b);
}

// The circle around (cx, cy) whose outline passes nearest to p, kept on the picture:
// a radius of at least 1 and at most the room the centre has.
AreaGeometry circleWithRadiusTowards(qint64 cx, qint64 cy, QPoint p, QSize picture) {
    const double distance = std::hypot(double(p.x() - cx), double(p.y() - cy));
    const qint64 room = std::min({cx, cy, qint64(picture.width()) - cx, qint64(picture.height()) - cy});
    const qint64 r = std::clamp<qint64>(qint64(std::llround(distance)), 1, std::max<qint64>(1, room));
    return AreaGeometry::circle(cx, cy, r);
}

}  // namespace

AreaGeometry AreaGeometry::withHandleAt(int h, QPoint p, QSize picture) const {
    const QPoint c = clampToPicture(p, picture);
    switch (shape_) {
        case Shape::Rect: {
            if (h < 0 || h > 7)
                return *this;
            const Extent e = extentOf(*this);
            const AreaGeometry g = rectWithHandleAt(e, h, c);
            if (writable(g))
                return g;
            // The sides left alone lie so far off the picture that the dragged one
            // would leave the rectangle wider or taller than the writer can write:
            // they come to the picture's edges, which keeps the pixels it covers on
            // the picture, and the handle is dragged as on any rectangle there.
            const qint64 w = std::max(0, picture.width());
            const qint64 ht = std::max(0, picture.height());
            return rectWithHandleAt({std::clamp<qint64>(e.left, 0, w), std::clamp<qint64>(e.top, 0, ht),
                                     std::clamp<qint64>(e.right, 0, w), std::clamp<qint64>(e.bottom, 0, ht)},
                                    h, c);
        }
        case Shape::Circle: {
            if (h != 0)
                return *this;
            const AreaGeometry g = circleWithRadiusTowards(numbers_[0], numbers_[1], p, picture);
            if (writable(g))
                return g;
            // A centre so far off the picture that the smallest circle around it
            // cannot be written comes to the picture's edge.
            const QPoint centre =
                clampToPicture(QPoint(clampInt(numbers_[0]), clampInt(numbers_[1])), picture);
            return circleWithRadiusTowards(centre.x(), centre.y(), p, picture);
        }
        case Shape::Poly: {
            if (h < 0 || h >= points_.size())
                return *this;
            AreaGeometry g = *this;
            g.points_[h] = c;
            return g;
        }
    }
    return *this;
}

AreaGeometry AreaGeometry::withPointInserted(int i, QPoint p, QSize picture) const {
    if (shape_ != Shape::Poly || i < 0 || i >= points_.size())
        return *this;
    AreaGeometry g = *this;
    g.points_.insert(i + 1, clampToPicture(p, picture));
    return g;
}

AreaGeometry AreaGeometry::withPointRemoved(int i) const {
    if (shape_ != Shape::Poly || points_.size() <= 3 || i < 0 || i >= points_.size())
        return *this;
    AreaGeometry g = *this;
    g.points_.removeAt(i);
    return g;
}

int AreaGeometry::edgeNear(QPoint p, int tolerance) const {
    if (shape_ != Shape::Poly || points_.size() < 2)
        return -1;
    int best = -1;
    double bestDistance = tolerance;
    for (qsizetype i = 0; i < points_.size(); ++i) {
        const double d = segmentDistance(p, points_[i], points_[(i + 1) % points_.size()]);
        if (d <= bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

AreaFields AreaGeometry::fields(const ParsedArea& area) const {
    AreaFields f;
    f.shape = shape_;
    f.alt = area.alt;
    f.url = area.url;
    f.extra = area.extra;
    switch (shape_) {
        case Shape::Rect:
            f.left = saturated(numbers_[0]);
            f.top = saturated(numbers_[1]);
            f.width = saturated(numbers_[2] - numbers_[0]);
            f.height = saturated(numbers_[3] - numbers_[1]);
            break;
        case Shape::Circle:
            f.left = saturated(numbers_[0] - numbers_[2]);
            f.top = saturated(numbers_[1] - numbers_[2]);
            f.outlineWidth = saturated(2 * numbers_[2]);
            f.width = f.height = f.outlineWidth;
            break;
        case Shape::Poly: {
            QByteArray text;
            for (const QPoint& p : points_) {
                if (!text.isEmpty())
                    text += ',';
                text += QByteArray::number(p.x()) + ',' + QByteArray::number(p.y());
            }
            f.points = text;
            break;
        }
    }
    return f;
}

int firstAreaAt(const QList<std::optional<AreaGeometry>>& shapes, QPoint pixel) {
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const std::optional<AreaGeometry>& shape = shapes[i];
        if (shape && shape->pixelBounds().contains(pixel) && shape->covers(pixel.x(), pixel.y()))
            return int(i);
    }
    return -1;
}

std::optional<AreaGeometry> parseCoordinates(AreaFields::Shape shape, const QString& text, QString* error) {
    auto fail = [error](const QString& message) -> std::optional<AreaGeometry> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QList<qint64> n;
    for (const QString& token : text.split(u',')) {
        bool ok = false;
        const qint64 v = token.size() <= 11 ? token.toLongLong(&ok) : 0;
        if (!ok || QString::number(v) != token)
            return fail(QStringLiteral("\"%1\" is not a whole number as the page writes one: digits, a minus "
                                       "sign in front if negative, numbers separated by single commas.")
                            .arg(token));
        n << v;
    }
    switch (shape) {
        case AreaFields::Shape::Rect:
            if (n.size() != 4)
                return fail(QStringLiteral("A rectangle takes four numbers: left,top,right,bottom."));
            if (!fitsInt32(n[0]) || !fitsInt32(n[1]) || !fitsInt32(n[2] - n[0]) || !fitsInt32(n[3] - n[1]))
                return fail(QStringLiteral("These numbers are too large for a rectangle."));
            return AreaGeometry::rect(n[0], n[1], n[2], n[3]);
        case AreaFields::Shape::Circle:
            if (n.size() != 3 || n[2] < 1)
                return fail(QStringLiteral(
                    "A circle takes three numbers: centre x,centre y,radius, with a radius of at least 1."));
            if (2 * n[2] > int32Max || !fitsInt32(n[0] - n[2]) || !fitsInt32(n[1] - n[2]))
                return fail(QStringLiteral("These numbers are too large for a circle."));
            return AreaGeometry::circle(n[0], n[1], n[2]);
        case AreaFields::Shape::Poly: {
            if (n.size() < 6 || n.size() % 2 != 0)
                return fail(QStringLiteral("A polygon takes three or more x,y pairs."));
            QList<QPoint> points;
            for (qsizetype i = 0; i < n.size(); i += 2) {
                if (!fitsInt32(n[i]) || !fitsInt32(n[i + 1]))
                    return fail(QStringLiteral("These numbers are too large for a polygon."));
                points << QPoint(int(n[i]), int(n[i + 1]));
            }
            return AreaGeometry::poly(points);
        }
    }
    return std::nullopt;
}
