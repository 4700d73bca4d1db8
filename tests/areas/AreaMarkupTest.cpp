/*
 * Checks how one line of text becomes an area and how an area becomes a line again. Hand-written
 * tags go through readAreaLine, and the result goes through areaFieldsOf and areaLine and is read
 * once more, so reader and writer have to agree. Other tests cover lines that must give no area, a
 * line in the writer's own form that must come back byte for byte, and a small PageDocument
 * searched with findAreaLines. The tests share no state, as each builds its own input.
 */
#include <gtest/gtest.h>

#include "areas/AreaMarkup.h"
#include "areas/AreaParser.h"
#include "areas/AreaTag.h"
#include "document/PageDocument.h"

namespace {

using S = AreaFields::Shape;

// One row of the table: a source line and what reading it must give. A row fills either numbers or
// points, depending on its shape, and leaves the other empty.
struct LineCase {
    const char* name;
    QByteArray line;
    S shape;
    QList<qint64> numbers;  // rectangle and circle
    // Text with the separators tidied: " 1, 1 ,9,1 , 5 ,9 " is expected as 1,1,9,1,5,9.
    QByteArray points;      // polygon
    QString alt;            // as the list shows it
    QString url;
    // Attribute source that has no field of its own, each name with a space before it, ready to be
    // written back. An empty ALT lands here too, since an empty alt field alone could not tell
    // ALT="" from no ALT at all.
    QByteArray extra;
    // True only for SHAPE=DEFAULT. Its four numbers are all 0, so this flag is what tells it from
    // a rectangle given as 0,0,0,0.
    bool wholePicture = false;
};

}  // namespace

// Every form of an AREA tag HTML accepts reads as the area a browser sees in it.
TEST(AreaMarkup, ReadsEveryFormHtmlAccepts) {
    // Expected numbers are the tidied ones, not those typed. Corners 30,40,10,20 become
    // 10,20,30,40, and 1.4,2.6,3,4.5 become 1,3,3,5, so a half goes up. Surplus numbers are
    // dropped: circle 5,6,7,8 keeps 5,6,7, and seven polygon numbers keep three pairs.
    const LineCase cases[] = {
        {"lower case, double quotes",
         R"(<area shape="rect" coords="10,20,30,40" href="a.html" alt="A">)",
         S::Rect,
         {10, 20, 30, 40},
         "",
         "A",
         "a.html",
         ""},
        {"attributes in another order",
         R"(<AREA HREF="a.html" ALT="A" COORDS="10,20,30,40" SHAPE="RECT">)",
         S::Rect,
         {10, 20, 30, 40},
         "",
         "A",
         "a.html",
         ""},
        {"mixed case names and words",
         R"(<Area sHaPe="ReCt" CoOrDs="1,2,3,4" hReF="x">)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "",
         "x",
         ""},
        {"single quotes",
         R"(<area shape='circle' coords='50,50,20' href='b.html' alt='Say "hi"'>)",
         S::Circle,
         {50, 50, 20},
         "",
         "Say \"hi\"",
         "b.html",
         ""},
        {"unquoted values",
         R"(<area shape=poly coords=0,0,10,0,5,8 href=c.html alt=C>)",
         S::Poly,
         {},
         "0,0,10,0,5,8",
         "C",
         "c.html",
         ""},
        {"character references",
         R"(<area coords="1,2,3,4" href="q?a=1&amp;b=2" alt="Caf&eacute; &#x263A; &lt;b&gt; &#38;amp;">)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         QString::fromUtf8("Café ☺ <b> &amp;"),
         "q?a=1&b=2",
         ""},
        {"a control character by reference, which the parser reads raw as U+FFFD",
         R"(<area coords="1,2,3,4" href="x" alt="a&#2;b">)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         QString("a\x02"
                 "b"),
         "x",
         ""},
        {"rectangle synonym",
         R"(<area shape="rectangle" coords="1,2,3,4" href="x">)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "",
         "x",
         ""},
        {"circ", R"(<area shape="circ" coords="5,6,7" href="x">)", S::Circle, {5, 6, 7}, "", "", "x", ""},
        {"polygon synonym",
         R"(<area shape="polygon" coords="1,1,9,1,5,9" href="x">)",
         S::Poly,
         {},
         "1,1,9,1,5,9",
         "",
         "x",
         ""},
        {"no shape is a rectangle",
         R"(<area coords="1,2,3,4" href="x">)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "",
         "x",
         ""},
        {"an unknown shape word is a rectangle",
         R"(<area shape="oval" coords="1,2,3,4" href="x">)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "",
         "x",
         ""},
        {"default covers the picture",
         R"(<area shape="default" href="all.html">)",
         S::Rect,
         {0, 0, 0, 0},
         "",
         "",
         "all.html",
         "",
         true},
        {"spaces between coordinates",
         R"(<area coords="1 2  3	4" href="x">)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "",
         "x",
         ""},
        {"commas and spaces",
         R"(<area shape=poly coords=" 1, 1 ,9,1 , 5 ,9 " href="x">)",
         S::Poly,
         {},
         "1,1,9,1,5,9",
         "",
         "x",
         ""},
        {"corners in either order",
         R"(<area coords="30,40,10,20" href="x">)",
         S::Rect,
         {10, 20, 30, 40},
         "",
         "",
         "x",
         ""},
        {"fractions round to whole pixels",
         R"(<area coords="1.4,2.6,3,4.5" href="x">)",
         S::Rect,
         {1, 3, 3, 5},
         "",
         "",
         "x",
         ""},
        {"numbers beyond what the shape takes",
         R"(<area shape=circle coords="5,6,7,8" href="x">)",
         S::Circle,
         {5, 6, 7},
         "",
         "",
         "x",
         ""},
        {"an odd last polygon number is dropped",
         R"(<area shape=poly coords="1,1,9,1,5,9,7" href="x">)",
         S::Poly,
         {},
         "1,1,9,1,5,9",
         "",
         "x",
         ""},
        {"self-closing", R"(<area coords="1,2,3,4" href="x" />)", S::Rect, {1, 2, 3, 4}, "", "", "x", ""},
        {"end tag, white space and a comment around it",
         "  <area coords=\"1,2,3,4\" href=\"x\"></area> <!-- kept -->\t",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "",
         "x",
         ""},
        {"nohref",
         R"(<area coords="1,2,3,4" nohref alt="Nothing">)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "Nothing",
         "",
         " nohref"},
        {"no href", R"(<area coords="1,2,3,4">)", S::Rect, {1, 2, 3, 4}, "", "", "", ""},
        {"unknown attributes are kept in order, target is the writer's",
         R"(<area title='T "1"' coords="1,2,3,4" target=_blank class=big href="x" data-n=&lt;>)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "",
         "x",
         R"( title="T &quot;1&quot;" class="big" data-n="&lt;")"},
        {"an empty ALT is kept",
         R"(<area coords="1,2,3,4" alt="" href="x">)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "",
         "x",
         R"( alt="")"},
        {"the writer's own form with an extra attribute",
         R"(<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF="x" TARGET="_self" title="t" >)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "",
         "x",
         R"( title="t")"},
    };
    for (const LineCase& c : cases) {
        // Names the row in a failure message, since the checks below are on the same lines for all
        // rows.
        SCOPED_TRACE(c.name);
        const std::optional<ParsedArea> area = readAreaLine(c.line);
        // The optional is dereferenced from here on, so a line that is not read ends the whole
        // test, and the rows after it do not run.
        ASSERT_TRUE(area.has_value());
        EXPECT_EQ(area->shape, c.shape);
        EXPECT_EQ(area->wholePicture, c.wholePicture);
        // Only the field that belongs to the shape is compared; the unused one is not checked.
        if (c.shape == S::Poly)
            EXPECT_EQ(area->points, c.points);
        else
            EXPECT_EQ(area->numbers, c.numbers);
        // The parsed area holds its texts as HTML source, with references still in them, so they
        // are decoded before the comparison: q?a=1&amp;b=2 has to give q?a=1&b=2.
        EXPECT_EQ(decodeHtmlText(area->alt), c.alt);
        EXPECT_EQ(decodeHtmlText(area->url), c.url);
        EXPECT_EQ(area->extra, c.extra);
        // Rewritten by the writer, the line reads back as the same area, and
        // writing that again gives the same bytes.
        const QByteArray written = areaLine(areaFieldsOf(*area));
        // The first rewriting may differ from the source in case, quotes and order, so it is not
        // compared with c.line. What counts is that it can be read.
        const std::optional<ParsedArea> again = readAreaLine(written);
        ASSERT_TRUE(again.has_value()) << written.toStdString();
        // From the second writing on, nothing may change. Otherwise a line would drift a little
        // further each time it is read and saved.
        EXPECT_EQ(areaLine(areaFieldsOf(*again)), written);
        EXPECT_EQ(decodeHtmlText(again->alt), c.alt);
        EXPECT_EQ(decodeHtmlText(again->url), c.url);
    }
}

// Lines that hold no area, or more than one tag, stay unread.
TEST(AreaMarkup, LinesThatAreNoAreaStayUnread) {
    // Some lines fail on their numbers: three for a rectangle, a circle of radius 0, a polygon
    // with two points, a word among them. In the row from -2147483648 to 2147483647 each corner
    // fits 32 bits, but the width, 4294967295, does not fit a signed 32-bit number. Others hold a
    // good tag, but with text or another element beside or around it.
    const QByteArray lines[] = {
        "",
        "   ",
        "<area by hand>",
        R"(<area coords="1,2,3" href="x">)",
        R"(<area shape=circle coords="1,2" href="x">)",
        R"(<area shape=circle coords="1,2,0" href="x">)",
        R"(<area shape=poly coords="1,2,3,4" href="x">)",
        R"(<area coords="1,2,three,4" href="x">)",
        R"(<area coords="1,2,3,99999999999" href="x">)",
        R"(<area coords="-2147483648,0,2147483647,1" href="x">)",
        R"(<area coords="1,2,3,4" href="x"><area coords="5,6,7,8" href="y">)",
        R"(text <area coords="1,2,3,4" href="x">)",
        R"(<area coords="1,2,3,4" href="x"><br>)",
        R"(<a href="x">link</a>)",
        R"(<img src="a.png" usemap="#m">)",
        "</MAP>",
        "<! area tags >",
        R"(<!-- <area coords="1,2,3,4" href="x"> -->)",
        R"(<div><area coords="1,2,3,4" href="x"></div>)",
    };
    for (const QByteArray& line : lines)
        EXPECT_FALSE(readAreaLine(line).has_value()) << line.toStdString();
    // Blanks after a tag are allowed, so only the length can refuse this line: the tag's 32 bytes
    // come on top of maxHtmlAreaLine blanks.
    EXPECT_FALSE(readAreaLine("<area coords=\"1,2,3,4\" href=\"x\">" + QByteArray(maxHtmlAreaLine, ' ')));
}

// The writer's own lines are read exactly as before, and its output for the
// program's areas has not changed.
TEST(AreaMarkup, TheWritersOwnLinesReadAsBefore) {
    // Kept exactly in the writer's form, with its attribute order and the space before the closing
    // bracket, because it is compared byte for byte below.
    const QByteArray own =
        R"(<AREA SHAPE="RECT" ALT="Home" COORDS="100,51,178,89" HREF="page2.html" TARGET="_self" >)";
    const std::optional<ParsedArea> area = readAreaLine(own);
    ASSERT_TRUE(area.has_value());
    // TARGET is the writer's own attribute. If it were also kept as an extra one, it would come
    // out twice when written.
    EXPECT_TRUE(area->extra.isEmpty());
    EXPECT_EQ(areaLine(areaFieldsOf(*area)), own);
}

// Found in the page, hand-written lines are areas among the writer's.
TEST(AreaMarkup, HandWrittenLinesAreListedAsAreas) {
    PageDocument d;
    // Only three of these six lines may become entries: the two areas and the paragraph between
    // them. The MAP tags and the marker line are not listed.
    for (const QByteArray& l :
         {QByteArray("<MAP NAME=\"DOC1\">"), QByteArray("<! area tags >"),
          QByteArray(R"(<area shape=circle coords="5,5,2" href=c>)"), QByteArray("<p>not an area</p>"),
          QByteArray(R"(<AREA SHAPE="RECT" ALT="R" COORDS="1,2,3,4" HREF="r" TARGET="_self" >)"),
          QByteArray("</MAP>")})
        d.append(l);
    const QList<AreaEntry> entries = findAreaLines(d);
    // Stops here on a wrong size, because the lines below index up to entries[2].
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].area->shape, S::Circle);
    // The paragraph is listed as an entry without an area, so code that walks the entries has to
    // test the optional before using it.
    EXPECT_FALSE(entries[1].area.has_value());
    EXPECT_EQ(entries[2].area->shape, S::Rect);
    // The circle has no ALT and counts. The rectangle has one, and the paragraph is no area, so
    // neither adds to the number.
    EXPECT_EQ(countAreasWithoutAlt(d), 1);
}
