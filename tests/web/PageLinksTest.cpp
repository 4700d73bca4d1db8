/*
 * Follows the links of a web page from the script's JSON answer to AREA lines. read turns the
 * answer into a Report of addresses, texts and rectangles in viewport pixels; oneToOne or
 * stretched maps these onto the 880x440 capture bitmap, halved scales them for the small page, and
 * areaFields prepares one for areaLine. The mapping has to agree with the way the picture itself
 * is captured, or a link would lie beside its image, so most of the cases are worked positions,
 * edges and sizes.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "areas/AreaTag.h"
#include "web/PageLinks.h"

namespace {

using PageLinks::Area;
using PageLinks::Report;

// One link as the page reports it; each rectangle is an array in the order x, y, width, height.
QJsonObject link(const QString& url, const QString& text, const QList<QRectF>& rects) {
    QJsonArray boxes;
    for (const QRectF& r : rects)
        boxes.append(QJsonArray{r.x(), r.y(), r.width(), r.height()});
    return QJsonObject{{"url", url}, {"text", text}, {"rects", boxes}};
}

// The answer reaches read as a QVariant holding JSON text, not as a JSON object. Width and height
// are in the page's own pixels, and ratio tells how large those are.
QVariant answer(double ratio, QSize viewport, const QJsonArray& links) {
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"ratio", ratio},
                                                       {"width", viewport.width()},
                                                       {"height", viewport.height()},
                                                       {"links", links}})
                                 .toJson(QJsonDocument::Compact));
}

// The default viewport is wider than the picture's 880 pixels, so the picture's edge is what cuts
// a link unless a case passes a narrower one.
Report oneLink(QRectF rect, QSizeF viewport = {898, 600}) {
    return Report{{{"http://x/", "X", {rect}}}, viewport};
}

QList<QRect> rects(const QList<Area>& areas) {
    QList<QRect> out;
    for (const Area& a : areas)
        out << a.rect;
    return out;
}

TEST(PageLinksRead, KeepsAddressesAndCollapsedTextsAndLeavesOutScriptLinks) {
    // Only the first and the last of these seven may remain. The script addresses vary in case,
    // and one has a leading space, so a plain comparison of the beginning would let some through.
    const QJsonArray links{
        link("http://example.com/a", "  Two\n\t lines\u00a0 here ", {{10, 20, 30, 40}}),
        link("JavaScript:void(0)", "script", {{0, 0, 50, 50}}),
        link(" javascript:go()", "script", {{0, 0, 50, 50}}),
        link("VBScript:go()", "script", {{0, 0, 50, 50}}),
        link("data:text/html,<script>go()</script>", "script", {{0, 0, 50, 50}}),
        link("", "no address", {{0, 0, 50, 50}}),
        link("file:///tmp/b.html", "", {{1, 2, 3, 4}, {5, 6, 7, 8}}),
    };
    const Report report = PageLinks::read(answer(1, {898, 600}, links), 1);
    ASSERT_EQ(report.links.size(), 2);
    EXPECT_EQ(report.links[0].url, "http://example.com/a");
    // Each run of blanks, line breaks, tabs and no-break spaces becomes one space, and those at
    // the ends go.
    EXPECT_EQ(report.links[0].text, "Two lines here");
    EXPECT_EQ(report.links[0].rects, QList<QRectF>{QRectF(10, 20, 30, 40)});
    // An empty text does not drop a link, and both of its rectangles are kept.
    EXPECT_EQ(report.links[1].rects.size(), 2);
    EXPECT_EQ(report.viewport, QSizeF(898, 600));

    // A zoomed page measures in its own pixels: twice the ratio, twice the size.
    const Report zoomed = PageLinks::read(answer(2, {449, 300}, links), 1);
    EXPECT_EQ(zoomed.viewport, QSizeF(898, 600));
    EXPECT_EQ(zoomed.links[0].rects[0], QRectF(20, 40, 60, 80));
}

TEST(PageLinksRead, AnUnreadableAnswerGivesNoLinks) {
    // In turn no value, text that is not JSON, a number, and JSON whose links entry is not an
    // array.
    for (const QVariant& value : {QVariant(), QVariant(QStringLiteral("not json")), QVariant(42),
                                  QVariant(QStringLiteral("{\"links\":5}"))}) {
        const Report report = PageLinks::read(value, 1);
        EXPECT_TRUE(report.links.isEmpty());
        // The report from such an answer must also pass through the mapping without giving areas.
        EXPECT_TRUE(PageLinks::oneToOne(report, {}).isEmpty());
    }
}

struct MapCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    Report report;
    // Selects the mapping, and with it which of the next two fields is used; the other stays
    // empty.
    enum { OneToOne, Stretched } kind;
    QPoint offset;  // one-to-one
    QSize source;   // stretched
    bool halve;
    QList<QRect> expected;
};

class PageLinksMap : public testing::TestWithParam<MapCase> {};

TEST_P(PageLinksMap, LandsWhereThePixelsDo) {
    const MapCase& c = GetParam();
    QList<Area> areas = c.kind == MapCase::OneToOne ? PageLinks::oneToOne(c.report, c.offset)
                                                    : PageLinks::stretched(c.report, c.source);
    // Halving works on the finished picture rectangle and rounds outwards: edges 101 and 179
    // become 50 and 90, a width of 40. The limit of 4 pixels applies again, so edges 2 and 7
    // become 1 and 4 and the area is dropped.
    if (c.halve)
        areas = PageLinks::halved(areas);
    EXPECT_EQ(rects(areas), c.expected);
}

// Edges are rounded, not widths: in oneToOneRounded the left edge is 1 + 99.6, so 101, and the
// right edge 1 + 177.8, so 179, which leaves a width of 78. Cuts come before the size check:
// cutToTwo runs from 878 to the picture's end at 880 and is dropped. In stretchedUnderScrollBar
// the link is first cut at the source width 1760, giving 1700 to 1760; halved in scale and moved
// by 1 that is 851 to 881, and the picture's edge leaves 29.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageLinksMap,
    testing::Values(
        // Bitmap pixel (x, y) is viewport pixel (x - 1, y - 1).
        MapCase{
            "oneToOne", oneLink({100, 50, 78, 38}), MapCase::OneToOne, {}, {}, false, {{101, 51, 78, 38}}},
        // The browser control lies off the corner of the rectangle read.
        MapCase{"oneToOneOffset",
                oneLink({100, 50, 78, 38}),
                MapCase::OneToOne,
                {2, -1},
                {},
                false,
                {{103, 50, 78, 38}}},
        // Fractional page positions round to the nearest edge.
        MapCase{"oneToOneRounded",
                oneLink({99.6, 50.4, 78.2, 37.9}),
                MapCase::OneToOne,
                {},
                {},
                false,
                {{101, 51, 78, 38}}},
        // Cut at the picture's right edge, and at the viewport when it is narrower.
        MapCase{"clippedToPicture",
                oneLink({860, 10, 80, 20}),
                MapCase::OneToOne,
                {},
                {},
                false,
                {{861, 11, 19, 20}}},
        MapCase{"clippedToViewport",
                oneLink({500, 10, 80, 20}, {540, 600}),
                MapCase::OneToOne,
                {},
                {},
                false,
                {{501, 11, 40, 20}}},
        MapCase{"belowThePicture", oneLink({10, 450, 80, 20}), MapCase::OneToOne, {}, {}, false, {}},
        MapCase{"scrolledAbove", oneLink({10, -30, 80, 20}), MapCase::OneToOne, {}, {}, false, {}},
        // Smaller than 4x4 once in the picture: left out; 4x4 is kept.
        MapCase{"tooNarrow", oneLink({10, 10, 3, 20}), MapCase::OneToOne, {}, {}, false, {}},
        MapCase{"fourByFour", oneLink({10, 10, 4, 4}), MapCase::OneToOne, {}, {}, false, {{11, 11, 4, 4}}},
        MapCase{"cutToTwo", oneLink({877, 10, 20, 20}), MapCase::OneToOne, {}, {}, false, {}},
        // Stretched: 1 + p * 880x440 / source.
        MapCase{"stretchedHalf",
                oneLink({100, 100, 200, 100}, {1800, 900}),
                MapCase::Stretched,
                {},
                {1760, 880},
                false,
                {{51, 51, 100, 50}}},
        MapCase{"stretchedWider",
                oneLink({0, 0, 440, 220}, {460, 240}),
                MapCase::Stretched,
                {},
                {440, 220},
                false,
                {{1, 1, 879, 439}}},
        // What lies under the scroll bars was not read.
        MapCase{"stretchedUnderScrollBar",
                oneLink({1700, 100, 100, 100}, {1800, 900}),
                MapCase::Stretched,
                {},
                {1760, 880},
                false,
                {{851, 51, 29, 50}}},
        MapCase{"stretchedTooSmall",
                oneLink({10, 10, 6, 6}, {1800, 900}),
                MapCase::Stretched,
                {},
                {1760, 880},
                false,
                {}},
        // Halved: every picture pixel the rectangle touched, at half size.
        MapCase{"halved", oneLink({100, 50, 78, 38}), MapCase::OneToOne, {}, {}, true, {{50, 25, 40, 20}}},
        MapCase{"halvedEvenEdges",
                oneLink({99, 49, 80, 40}),
                MapCase::OneToOne,
                {},
                {},
                true,
                {{50, 25, 40, 20}}},
        MapCase{"halvedBelowFour", oneLink({1, 1, 5, 5}), MapCase::OneToOne, {}, {}, true, {}},
        MapCase{"halvedStretched",
                oneLink({100, 100, 200, 100}, {1800, 900}),
                MapCase::Stretched,
                {},
                {1760, 880},
                true,
                {{25, 25, 51, 26}}}),
    [](const testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST(PageLinksMapLink, KeepsEachLineOfAWrappedLinkWithItsAddressAndText) {
    const Report report{{{"http://a/", "First", {{10, 10, 100, 18}}},
                         {"http://b/", "Wrapped link", {{700, 30, 180, 18}, {0, 48, 60, 18}}}},
                        {898, 600}};
    const QList<Area> areas = PageLinks::oneToOne(report, {});
    // One area for each rectangle, in the order of the report. The first line of the wrapped link
    // would end at 701 + 180 = 881, so it loses one pixel at the picture's edge.
    const QList<Area> expected{{"http://a/", "First", {11, 11, 100, 18}},
                               {"http://b/", "Wrapped link", {701, 31, 179, 18}},
                               {"http://b/", "Wrapped link", {1, 49, 60, 18}}};
    EXPECT_EQ(areas, expected);
}

TEST(PageLinksAreaLine, IsTheRectLineOfWriteHtml) {
    const Area area{"http://example.com/?a=1&b=\"2\"", "Say \"hi\"", {101, 51, 78, 38}};
    // COORDS holds left, top, right and bottom, not the size: 101 + 78 = 179 and 51 + 38 = 89.
    // Quotes and ampersands are escaped, since a bare quote would end the attribute.
    EXPECT_EQ(areaLine(PageLinks::areaFields(area)),
              QByteArray("<AREA SHAPE=\"RECT\" ALT=\"Say &quot;hi&quot;\" COORDS=\"101,51,179,89\" "
                         "HREF=\"http://example.com/?a=1&amp;b=&quot;2&quot;\" TARGET=\"_self\" >"));
    // With an empty text the ALT attribute is left out altogether.
    EXPECT_EQ(areaLine(PageLinks::areaFields({"u.html", "", {0, 0, 4, 4}})),
              QByteArray("<AREA SHAPE=\"RECT\" COORDS=\"0,0,4,4\" HREF=\"u.html\" TARGET=\"_self\" >"));
}

}  // namespace
