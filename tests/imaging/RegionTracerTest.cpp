#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include <QImage>
#include <QLineF>
#include <QPolygonF>

#include "areas/AreaGeometry.h"
#include "imaging/RegionTracer.h"

namespace {

using Outcome = RegionTracer::Outcome;
constexpr double pi = std::numbers::pi;

// A shape made in the test: whether a point lies inside it and how far a point lies
// from its edge, both in picture coordinates (pixel (x, y) covers x..x+1, y..y+1).
struct TrueShape {
    std::function<bool(QPointF)> inside;
    std::function<double(QPointF)> edgeDistance;
};

double segmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

double outlineDistance(QPointF p, const QPolygonF& outline) {
    double best = 1e18;
    for (qsizetype i = 0; i < outline.size(); ++i)
        best = std::min(best, segmentDistance(p, outline[i], outline[(i + 1) % outline.size()]));
    return best;
}

TrueShape polygonShape(const QPolygonF& outline) {
    return {[outline](QPointF p) { return outline.containsPoint(p, Qt::OddEvenFill); },
            [outline](QPointF p) { return outlineDistance(p, outline); }};
}

// A closed curve: inside as the given test says, the distance to its edge measured
// to points along it dense enough to be within a hundredth of a pixel.
TrueShape curveShape(const std::function<QPointF(double)>& at, int samples,
                     const std::function<bool(QPointF)>& inside) {
    QPolygonF outline;
    for (int i = 0; i < samples; ++i)
        outline << at(2 * pi * i / samples);
    return {inside, [outline](QPointF p) { return outlineDistance(p, outline); }};
}

TrueShape star(QPointF c, double outer, double inner) {
    QPolygonF outline;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -pi / 2 + i * pi / 5;
        outline << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return polygonShape(outline);
}

TrueShape disc(QPointF c, double r) {
    return {[=](QPointF p) { return std::hypot(p.x() - c.x(), p.y() - c.y()) < r; },
            [=](QPointF p) { return std::abs(std::hypot(p.x() - c.x(), p.y() - c.y()) - r); }};
}

TrueShape roundedRect(QRectF box, double radius) {
    const auto signedDistance = [=](QPointF p) {
        const QPointF c = box.center();
        const double qx = std::abs(p.x() - c.x()) - (box.width() / 2 - radius);
        const double qy = std::abs(p.y() - c.y()) - (box.height() / 2 - radius);
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
    return {[=](QPointF p) { return signedDistance(p) < 0; },
            [=](QPointF p) { return std::abs(signedDistance(p)); }};
}

// Paints a picture: pixels whose centre lies inside the shape take colourIn, the
// others colourOut; both are functions of the pixel, for gradients and noise.
QImage paint(QSize size, const TrueShape& shape, const std::function<QRgb(int, int)>& colourIn,
             const std::function<QRgb(int, int)>& colourOut) {
    QImage picture(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool in = shape.inside(QPointF(x + 0.5, y + 0.5));
            picture.setPixel(x, y, in ? colourIn(x, y) : colourOut(x, y));
        }
    return picture;
}

std::function<QRgb(int, int)> plain(QRgb colour) {
    return [colour](int, int) { return colour; };
}

struct Overlap {
    double iou = 0;
    qint64 truth = 0;
};

// Intersection over union of the traced polygon's pixels (as a browser finds them)
// and the shape's pixels.
Overlap overlap(const QList<QPoint>& points, const TrueShape& shape, QSize size) {
    const AreaGeometry traced = AreaGeometry::poly(points);
    qint64 both = 0, either = 0, truth = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool t = shape.inside(QPointF(x + 0.5, y + 0.5));
            const bool p = traced.covers(x, y);
            both += t && p;
            either += t || p;
            truth += t;
        }
    return {either ? double(both) / double(either) : 0, truth};
}

double farthestCorner(const QList<QPoint>& points, const TrueShape& shape) {
    double worst = 0;
    for (const QPoint& p : points)
        worst = std::max(worst, shape.edgeDistance(QPointF(p)));
    return worst;
}

// The farthest any point of the polygon's edges lies from the shape's edge.
double farthestEdgePoint(const QList<QPoint>& points, const TrueShape& shape) {
    double worst = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF a = points[i], b = points[(i + 1) % points.size()];
        const int steps = std::max(1, int(QLineF(a, b).length() * 4));
        for (int s = 0; s <= steps; ++s)
            worst = std::max(worst, shape.edgeDistance(a + (b - a) * (double(s) / steps)));
    }
    return worst;
}

struct ShapeCase {
    const char* name;
    QSize size;
    TrueShape shape;
    std::function<QRgb(int, int)> colourIn;
    std::function<QRgb(int, int)> colourOut;
    QPoint click;
};

// A photo-like region: colour drifting across it, every pixel a little off, on a
// background that drifts and varies as well.
ShapeCase noisyGradient() {
    auto noise = std::make_shared<std::mt19937>(7);
    auto jitter = [noise](int base, int spread) {
        std::uniform_int_distribution<int> d(-spread, spread);
        return std::clamp(base + d(*noise), 0, 255);
    };
    const QPointF c(430, 210);
    return {"noisy gradient ellipse",
            {880, 440},
            curveShape([c](double a) { return c + QPointF(260 * std::cos(a), 140 * std::sin(a)); }, 8000,
                       [c](QPointF p) {
                           const double dx = (p.x() - c.x()) / 260, dy = (p.y() - c.y()) / 140;
                           return dx * dx + dy * dy < 1;
                       }),
            [jitter](int x, int y) {
                return qRgb(jitter(120 + 40 * x / 880, 10), jitter(170 - 30 * y / 440, 10), jitter(60, 8));
            },
            [jitter](int x, int y) {
                return qRgb(jitter(40 + 30 * y / 440, 12), jitter(60, 12), jitter(190 + 40 * x / 880, 12));
            },
            c.toPoint()};
}

std::vector<ShapeCase> shapeCases() {
    const QRgb paper = qRgb(245, 240, 230), ink = qRgb(30, 60, 140);
    return {
        {"five-pointed star",
         {440, 220},
         star({220.3, 115.6}, 100, 40),
         plain(ink),
         plain(paper),
         {220, 115}},
        {"disc", {440, 220}, disc({150.4, 100.7}, 72.3), plain(qRgb(200, 30, 30)), plain(paper), {150, 100}},
        {"rounded rectangle",
         {440, 220},
         roundedRect(QRectF(60.0, 40.0, 320.0, 140.0), 26),
         plain(qRgb(20, 150, 60)),
         plain(paper),
         {100, 100}},
        // Its left and bottom sides are the picture's edges.
        {"L touching the edge",
         {440, 220},
         polygonShape(QPolygonF({{0, 30}, {120, 30}, {120, 150}, {260, 150}, {260, 220}, {0, 220}})),
         plain(ink),
         plain(paper),
         {20, 200}},
        noisyGradient(),
    };
}

}  // namespace

// Shapes made in the test and traced with one click: the polygon covers the
// shape's pixels (intersection over union at least 0.97), its corners lie within
// 1.5 px of the shape's edge, and its edges follow the edge closely too. One tracer
// traces them all, and again, as the tool does with its buffers kept.
TEST(RegionTracer, TracesMadeShapesCloseToTheirEdges) {
    const std::vector<ShapeCase> cases = shapeCases();
    std::vector<QImage> pictures;
    for (const ShapeCase& c : cases)
        pictures.push_back(paint(c.size, c.shape, c.colourIn, c.colourOut));
    RegionTracer tracer;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const ShapeCase& c = cases[i];
            SCOPED_TRACE(c.name);
            const RegionTracer::Result r = tracer.trace(pictures[i], c.click);
            ASSERT_EQ(r.outcome, Outcome::Traced);
            EXPECT_GE(r.points.size(), 3);
            EXPECT_LE(r.points.size(), RegionTracer::maxPoints);
            const Overlap o = overlap(r.points, c.shape, c.size);
            EXPECT_EQ(r.pixels, o.truth);
            EXPECT_GE(o.iou, 0.97);
            EXPECT_LE(farthestCorner(r.points, c.shape), 1.5);
            EXPECT_LE(farthestEdgePoint(r.points, c.shape), 1.8);
            EXPECT_EQ(r.epsilon, RegionTracer::startEpsilon);
            for (const QPoint& p : r.points) {
                EXPECT_TRUE(QRect(0, 0, c.size.width() + 1, c.size.height() + 1).contains(p))
                    << p.x() << "," << p.y();
            }
        }
    }
}

// Polygon corners are pixel corners: a rectangle of pixels gives exactly its four
// corners, and a region touching every edge of the picture, with a hole, gives the
// picture's outline (the hole is not part of the outline).
TEST(RegionTracer, FollowsPixelEdgesAndClosesAlongThePictureEdge) {
    RegionTracer tracer;
    QImage block(40, 30, QImage::Format_RGB888);
    block.fill(Qt::white);
    for (int y = 5; y < 17; ++y)
        for (int x = 10; x < 31; ++x)
            block.setPixel(x, y, qRgb(0, 0, 0));
    const RegionTracer::Result r = tracer.trace(block, {12, 7});
    ASSERT_EQ(r.outcome, Outcome::Traced);
    EXPECT_EQ(QPolygon(r.points).boundingRect(), QRect(QPoint(10, 5), QPoint(31, 17)));
    EXPECT_EQ(r.points.size(), 4);

    // Two squares meeting only at a corner are one region: the fill goes diagonally.
    QImage pinched(60, 60, QImage::Format_RGB888);
    pinched.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            pinched.setPixel(10 + x, 10 + y, qRgb(0, 0, 0));
            pinched.setPixel(20 + x, 20 + y, qRgb(0, 0, 0));
        }
    const RegionTracer::Result both = tracer.trace(pinched, {12, 12});
    ASSERT_EQ(both.outcome, Outcome::Traced);
    EXPECT_EQ(both.pixels, 200);
    const AreaGeometry pinchedArea = AreaGeometry::poly(both.points);
    EXPECT_TRUE(pinchedArea.covers(12, 12));
    EXPECT_TRUE(pinchedArea.covers(27, 27));
    EXPECT_FALSE(pinchedArea.covers(27, 12));
    EXPECT_FALSE(pinchedArea.covers(12, 27));

    // A frame 10 pixels wide round a picture of another colour.
    QImage frame(200, 100, QImage::Format_RGB888);
    frame.fill(qRgb(200, 200, 0));
    for (int y = 10; y < 90; ++y)
        for (int x = 10; x < 190; ++x)
            frame.setPixel(x, y, qRgb(0, 0, 200));
    const RegionTracer::Result edge = tracer.trace(frame, {3, 50});
    ASSERT_EQ(edge.outcome, Outcome::Traced);
    EXPECT_EQ(QPolygon(edge.points).boundingRect(), QRect(0, 0, 201, 101));
    EXPECT_EQ(edge.points.size(), 4);
    EXPECT_TRUE(AreaGeometry::poly(edge.points).covers(100, 50));
    // The inner part, traced from inside, is its own rectangle.
    const RegionTracer::Result inner = tracer.trace(frame, {100, 50});
    ASSERT_EQ(inner.outcome, Outcome::Traced);
    EXPECT_EQ(QPolygon(inner.points).boundingRect(), QRect(QPoint(10, 10), QPoint(190, 90)));
}

// A shape whose edge wiggles needs more than 64 corners at the first allowed
// distance: the distance grows until 64 are enough, the corners still lie on the
// shape's edge, and the polygon still covers the shape well.
TEST(RegionTracer, CapsTheCornersAt64) {
    const QPointF c(220, 110);
    const auto radius = [](double a) { return 95 + 4 * std::sin(30 * a); };
    const TrueShape wiggly =
        curveShape([c, radius](double a) { return c + radius(a) * QPointF(std::cos(a), std::sin(a)); }, 40000,
                   [c, radius](QPointF p) {
                       const QPointF d = p - c;
                       return std::hypot(d.x(), d.y()) < radius(std::atan2(d.y(), d.x()));
                   });
    const QImage picture = paint({440, 220}, wiggly, plain(qRgb(0, 0, 0)), plain(qRgb(255, 255, 255)));
    RegionTracer tracer;
    const RegionTracer::Result r = tracer.trace(picture, c.toPoint());
    ASSERT_EQ(r.outcome, Outcome::Traced);
    EXPECT_LE(r.points.size(), RegionTracer::maxPoints);
    // Grown only as far as needed, not to a crude outline.
    EXPECT_GT(r.points.size(), RegionTracer::maxPoints / 2);
    EXPECT_GT(r.epsilon, RegionTracer::startEpsilon);
    EXPECT_LE(farthestCorner(r.points, wiggly), 1.5);
    EXPECT_GE(overlap(r.points, wiggly, picture.size()).iou, 0.9);
}

// What cannot be traced is refused, with the size found; the limits themselves
// (exactly 90% of the picture, exactly 9 pixels) are traced.
TEST(RegionTracer, RefusesAlmostTheWholePictureAndSpecks) {
    struct Case {
        const char* name;
        QSize picture;
        QRect region;  // the pixels of another colour
        QPoint click;
        Outcome outcome;
        qint64 pixels;
    };
    const Case cases[] = {
        {"one colour", {60, 40}, {}, {5, 5}, Outcome::TooLarge, 2400},
        {"91 percent", {100, 10}, {91, 0, 9, 10}, {5, 5}, Outcome::TooLarge, 910},
        {"90 percent", {100, 10}, {90, 0, 10, 10}, {5, 5}, Outcome::Traced, 900},
        {"nine pixels", {30, 30}, {10, 10, 3, 3}, {11, 11}, Outcome::Traced, 9},
        {"eight pixels", {30, 30}, {10, 10, 4, 2}, {11, 11}, Outcome::TooSmall, 8},
        {"one pixel", {30, 30}, {10, 10, 1, 1}, {10, 10}, Outcome::TooSmall, 1},
        {"a line nine pixels long", {30, 30}, {3, 20, 9, 1}, {5, 20}, Outcome::Traced, 9},
        {"left of the picture", {30, 30}, {}, {-1, 3}, Outcome::OutsidePicture, 0},
        {"below the picture", {30, 30}, {}, {3, 30}, Outcome::OutsidePicture, 0},
    };
    RegionTracer tracer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(c.picture, QImage::Format_RGB888);
        picture.fill(qRgb(90, 90, 90));
        for (int y = c.region.top(); y <= c.region.bottom(); ++y)
            for (int x = c.region.left(); x <= c.region.right(); ++x)
                picture.setPixel(x, y, qRgb(250, 250, 250));
        const RegionTracer::Result r = tracer.trace(picture, c.click);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.pixels, c.pixels);
        if (c.outcome == Outcome::Traced) {
            EXPECT_GE(r.points.size(), 3);
            EXPECT_TRUE(RegionTracer::refusalText(r.outcome).isEmpty());
        } else {
            EXPECT_TRUE(r.points.isEmpty());
            EXPECT_FALSE(RegionTracer::refusalText(r.outcome).isEmpty());
        }
    }
    EXPECT_EQ(RegionTracer::refusalText(Outcome::TooLarge),
              "This colour covers almost the whole picture: pick a smaller shape or lower the tolerance.");
    EXPECT_EQ(RegionTracer::refusalText(Outcome::TooSmall),
              "This shape has fewer than 9 pixels: pick a larger shape or raise the tolerance.");
}

// The tolerance (0 to 100) bounds each channel's difference from the clicked
// pixel's colour, out of 255; it does not add up along the way.
TEST(RegionTracer, ToleranceBoundsTheDifferenceFromTheClickedColour) {
    EXPECT_EQ(RegionTracer::channelDifference(0), 0);
    EXPECT_EQ(RegionTracer::channelDifference(24), 61);
    EXPECT_EQ(RegionTracer::channelDifference(100), 255);
    EXPECT_EQ(RegionTracer::channelDifference(-5), 0);
    EXPECT_EQ(RegionTracer::channelDifference(300), 255);

    // Stripes 20 columns wide whose green steps by 20 each.
    QImage stripes(200, 40, QImage::Format_RGB32);  // not the working format: converted
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            stripes.setPixel(x, y, qRgb(100, 20 * (x / 20), 100));
    const struct {
        int tolerance;
        qint64 pixels;
    } cases[] = {{0, 800}, {7, 800}, {8, 3 * 800}, {16, 5 * 800}, {23, 5 * 800}, {24, 7 * 800}};
    RegionTracer tracer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tolerance);
        // The middle stripe (green 100): its neighbours within the tolerance join.
        const RegionTracer::Result r = tracer.trace(stripes, {105, 20}, c.tolerance);
        EXPECT_EQ(r.outcome, Outcome::Traced);
        EXPECT_EQ(r.pixels, c.pixels);
    }
}
