#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include <QSet>
#include <QUndoStack>

#include "areas/AreaClipboard.h"
#include "areas/AreaCommands.h"
#include "areas/AreaGeometry.h"
#include "areas/AreaMarkup.h"
#include "areas/AreaParser.h"
#include "areas/AreaTag.h"
#include "areas/HiddenAreas.h"
#include "document/PageDocument.h"

namespace {

using S = AreaFields::Shape;

// Whether a pixel's centre lies in the shape or on its outline, worked out
// directly in doubles (a different way from the row spans under test): a rectangle
// by its corners, a circle by the distance, a polygon by counting the edges a ray to
// the right crosses, with points on an edge counted in.
bool centreInside(const AreaGeometry& g, int x, int y) {
    const double px = x + 0.5;
    const double py = y + 0.5;
    const QList<qint64>& n = g.numbers();
    switch (g.shape()) {
        case S::Rect:
            return px >= std::min(n[0], n[2]) && px <= std::max(n[0], n[2]) && py >= std::min(n[1], n[3]) &&
                   py <= std::max(n[1], n[3]);
        case S::Circle:
            return std::hypot(px - n[0], py - n[1]) <= double(n[2]);
        case S::Poly:
            break;
    }
    const QList<QPoint>& p = g.points();
    if (p.size() < 3)
        return false;
    bool inside = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QPointF a = p[i];
        const QPointF b = p[(i + 1) % p.size()];
        const double cross = (b.x() - a.x()) * (py - a.y()) - (b.y() - a.y()) * (px - a.x());
        if (cross == 0 && px >= std::min(a.x(), b.x()) && px <= std::max(a.x(), b.x()) &&
            py >= std::min(a.y(), b.y()) && py <= std::max(a.y(), b.y()))
            return true;
        if ((a.y() > py) != (b.y() > py)) {
            const double xc = a.x() + (py - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (px < xc)
                inside = !inside;
        }
    }
    return inside;
}

AreaGeometry randomShape(std::mt19937& rng, QSize picture, int maxSize) {
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> x(-10, picture.width() + 10);
    std::uniform_int_distribution<int> y(-10, picture.height() + 10);
    std::uniform_int_distribution<int> size(1, maxSize);
    std::uniform_int_distribution<int> offset(-maxSize, maxSize);
    switch (kind(rng)) {
        case 0: {
            const int x1 = x(rng);
            const int y1 = y(rng);
            // Corners either way round.
            return AreaGeometry::rect(x1, y1, x1 + offset(rng), y1 + offset(rng));
        }
        case 1:
            return AreaGeometry::circle(x(rng), y(rng), size(rng) / 2 + 1);
        default: {
            std::uniform_int_distribution<int> corners(3, 7);
            const QPoint centre(x(rng), y(rng));
            QList<QPoint> points;
            const int n = corners(rng);
            for (int i = 0; i < n; ++i)
                points << centre + QPoint(offset(rng), offset(rng));  // may cross itself
            return AreaGeometry::poly(points);
        }
    }
}

// The hidden areas by a count of every pixel's first area.
QList<int> hiddenByPixels(const QList<std::optional<AreaGeometry>>& shapes, QSize picture) {
    const int n = int(shapes.size());
    QList<int> owned(n, 0);
    QList<bool> any(n, false);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            bool first = true;
            for (int i = 0; i < n; ++i) {
                if (!shapes[i] || !centreInside(*shapes[i], x, y))
                    continue;
                any[i] = true;
                owned[i] += first;
                first = false;
            }
        }
    QList<int> hidden;
    for (int i = 0; i < n; ++i)
        if (any[i] && owned[i] == 0)
            hidden << i;
    return hidden;
}

// Areas as large as the picture or larger, laid over one another: rectangles over
// all of it or all but a row or column, copies of earlier areas, large circles and
// polygons, circles so large that their edges cross the picture nearly straight and
// polygons with slanting edges, a pixel or so from earlier ones, and a few small
// areas.
std::optional<AreaGeometry> layeredShape(std::mt19937& rng, QSize picture,
                                         const QList<std::optional<AreaGeometry>>& before) {
    const int w = picture.width();
    const int h = picture.height();
    std::uniform_int_distribution<int> kind(0, 11);
    std::uniform_int_distribution<int> x(-20, w + 20);
    std::uniform_int_distribution<int> y(-20, h + 20);
    std::uniform_int_distribution<int> coin(0, 1);
    switch (kind(rng)) {
        case 0:
            return AreaGeometry::rect(-coin(rng), -coin(rng), w + coin(rng), h + coin(rng));
        case 1: {
            const int gap = std::uniform_int_distribution<int>(0, std::max(w, h) - 1)(rng);
            return coin(rng) ? AreaGeometry::rect(0, 0, w, std::min(gap, h))
                             : AreaGeometry::rect(0, 0, gap, h);
        }
        case 2:
        case 3:
            if (!before.isEmpty())
                return before[std::uniform_int_distribution<qsizetype>(0, before.size() - 1)(rng)];
            return std::nullopt;
        case 4:
        case 5:
            return AreaGeometry::rect(x(rng), y(rng), x(rng), y(rng));
        case 6:
            return AreaGeometry::circle(x(rng), y(rng), std::uniform_int_distribution<int>(1, w)(rng));
        case 7:
            return randomShape(rng, picture, std::max(w, h));
        case 10:
        case 11: {
            // Its edge on the right, left, bottom or top side of the picture.
            const int r = std::uniform_int_distribution<int>(3 * w, 3 * w + 8)(rng);
            const int edge = std::uniform_int_distribution<int>(0, std::max(w, h) / 8)(rng);
            const int across = std::uniform_int_distribution<int>(-2, 2)(rng);
            switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
                case 4:  // a polygon's right edge slanting a few pixels
                    return AreaGeometry::poly(
                        {{-5, -5}, {w - edge, -5}, {w - edge + 3 * across, h + 5}, {-5 - across, h + 5}});
                case 0:
                    return AreaGeometry::circle(w - edge - r, h / 2 + across, r);
                case 1:
                    return AreaGeometry::circle(edge + r, h / 2 + across, r);
                case 2:
                    return AreaGeometry::circle(w / 2 + across, h - edge - r, r);
                default:
                    return AreaGeometry::circle(w / 2 + across, edge + r, r);
            }
        }
        default:
            return randomShape(rng, picture, 20);
    }
}

QByteArray line(const QByteArray& shape, const QByteArray& coords) {
    return "<AREA SHAPE=\"" + shape + "\" ALT=\"a&amp;b &#233;\" COORDS=" + coords +
           " HREF=\"p.html?x=&quot;1&quot;\" TARGET=\"_self\" >";
}

}  // namespace

// The pixels of every row are exactly those whose centres the shape holds, and the
// pixel box holds them all: rectangles either way round, circles, polygons that cross
// themselves and have 45-degree edges through pixel centres, partly off the picture.
// The rows of a run the scanner finds have the same pixels.
TEST(AreaGeometry, RowSpansAreThePixelsWhoseCentresTheShapeHolds) {
    std::mt19937 rng(22);
    const QSize picture(60, 40);
    QList<AreaGeometry> shapes = {AreaGeometry::poly({{10, 10}, {30, 30}, {10, 30}}),  // diagonal
                                  AreaGeometry::rect(20, 5, 5, 25), AreaGeometry::circle(0, 0, 7),
                                  AreaGeometry::poly({{0, 0}, {50, 30}, {50, 0}, {0, 30}}),
                                  // Long nearly straight edges, some beyond the picture's sides.
                                  AreaGeometry::circle(-170, 20, 200), AreaGeometry::circle(230, 25, 200),
                                  AreaGeometry::poly({{-40, -3}, {58, -3}, {61, 45}, {-45, 44}}),
                                  AreaGeometry::poly({{5, -20}, {59, -18}, {62, 60}, {0, 65}})};
    for (int i = 0; i < 300; ++i)
        shapes << randomShape(rng, picture, 30);
    std::vector<PixelSpan> first;
    std::vector<PixelSpan> other;
    for (const AreaGeometry& g : shapes) {
        const QRect box = g.pixelBounds();
        SpanScanner scanner(g, picture.width());
        for (int y = -12; y < picture.height() + 12; ++y) {
            const int last = scanner.lastOfRun(y, picture.height() + 12, first);
            ASSERT_GE(last, y);
            ASSERT_LT(last, picture.height() + 12);
            ASSERT_TRUE(QList<PixelSpan>(first.begin(), first.end()) == g.spans(y, picture.width()));
            for (int r = y + 1; r <= last; ++r) {
                scanner.row(r, other);
                ASSERT_TRUE(other == first) << "rows " << y << " and " << r;
            }
            QList<bool> row(picture.width(), false);
            for (const PixelSpan& s : g.spans(y, picture.width())) {
                ASSERT_LT(s.x0, s.x1);
                for (int x = s.x0; x < s.x1; ++x)
                    row[x] = true;
            }
            for (int x = 0; x < picture.width(); ++x) {
                ASSERT_EQ(row[x], centreInside(g, x, y)) << "pixel " << x << "," << y;
                ASSERT_EQ(g.covers(x, y), row[x]);
                if (row[x])
                    ASSERT_TRUE(box.contains(x, y));
            }
        }
    }
}

// Against a count of every pixel's first area on random layouts, some with copies of
// earlier areas: an area is hidden exactly when it has pixels on the picture and owns
// none of them, and the areas in front of any area are those that own some of its
// pixels.
TEST(HiddenAreas, MatchAPixelByPixelCountOnRandomLayouts) {
    std::mt19937 rng(7);
    int hiddenSeen = 0;
    for (int layout = 0; layout < 60; ++layout) {
        const QSize picture(70 + layout % 5, 50 + layout % 3);  // widths across word boundaries
        QList<std::optional<AreaGeometry>> shapes;
        std::uniform_int_distribution<int> count(2, 40);
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            if (i % 9 == 4)
                shapes << std::nullopt;  // a line without a shape
            else if (i % 6 == 5)         // a copy of an earlier area's shape
                shapes << shapes[std::uniform_int_distribution<int>(0, i - 1)(rng)];
            else
                shapes << randomShape(rng, picture, layout % 2 ? 12 : 40);
        }
        QList<int> owned(n, 0);
        QList<int> pixels(n, 0);
        QList<QSet<int>> owners(n);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                int first = -1;
                for (int i = 0; i < n; ++i) {
                    if (!shapes[i] || !centreInside(*shapes[i], x, y))
                        continue;
                    ++pixels[i];
                    if (first < 0) {
                        first = i;
                        ++owned[i];
                    } else {
                        owners[i].insert(first);
                    }
                }
            }
        QList<int> expected;
        for (int i = 0; i < n; ++i)
            if (pixels[i] > 0 && owned[i] == 0)
                expected.append(i);
        EXPECT_EQ(findHiddenAreas(shapes, picture), expected) << "layout " << layout;
        for (int i = 0; i < n; ++i) {
            QList<int> by(owners[i].begin(), owners[i].end());
            std::sort(by.begin(), by.end());
            EXPECT_EQ(areasInFront(shapes, picture, i), by) << "layout " << layout << " area " << i;
        }
        hiddenSeen += int(expected.size());
    }
    EXPECT_GT(hiddenSeen, 20);  // the layouts do hide areas
}

// Kept up to date through a run of single changes (moves, resizes, shapes that
// leave the picture or come back, lines that lose their shape, copies of other
// areas and changes of the areas copied), the check agrees with one made anew after
// every change.
TEST(HiddenAreas, TheCheckKeptUpToDateAgreesWithOneMadeAnew) {
    std::mt19937 rng(11);
    const QSize picture(90, 60);
    QList<std::optional<AreaGeometry>> shapes;
    for (int i = 0; i < 40; ++i)
        shapes << randomShape(rng, picture, 30);
    HiddenAreaCheck check;
    check.reset(shapes, picture);
    std::uniform_int_distribution<int> which(0, 39);
    std::uniform_int_distribution<int> step(-15, 15);
    for (int change = 0; change < 400; ++change) {
        const int i = which(rng);
        std::optional<AreaGeometry> next;
        if (change % 17 == 0)
            next = std::nullopt;
        else if (change % 5 == 1)
            next = shapes[which(rng)];  // a copy of an area before or after it, or itself
        else if (change % 3 == 0 || !shapes[i])
            next = randomShape(rng, picture, 30);
        else
            next = shapes[i]->moved(step(rng), step(rng), QSize(1000, 1000));
        shapes[i] = next;
        check.reshape(i, next);
        ASSERT_EQ(check.hidden(), findHiddenAreas(shapes, picture)) << "change " << change;
    }
}

// On pictures of several tiles of the check (64 pixels a side, the last ones cut
// off by the picture's edges), with areas that cover tiles whole, lie over one another
// many times or leave single rows and columns open, the check made anew agrees with
// a count of every pixel's first area, and so does the check kept up to date through
// changes that move ownership across many tiles.
TEST(HiddenAreas, MatchAPixelByPixelCountOnPicturesOfManyTiles) {
    std::mt19937 rng(37);
    const QSize pictures[] = {{64, 64}, {65, 129}, {130, 70}, {200, 150}, {128, 128}, {257, 66}};
    int hiddenSeen = 0;
    for (int layout = 0; layout < 36; ++layout) {
        const QSize picture = pictures[layout % std::size(pictures)];
        QList<std::optional<AreaGeometry>> shapes;
        const int n = std::uniform_int_distribution<int>(3, 30)(rng);
        for (int i = 0; i < n; ++i)
            shapes << layeredShape(rng, picture, shapes);
        const QList<int> expected = hiddenByPixels(shapes, picture);
        ASSERT_EQ(findHiddenAreas(shapes, picture), expected) << "layout " << layout;
        hiddenSeen += int(expected.size());

        HiddenAreaCheck check;
        check.reset(shapes, picture);
        for (int change = 0; change < 12; ++change) {
            const int i = std::uniform_int_distribution<int>(0, n - 1)(rng);
            shapes[i] = layeredShape(rng, picture, shapes);
            check.reshape(i, shapes[i]);
            ASSERT_EQ(check.hidden(), findHiddenAreas(shapes, picture)) << "layout " << layout;
        }
        ASSERT_EQ(check.hidden(), hiddenByPixels(shapes, picture)) << "layout " << layout;
    }
    EXPECT_GT(hiddenSeen, 100);  // the layouts do hide areas
}

// A copy of an earlier circle or polygon is hidden when it has pixels on the picture,
// whatever lies between them, and not when it has none (a polygon whose box reaches
// onto the picture while its pixels do not); when the area copied changes, or the
// copy does, the copy owns pixels again.
TEST(HiddenAreas, ACopyOfAnEarlierShapeIsHiddenWhenItHasPixelsOnThePicture) {
    const QSize picture(100, 100);
    const AreaGeometry circle = AreaGeometry::circle(50, 50, 30);
    const AreaGeometry poly = AreaGeometry::poly({{5, 5}, {90, 10}, {40, 95}});
    const AreaGeometry offPicture = AreaGeometry::poly({{-50, -50}, {10, -50}, {-50, 10}});
    const AreaGeometry strip = AreaGeometry::rect(0, 0, 100, 10);
    const struct {
        QList<std::optional<AreaGeometry>> shapes;
        QList<int> hidden;
    } cases[] = {
        {{circle, circle, circle}, {1, 2}},
        {{circle, strip, circle}, {2}},
        {{poly, std::nullopt, poly, circle, poly}, {2, 4}},
        {{offPicture, offPicture}, {}},
        {{AreaGeometry::circle(-40, -40, 5), AreaGeometry::circle(-40, -40, 5)}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findHiddenAreas(c.shapes, picture), c.hidden);
        EXPECT_EQ(hiddenByPixels(c.shapes, picture), c.hidden);  // the count agrees
    }

    HiddenAreaCheck check;
    check.reset({circle, poly, circle, poly}, picture);
    EXPECT_EQ(check.hidden(), (QList<int>{2, 3}));
    check.reshape(0, circle.moved(20, 0, picture));  // the area copied moves
    EXPECT_EQ(check.hidden(), QList<int>{3});
    check.reshape(3, offPicture);  // the copy leaves the picture
    EXPECT_EQ(check.hidden(), QList<int>{});
    check.reshape(0, circle);  // both back as copies
    check.reshape(3, poly);
    EXPECT_EQ(check.hidden(), (QList<int>{2, 3}));
    check.reshape(1, std::nullopt);  // the polygon copied loses its shape
    EXPECT_EQ(check.hidden(), QList<int>{2});
}

TEST(HiddenAreas, AnAreaOffThePictureOrOnAnEmptyPictureIsNotHidden) {
    const QList<std::optional<AreaGeometry>> shapes = {AreaGeometry::rect(0, 0, 100, 100),
                                                       AreaGeometry::rect(200, 200, 210, 210),
                                                       AreaGeometry::rect(10, 10, 20, 20)};
    EXPECT_EQ(findHiddenAreas(shapes, QSize(100, 100)), QList<int>{2});
    EXPECT_EQ(areasInFront(shapes, QSize(100, 100), 2), QList<int>{0});
    EXPECT_TRUE(findHiddenAreas(shapes, QSize()).isEmpty());
}

// Each gesture's shape, written by the AREA writer; the ALT text and URL keep their
// bytes, references and all.
TEST(AreaGeometry, GesturesKeepShapesOnThePictureAndWriteThroughTheWriter) {
    const QSize picture(440, 220);
    const AreaGeometry rect = AreaGeometry::rect(100, 50, 180, 90);
    const AreaGeometry circle = AreaGeometry::circle(200, 100, 30);
    const AreaGeometry poly = AreaGeometry::poly({{10, 10}, {60, 10}, {35, 50}});
    struct Case {
        const char* name;
        AreaGeometry shape;
        QByteArray word;
        QByteArray coords;
    };
    const Case cases[] = {
        {"move", rect.moved(15, -5, picture), "RECT", "\"115,45,195,85\""},
        {"move stops at the right and bottom edges", rect.moved(1000, 1000, picture), "RECT",
         "\"360,180,440,220\""},
        {"move stops at the left and top edges", rect.moved(-1000, -1000, picture), "RECT", "\"0,0,80,40\""},
        {"top-left corner", rect.withHandleAt(0, {90, 40}, picture), "RECT", "\"90,40,180,90\""},
        {"top edge", rect.withHandleAt(1, {0, 60}, picture), "RECT", "\"100,60,180,90\""},
        {"top-right corner", rect.withHandleAt(2, {200, 45}, picture), "RECT", "\"100,45,200,90\""},
        {"right edge past the picture", rect.withHandleAt(3, {999, 0}, picture), "RECT", "\"100,50,440,90\""},
        {"bottom-right corner", rect.withHandleAt(4, {181, 91}, picture), "RECT", "\"100,50,181,91\""},
        {"bottom edge", rect.withHandleAt(5, {0, 95}, picture), "RECT", "\"100,50,180,95\""},
        {"bottom-left corner", rect.withHandleAt(6, {95, 100}, picture), "RECT", "\"95,50,180,100\""},
        {"left edge dragged past the right stops 2 px short", rect.withHandleAt(7, {300, 0}, picture), "RECT",
         "\"178,50,180,90\""},
        {"a rectangle written right to left is straightened by a handle",
         AreaGeometry::rect(180, 90, 100, 50).withHandleAt(4, {190, 95}, picture), "RECT",
         "\"100,50,190,95\""},
        {"a rectangle written right to left keeps its corners when moved",
         AreaGeometry::rect(180, 90, 100, 50).moved(1, 1, picture), "RECT", "\"181,91,101,51\""},
        {"circle moved", circle.moved(-300, 0, picture), "CIRCLE", "\"30,100,30\""},
        {"circle radius", circle.withHandleAt(0, {240, 103}, picture), "CIRCLE", "\"200,100,40\""},
        {"circle radius kept on the picture", circle.withHandleAt(0, {400, 100}, picture), "CIRCLE",
         "\"200,100,100\""},
        {"circle at least 2 px across", circle.withHandleAt(0, {200, 100}, picture), "CIRCLE",
         "\"200,100,1\""},
        {"polygon moved", poly.moved(5, 5, picture), "POLY", "15,15,65,15,40,55"},
        {"polygon corner", poly.withHandleAt(2, {35, 500}, picture), "POLY", "10,10,60,10,35,220"},
        {"polygon corner inserted", poly.withPointInserted(0, {35, 5}, picture), "POLY",
         "10,10,35,5,60,10,35,50"},
        {"three corners stay", poly.withPointRemoved(1), "POLY", "10,10,60,10,35,50"},
        {"fourth corner removed", poly.withPointInserted(0, {35, 5}, picture).withPointRemoved(1), "POLY",
         "10,10,60,10,35,50"},
    };
    for (const Case& c : cases) {
        const QByteArray before = c.word == "POLY"   ? "1,1,2,2,3,3"
                                  : c.word == "RECT" ? "\"1,1,3,3\""
                                                     : "\"5,5,2\"";
        const ParsedArea area = *parseAreaLine(line(c.word, before));
        EXPECT_EQ(areaLine(c.shape.fields(area)), line(c.word, c.coords)) << c.name;
    }
}

TEST(AreaGeometry, AShapeAlreadyOffThePictureIsNotPushedFurtherOut) {
    const QSize picture(100, 100);
    const AreaGeometry wide = AreaGeometry::rect(-20, 10, 50, 20);
    EXPECT_EQ(wide.moved(-5, 0, picture), wide);
    EXPECT_EQ(wide.moved(5, 0, picture), AreaGeometry::rect(-15, 10, 55, 20));
    const AreaGeometry huge = AreaGeometry::rect(-20, -20, 200, 200);
    EXPECT_EQ(huge.moved(7, -7, picture), huge);
}

// Areas read with coordinates far beyond the picture, up to what the writer can write,
// reshaped, nudged and duplicated (moved 10 pixels): no written number wraps around.
// Where the dragged side would leave a rectangle too wide or tall to write, and where
// a circle's centre is too far off for the smallest circle around it, the far values
// come to the picture's edges; other gestures keep them.
TEST(AreaGeometry, HugeCoordinatesNeverWrapAround) {
    const QSize picture(440, 220);
    using Gesture = std::function<AreaGeometry(const AreaGeometry&)>;
    auto handle = [picture](int h, QPoint p) -> Gesture {
        return [=](const AreaGeometry& g) { return g.withHandleAt(h, p, picture); };
    };
    auto move = [picture](int dx, int dy) -> Gesture {
        return [=](const AreaGeometry& g) { return g.moved(dx, dy, picture); };
    };
    struct Case {
        const char* name;
        QByteArray word;
        QByteArray coords;
        Gesture gesture;
        QByteArray written;
    };
    const QByteArray wide = "\"10,10,2147483657,50\"";
    // Written right to left: its left side lies below the 32-bit range.
    const QByteArray backwards = "\"-1,10,-2147483649,50\"";
    const QByteArray farCircle = "\"2147483747,50,200\"";
    const Case cases[] = {
        {"top-left corner", "RECT", wide, handle(0, {5, 5}), "\"5,5,440,50\""},
        {"left edge", "RECT", wide, handle(7, {5, 30}), "\"5,10,440,50\""},
        {"bottom-left corner", "RECT", wide, handle(6, {5, 60}), "\"5,10,440,60\""},
        {"top edge: still writable", "RECT", wide, handle(1, {100, 5}), "\"10,5,2147483657,50\""},
        {"right edge", "RECT", wide, handle(3, {300, 30}), "\"10,10,300,50\""},
        {"nudged left", "RECT", wide, move(-1, 0), "\"9,10,2147483656,50\""},
        {"nudged right: not pushed further out", "RECT", wide, move(10, 0), "\"10,10,2147483657,50\""},
        {"duplicated", "RECT", wide, move(10, 10), "\"10,20,2147483657,60\""},
        {"backwards, top edge", "RECT", backwards, handle(1, {100, 5}), "\"0,5,0,50\""},
        {"backwards, nudged right", "RECT", backwards, move(1, 0), "\"0,10,-2147483648,50\""},
        {"far circle's radius", "CIRCLE", farCircle, handle(0, {430, 50}), "\"440,50,1\""},
        {"far circle moved", "CIRCLE", farCircle, move(-5, 10), "\"2147483742,50,200\""},
        {"far circle below", "CIRCLE", "\"50,2147483747,200\"", handle(0, {60, 200}), "\"50,220,1\""},
        {"polygon corner", "POLY", "-2147483648,0,2147483647,0,0,100", handle(0, {5, 5}),
         "5,5,2147483647,0,0,100"},
    };
    for (const Case& c : cases) {
        const ParsedArea area = *parseAreaLine(line(c.word, c.coords));
        const QByteArray written = areaLine(c.gesture(*AreaGeometry::of(area)).fields(area));
        EXPECT_EQ(written.toStdString(), line(c.word, c.written).toStdString()) << c.name;
        EXPECT_TRUE(parseAreaLine(written).has_value()) << c.name;
    }
    // A shape no gesture makes is written at the writer's limits rather than wrapped.
    const ParsedArea area = *parseAreaLine(line("RECT", "\"1,1,3,3\""));
    EXPECT_EQ(areaLine(AreaGeometry::rect(0, 0, 3000000000, 10).fields(area)),
              line("RECT", "\"0,0,2147483647,10\""));
}

TEST(AreaGeometry, PolygonEdgesAndHandles) {
    const AreaGeometry poly = AreaGeometry::poly({{10, 10}, {60, 10}, {35, 50}});
    EXPECT_EQ(poly.edgeNear({35, 12}, 4), 0);
    EXPECT_EQ(poly.edgeNear({21, 31}, 4), 2);
    EXPECT_EQ(poly.edgeNear({35, 30}, 4), -1);
    EXPECT_EQ(
        AreaGeometry::rect(10, 20, 30, 40).handles(),
        (QList<QPoint>{{10, 20}, {20, 20}, {30, 20}, {30, 30}, {30, 40}, {20, 40}, {10, 40}, {10, 30}}));
    EXPECT_EQ(AreaGeometry::circle(50, 60, 7).handles(), (QList<QPoint>{{57, 60}}));
}

// The Coordinates cell takes numbers in the writer's form only.
TEST(AreaGeometry, CoordinatesAreCheckedLikeTheWritersNumbers) {
    struct Case {
        S shape;
        QString text;
        bool ok;
    };
    const Case cases[] = {
        {S::Rect, "1,2,30,40", true},
        {S::Rect, "-5,2,30,40", true},
        {S::Rect, "1,2,30", false},
        {S::Rect, "1,2,30,40,5", false},
        {S::Rect, "1, 2,30,40", false},
        {S::Rect, "01,2,30,40", false},
        {S::Rect, "+1,2,30,40", false},
        {S::Rect, "1,2,,40", false},
        {S::Rect, "a,2,30,40", false},
        {S::Rect, "0,0,3000000000,4", false},
        {S::Circle, "10,10,5", true},
        {S::Circle, "10,10,0", false},
        {S::Circle, "10,10,-5", false},
        {S::Circle, "10,10", false},
        {S::Poly, "1,2,3,4,5,6", true},
        {S::Poly, "1,2,3,4", false},
        {S::Poly, "1,2,3,4,5,6,7", false},
        {S::Poly, "1,2,3,4,5,99999999999", false},
        {S::Poly, "", false},
    };
    for (const Case& c : cases) {
        QString error;
        const std::optional<AreaGeometry> g = parseCoordinates(c.shape, c.text, &error);
        EXPECT_EQ(g.has_value(), c.ok) << c.text.toStdString();
        EXPECT_EQ(error.isEmpty(), c.ok) << c.text.toStdString();
    }
    EXPECT_EQ(*parseCoordinates(S::Poly, "1,2,3,4,5,6", nullptr),
              AreaGeometry::poly({{1, 2}, {3, 4}, {5, 6}}));
}

// The writer's own lines go to the clipboard and come back byte for byte; tags in
// other spellings are written anew; everything else is left out.
TEST(AreaClipboard, LinesRoundTripAndOtherSpellingsAreWrittenAnew) {
    const QByteArray rect =
        R"(<AREA SHAPE="RECT" ALT="caf&#233;" COORDS="1,2,30,40" HREF="a.html" TARGET="_self" >)";
    const QByteArray poly = R"(<AREA SHAPE="POLY" COORDS=1,2,30,4,5,60 HREF="b.html" TARGET="_self" >)";
    EXPECT_EQ(areaLinesFromClipboard(areaClipboardText({rect, poly})), (QList<QByteArray>{rect, poly}));

    const QString other = QStringLiteral(
        "<map name=\"m\">\r\n"
        "  <area shape='circle' coords='50, 60, 7' href='c.html' alt='say \"hi\"'>\r\n"
        "  <area href=d.html coords=\"1 2 3 4\">  <area shape=\"polygon\" coords=\"1,2,3,4,5,6\" "
        "href=\"e.html\">\n"
        "  <area shape=\"rect\" coords=\"1,2,3\" href=\"bad.html\">\n"
        "  <area shape=\"default\" href=\"bad.html\">\n"
        "</map>\nsome text");
    EXPECT_EQ(
        areaLinesFromClipboard(other),
        (QList<QByteArray>{
            R"(<AREA SHAPE="CIRCLE" ALT="say &quot;hi&quot;" COORDS="50,60,7" HREF="c.html" TARGET="_self" >)",
            R"(<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF="d.html" TARGET="_self" >)",
            R"(<AREA SHAPE="POLY" COORDS=1,2,3,4,5,6 HREF="e.html" TARGET="_self" >)"}));
    EXPECT_TRUE(areaLinesFromClipboard("nothing here").isEmpty());

    // An area whose texts, written as references, make a line longer than the page
    // reads back as an area is left out; one whose line is a little shorter comes in.
    const QList<QByteArray> pasted = areaLinesFromClipboard(
        "<area coords=1,2,3,4 href=a.html title=\"" + QString(30000, QChar(0xE9)) +
        "\"><area coords=5,6,7,8 href=b.html title=\"" + QString(10000, QChar(0xE9)) + "\">");
    ASSERT_EQ(pasted.size(), 1);
    const std::optional<ParsedArea> area = readAreaLine(pasted[0]);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->url, "b.html");
}

// Moving a line and inserting lines are undone and redone byte for byte, and a step
// whose lines have changed under it gives up rather than damage the page.
TEST(AreaCommands, MoveAndInsertUndoAndRedoByteForByte) {
    PageDocument doc;
    for (const char* l : {"<! area tags >", "A", "B", "C", "</MAP>"})
        doc.append(l);
    const QByteArray start = doc.toBytes();
    QUndoStack stack;
    QList<qsizetype> focus;
    auto* move = new MoveAreaLineCommand(doc, 3, 1, "C", "Bring to Front", [] {});
    move->setFocus([&focus](qsizetype l) { focus << l; });
    stack.push(move);
    EXPECT_EQ(doc.lines(), (QList<QByteArray>{"<! area tags >", "C", "A", "B", "</MAP>"}));
    stack.push(new InsertAreaLinesCommand(doc, 1, {"X", "Y"}, "Paste", [] {}));
    EXPECT_EQ(doc.lines(), (QList<QByteArray>{"<! area tags >", "X", "Y", "C", "A", "B", "</MAP>"}));
    stack.undo();
    stack.undo();
    EXPECT_EQ(doc.toBytes(), start);
    EXPECT_EQ(focus, (QList<qsizetype>{1, 3}));
    stack.redo();
    stack.redo();
    EXPECT_EQ(doc.lines(), (QList<QByteArray>{"<! area tags >", "X", "Y", "C", "A", "B", "</MAP>"}));

    // The page changed under the steps: undoing leaves it alone.
    doc.put(1, "changed");
    const QByteArray changed = doc.toBytes();
    stack.undo();
    EXPECT_EQ(doc.toBytes(), changed);
}
