/*
 * Checks how an area's fields become one AREA tag and where that tag lands in a page. The helpers
 * rect, circle and poly build fields from one shared outline, so the expected coordinates all
 * derive from the same four numbers. The insertion tests build small documents with documentOf,
 * call insertBelowAreaMarkers and compare the whole line list. The last test compares the
 * insertion with a simple loop on generated documents.
 */
#include <gtest/gtest.h>

#include <limits>

#include "areas/AreaTag.h"
#include "document/PageDocument.h"

namespace {

// The outline has its corner at 100,51 and measures 78 by 38, so a rectangle is written with the
// opposite corner at 100+78=178 and 51+38=89. Changing these numbers changes the expected text in
// most tests of areaLine.
AreaFields rect(QByteArray alt = "Home", QByteArray url = "page2.html") {
    AreaFields a;
    a.shape = AreaFields::Shape::Rect;
    a.left = 100;
    a.top = 51;
    a.width = 78;
    a.height = 38;
    a.alt = alt;
    a.url = url;
    return a;
}

// Keeps the corner 100,51 and varies the width alone, from which the radius is derived. Width 48
// gives radius 24 and the centre 124,75, that is the corner plus the radius on both axes; the
// height of 38 plays no part. ALT is empty by default, which leaves the attribute out of the tag.
AreaFields circle(qint32 outlineWidth, QByteArray alt = "") {
    AreaFields a = rect(alt);
    a.shape = AreaFields::Shape::Circle;
    a.outlineWidth = outlineWidth;
    return a;
}

// The points are written as given and without quotes around COORDS; the outline inherited from
// rect does not show up in the tag.
AreaFields poly(QByteArray points) {
    AreaFields a = rect();
    a.shape = AreaFields::Shape::Poly;
    a.points = points;
    return a;
}

struct LineCase {
    const char* name;
    AreaFields area;
    QByteArray expected;
};

}  // namespace

TEST(AreaLine, MatchesTheFormatForEveryShapeAndText) {
    // A negative size is neither swapped nor clamped: 100-30=70 and 51-2=49 are written as the
    // second corner, although it lies above and to the left of the first.
    AreaFields leftwards = rect();
    leftwards.width = -30;
    leftwards.height = -2;
    AreaFields bigger = rect("", "http://");
    // The largest 32-bit left plus a width of 1 must give 2147483648, so the sum has to be formed
    // in a wider type than the fields have.
    bigger.left = std::numeric_limits<qint32>::max();
    bigger.width = 1;
    const LineCase cases[] = {
        {"rectangle", rect(),
         R"(<AREA SHAPE="RECT" ALT="Home" COORDS="100,51,178,89" HREF="page2.html" TARGET="_self" >)"},
        {"circle without ALT", circle(48),
         R"(<AREA SHAPE="CIRCLE" COORDS="124,75,24" HREF="page2.html" TARGET="_self" >)"},
        {"polygon", poly("10,10,60,10,35,50"),
         R"(<AREA SHAPE="POLY" ALT="Home" COORDS=10,10,60,10,35,50 HREF="page2.html" TARGET="_self" >)"},
        {"polygon points as typed", poly("10,10,60,10,35,50, 70,80"),
         R"(<AREA SHAPE="POLY" ALT="Home" COORDS=10,10,60,10,35,50, 70,80 HREF="page2.html" TARGET="_self" >)"},
        {"empty ALT", rect(""),
         R"(<AREA SHAPE="RECT" COORDS="100,51,178,89" HREF="page2.html" TARGET="_self" >)"},
        {"ALT of one space", rect(" "),
         R"(<AREA SHAPE="RECT" ALT=" " COORDS="100,51,178,89" HREF="page2.html" TARGET="_self" >)"},
        {"negative size", leftwards,
         R"(<AREA SHAPE="RECT" ALT="Home" COORDS="100,51,70,49" HREF="page2.html" TARGET="_self" >)"},
        {"double quotes", rect(R"(say "hi")", R"(a"b.html)"),
         R"(<AREA SHAPE="RECT" ALT="say &quot;hi&quot;" COORDS="100,51,178,89" HREF="a&quot;b.html" TARGET="_self" >)"},
        {"sum beyond 32 bits", bigger,
         R"(<AREA SHAPE="RECT" COORDS="2147483647,51,2147483648,89" HREF="http://" TARGET="_self" >)"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(areaLine(c.area).toStdString(), c.expected.toStdString()) << c.name;
}

// ALT, URL and points arrive as the window hands them on (local 8-bit, UTF-8 here)
// and leave as ASCII page text.
TEST(AreaLine, UserTextIsWrittenAsAsciiPageText) {
    const auto text = [](const char* utf8) { return QString::fromUtf8(utf8).toLocal8Bit(); };
    // The double quote within the points becomes &quot; as in ALT and HREF, while commas and
    // spaces pass through unchanged.
    AreaFields points = poly(text("10,10,60,10,35,50\" onclick=\"x"));
    // Characters beyond ASCII become decimal references by code point, so an emoji yields one
    // reference, &#128512;, and not two surrogate halves. A bare ampersand becomes &amp;, but one
    // that already starts a reference is left alone: "& chips &amp; peas" must not turn into
    // "&amp;amp;".
    const LineCase cases[] = {
        {"accents and emoji", rect(text("Café 😀"), text("http://example.com/menü.html")),
         R"(<AREA SHAPE="RECT" ALT="Caf&#233; &#128512;" COORDS="100,51,178,89" )"
         R"(HREF="http://example.com/men&#252;.html" TARGET="_self" >)"},
        {"ampersands", rect(text("Fish & chips &amp; peas"), text("shop.html?a=1&b=2")),
         R"(<AREA SHAPE="RECT" ALT="Fish &amp; chips &amp; peas" COORDS="100,51,178,89" )"
         R"(HREF="shop.html?a=1&amp;b=2" TARGET="_self" >)"},
        {"angle brackets and quotes", rect(text("<b>\"big\"</b>"), text("x.html\"><script>")),
         R"(<AREA SHAPE="RECT" ALT="&lt;b&gt;&quot;big&quot;&lt;/b&gt;" COORDS="100,51,178,89" )"
         R"(HREF="x.html&quot;&gt;&lt;script&gt;" TARGET="_self" >)"},
        {"references kept", rect(text("&copy; caf&#233;"), text("a&#38;b")),
         R"(<AREA SHAPE="RECT" ALT="&copy; caf&#233;" COORDS="100,51,178,89" HREF="a&#38;b" TARGET="_self" >)"},
        {"points", points,
         R"(<AREA SHAPE="POLY" ALT="Home" COORDS=10,10,60,10,35,50&quot; onclick=&quot;x )"
         R"(HREF="page2.html" TARGET="_self" >)"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(areaLine(c.area).toStdString(), c.expected.toStdString()) << c.name;
}

TEST(AreaLine, CircleRadiusIsHalfTheOutlineWidthRoundedToEven) {
    // Exact halves go to the even neighbour: 45 gives 22.5 and so 22, 47 gives 23.5 and so 24. The
    // result never drops below 1 here, which covers widths 1, 0 and -5.
    const std::pair<qint32, qint32> cases[] = {{48, 24}, {47, 24}, {45, 22}, {7, 4}, {3, 2}, {2, 1},
                                               {1, 1},   {0, 1},   {-5, 1},  {4, 2}, {5, 2}, {101, 50}};
    for (auto [width, radius] : cases) {
        EXPECT_EQ(circleRadius(width), radius) << width;
        const QByteArray r = QByteArray::number(radius);
        // The centre is built from the radius, so a rounding difference would show in all three
        // numbers of COORDS.
        const QByteArray expected = "<AREA SHAPE=\"CIRCLE\" COORDS=\"" + QByteArray::number(100 + radius) +
                                    "," + QByteArray::number(51 + radius) + "," + r +
                                    "\" HREF=\"page2.html\" TARGET=\"_self\" >";
        EXPECT_EQ(areaLine(circle(width)), expected) << width;
    }
    // Half of 2147483647 is 1073741823.5, whose even neighbour is 1073741824. Adding before
    // halving in 32 bits would overflow at this width.
    EXPECT_EQ(circleRadius(std::numeric_limits<qint32>::max()), 1073741824);
}

TEST(AreaLine, OnlyTheThreeOutlineToolsHaveAShape) {
    EXPECT_EQ(areaShapeForTool(1), AreaFields::Shape::Rect);
    EXPECT_EQ(areaShapeForTool(2), AreaFields::Shape::Circle);
    EXPECT_EQ(areaShapeForTool(3), AreaFields::Shape::Poly);
    // Other modes give an empty optional rather than a default shape, so a caller has to test the
    // result before using it.
    for (int mode : {0, 4, 5, 6, 255})
        EXPECT_FALSE(areaShapeForTool(mode).has_value()) << mode;
}

namespace {

PageDocument documentOf(std::initializer_list<const char*> lines) {
    PageDocument d;
    for (const char* l : lines)
        d.append(l);
    return d;
}

// Expected lines pass through a PageDocument too, so whatever append does to a line applies to
// both sides of a comparison.
QList<QByteArray> linesOf(std::initializer_list<const char*> lines) {
    return documentOf(lines).lines();
}

}  // namespace

TEST(AreaInsertion, NewestAreaComesFirstBelowTheMarker) {
    PageDocument d = documentOf({"<MAP NAME=\"DOC1\"> ", "<! area tags >", "</MAP>"});
    // The return value is the number of lines inserted. Both calls insert at index 1, directly
    // below the marker, which pushes "first" down to index 2.
    EXPECT_EQ(insertBelowAreaMarkers(d, "first"), 1);
    EXPECT_EQ(insertBelowAreaMarkers(d, "second"), 1);
    EXPECT_EQ(d.lines(), linesOf({"<MAP NAME=\"DOC1\"> ", "<! area tags >", "second", "first", "</MAP>"}));
}

TEST(AreaInsertion, MarkerAmongOtherTextAndSeveralMarkers) {
    // A marker counts wherever it stands in a line. The first insertion moves the second marker
    // from index 2 to 3, still within the five lines examined, so it gets its own copy.
    PageDocument d = documentOf({"a <! area tags > b", "x", "<! area tags >", "y", "z"});
    EXPECT_EQ(insertBelowAreaMarkers(d, "L"), 2);
    EXPECT_EQ(d.lines(), linesOf({"a <! area tags > b", "L", "x", "<! area tags >", "L", "y", "z"}));
}

TEST(AreaInsertion, NoMarkerWritesNothing) {
    // The text lacks the "s" of "tags", so a near match is not a marker. The empty document must
    // give 0 as well, without any line being added.
    PageDocument d = documentOf({"<MAP>", "<! area tag >", "</MAP>"});
    EXPECT_EQ(insertBelowAreaMarkers(d, "L"), 0);
    EXPECT_EQ(d.lines(), linesOf({"<MAP>", "<! area tag >", "</MAP>"}));
    PageDocument empty;
    EXPECT_EQ(insertBelowAreaMarkers(empty, "L"), 0);
    EXPECT_EQ(empty.count(), 0);
}

// Only as many lines are examined as the document had before the first insertion,
// so after m insertions the last m lines go unexamined.
TEST(AreaInsertion, ExaminesTheOriginalNumberOfLines) {
    // Three lines are examined. After the insertion at index 1 the second marker sits at index 3,
    // past the last examined index 2, and gets no copy.
    PageDocument d = documentOf({"<! area tags >", "x", "<! area tags >"});
    EXPECT_EQ(insertBelowAreaMarkers(d, "L"), 1);
    EXPECT_EQ(d.lines(), linesOf({"<! area tags >", "L", "x", "<! area tags >"}));
}

// An ALT text that itself holds the marker must not make the new line count as a
// marker line and multiply it.
TEST(AreaInsertion, LineHoldingTheMarkerIsInsertedOnce) {
    // The four plain lines after the marker keep the loop running past the new line at index 1, so
    // counting it as a marker would show up as extra lines.
    PageDocument d = documentOf({"<! area tags >", "a", "b", "c", "d"});
    const QByteArray line =
        "<AREA SHAPE=\"RECT\" ALT=\"<! area tags >\" COORDS=\"1,2,3,4\" HREF=\"x\" TARGET=\"_self\" >";
    EXPECT_EQ(insertBelowAreaMarkers(d, line), 1);
    EXPECT_EQ(d.count(), 6);
    EXPECT_EQ(d.line(1), line);
    EXPECT_EQ(d.line(2), QByteArray("a"));
}

// The insertion gives exactly what the plain loop over the first count() lines
// gives, on documents with markers anywhere, adjacent and near the end.
TEST(AreaInsertion, AgreesWithThePlainLoopOverTheLines) {
    auto plainLoop = [](PageDocument& d, const QByteArray& line) {
        // The count is taken once, before inserting. Reading it anew on each pass would extend the
        // loop with the document and examine lines beyond the original number.
        const qsizetype n = d.count();
        qsizetype justInserted = -1;
        for (qsizetype k = 0; k < n; ++k) {
            // Skipping the line just inserted keeps a text that holds the marker from triggering
            // another insertion below itself, and so on down the document.
            if (k != justInserted && d.line(k).contains("<! area tags >")) {
                d.insert(k + 1, line);
                justInserted = k + 1;
            }
        }
    };
    // A fixed start value makes all 300 rounds repeatable, so a failing round number can be run
    // again. The unsigned arithmetic wraps around by definition.
    unsigned state = 99;
    for (int round = 0; round < 300; ++round) {
        PageDocument ours, plain;
        // Documents have 0 to 11 lines, so the empty one is covered too.
        const int lines = round % 12;
        for (int i = 0; i < lines; ++i) {
            state = state * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat after few
            // steps. About one line in three becomes a marker, which makes adjacent markers and
            // markers at the end common.
            const QByteArray text =
                (state >> 16) % 3 == 0 ? "<! area tags >" : "line " + QByteArray::number(i);
            ours.append(text);
            plain.append(text);
        }
        // Three writes go into the same pair of documents. A line holding the marker that one
        // write inserts is an ordinary marker line for the next, so the effects build up.
        for (int write = 0; write < 3; ++write) {
            state = state * 1103515245u + 12345u;
            const QByteArray line = (state >> 16) % 4 == 0 ? "ALT <! area tags >" : "area";
            insertBelowAreaMarkers(ours, line);
            plainLoop(plain, line);
            // Stops at the first difference, since every later write would start from documents
            // that already differ.
            ASSERT_EQ(ours.lines(), plain.lines()) << "round " << round << " write " << write;
        }
    }
}
