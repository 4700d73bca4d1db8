/*
 * Tests the strict reader parseAreaLine, which takes a line only in the exact form areaLine
 * writes, so that rewriting a line it accepted does not alter it. Further tests turn polygon text
 * into corners with polygonPoints and find area lines in a PageDocument by its markers. The last
 * ones push write, replace and delete commands on a QUndoStack and compare the document before and
 * after undo and redo. The document tests share documentOf and the two sample lines, and their
 * line numbers count from zero.
 */
#include <gtest/gtest.h>

#include <QUndoStack>

#include "areas/AreaCommands.h"
#include "areas/AreaParser.h"
#include "areas/AreaTag.h"
#include "document/PageDocument.h"

namespace {

struct ReadCase {
    const char* name;
    QByteArray line;
    AreaFields::Shape shape;
    // 64 bits wide because a right edge may lie just past the 32-bit range, as 2147483648 does in
    // the last row.
    QList<qint64> numbers;  // rectangle and circle
    QByteArray points;      // polygon
    QString alt;            // decoded
    QString url;            // decoded
    // Text as typed (raw bytes, "<", a lone "&"): read as it stands; whether writing
    // it again keeps those bytes is the writer's escaping, not the reader's concern.
    bool textAsTyped = false;
};

}  // namespace

// Every line the writer writes reads back into its parts, and writing those parts
// again gives the same bytes.
TEST(AreaParser, ReadsWhatTheWriterWritesAndWritesItBackUnchanged) {
    using S = AreaFields::Shape;
    // Unlike the tolerant reader, this one keeps corners in the order written: 100,51,70,49 stays
    // a rectangle of negative size. The plain ASCII row writes one character as both x263A and
    // x263a and expects both spellings back, so the text has to stay escaped between reading and
    // writing; decoding and escaping it again could not restore both. In the raw row, references
    // that are unknown, unfinished or name no valid character stay as typed.
    const ReadCase cases[] = {
        {"rectangle",
         R"(<AREA SHAPE="RECT" ALT="Home" COORDS="100,51,178,89" HREF="page2.html" TARGET="_self" >)",
         S::Rect,
         {100, 51, 178, 89},
         "",
         "Home",
         "page2.html"},
        {"circle without ALT",
         R"(<AREA SHAPE="CIRCLE" COORDS="124,75,24" HREF="page2.html" TARGET="_self" >)",
         S::Circle,
         {124, 75, 24},
         "",
         "",
         "page2.html"},
        {"polygon",
         R"(<AREA SHAPE="POLY" ALT="Home" COORDS=10,10,60,10,35,50 HREF="page2.html" TARGET="_self" >)",
         S::Poly,
         {},
         "10,10,60,10,35,50",
         "Home",
         "page2.html"},
        {"polygon with negative points",
         R"(<AREA SHAPE="POLY" COORDS=-10,10,60,-10,35,50 HREF="x" TARGET="_self" >)",
         S::Poly,
         {},
         "-10,10,60,-10,35,50",
         "",
         "x"},
        {"negative size",
         R"(<AREA SHAPE="RECT" ALT="Home" COORDS="100,51,70,49" HREF="h" TARGET="_self" >)",
         S::Rect,
         {100, 51, 70, 49},
         "",
         "Home",
         "h"},
        {"negative position",
         R"(<AREA SHAPE="CIRCLE" COORDS="-5,-12,1" HREF="h" TARGET="_self" >)",
         S::Circle,
         {-5, -12, 1},
         "",
         "",
         "h"},
        {"ALT of one space and empty URL",
         R"(<AREA SHAPE="RECT" ALT=" " COORDS="0,0,1,1" HREF="" TARGET="_self" >)",
         S::Rect,
         {0, 0, 1, 1},
         "",
         " ",
         ""},
        {"double quotes",
         R"(<AREA SHAPE="RECT" ALT="say &quot;hi&quot;" COORDS="100,51,178,89" HREF="a&quot;b.html" TARGET="_self" >)",
         S::Rect,
         {100, 51, 178, 89},
         "",
         "say \"hi\"",
         "a\"b.html"},
        {"escaped as plain ASCII",
         R"(<AREA SHAPE="RECT" ALT="caf&#233; &lt;b&gt; &amp; &#x263A;&#x263a; &apos;" COORDS="1,2,3,4" HREF="a?b=1&amp;c=2" TARGET="_self" >)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         QString::fromUtf8("caf\u00e9 <b> & \u263a\u263a '"),
         "a?b=1&c=2"},
        {"raw bytes and text that is no reference",
         "<AREA SHAPE=\"RECT\" ALT=\"caf\xc3\xa9 <b> & &copy; &#0; &#xD800; &#65 &; &#X41;\" "
         "COORDS=\"1,2,3,4\" "
         "HREF=\"http://\" TARGET=\"_self\" >",
         S::Rect,
         {1, 2, 3, 4},
         "",
         QString::fromUtf8("caf\u00e9 <b> & &copy; &#0; &#xD800; &#65 &; A"),
         "http://",
         true},
        {"marker inside the ALT text",
         R"(<AREA SHAPE="RECT" ALT="<! area tags >" COORDS="1,2,3,4" HREF="x" TARGET="_self" >)",
         S::Rect,
         {1, 2, 3, 4},
         "",
         "<! area tags >",
         "x",
         true},
        {"sum beyond 32 bits",
         R"(<AREA SHAPE="RECT" COORDS="2147483647,51,2147483648,89" HREF="http://" TARGET="_self" >)",
         S::Rect,
         {2147483647, 51, 2147483648, 89},
         "",
         "",
         "http://"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ParsedArea> area = parseAreaLine(c.line);
        ASSERT_TRUE(area.has_value());
        EXPECT_EQ(area->shape, c.shape);
        EXPECT_EQ(area->numbers, c.numbers);
        EXPECT_EQ(area->points.toStdString(), c.points.toStdString());
        EXPECT_EQ(decodeHtmlText(area->alt).toStdString(), c.alt.toStdString());
        EXPECT_EQ(decodeHtmlText(area->url).toStdString(), c.url.toStdString());
        // Rows marked textAsTyped are still checked for what was read; just the comparison of the
        // rewritten bytes is left out.
        if (!c.textAsTyped)
            EXPECT_EQ(areaLine(areaFieldsOf(*area)).toStdString(), c.line.toStdString());
    }
}

// Lines the writer cannot have written are not taken for areas, so they are never
// rewritten.
TEST(AreaParser, LeavesLinesTheWriterCannotWrite) {
    // Many rows are valid HTML that differs from the writer's form in one detail, such as lower
    // case, a missing space before the closing bracket, or quotes around a polygon's COORDS.
    // Accepting 01 or -0 would lose bytes, since a number is written back without them. Limits
    // count too: 2147483648 is too large for a left edge, and the row from -2147483648 to 1 has a
    // width of 2147483649, beyond 32 bits.
    const char* const lines[] = {
        R"(<area shape="rect" coords="1,2,3,4" href="x">)",
        R"(<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF="x" TARGET="_blank" >)",
        R"(<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF="x" TARGET="_self">)",
        R"(<AREA SHAPE="RECT" ALT="" COORDS="1,2,3,4" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="1,2,3" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="01,2,3,4" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="1, 2,3,4" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="+1,2,3,4" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="-0,2,3,4" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS=1,2,3,4 HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="2147483648,2,3,4" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="-2147483648,0,1,0" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="CIRCLE" COORDS="5,5,0" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="CIRCLE" COORDS="5,5,-3" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="DEFAULT" COORDS="1,2,3,4" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF=x TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="1,2,3,4"  HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" ALT="a" b" COORDS="1,2,3,4" HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF="x" TARGET="_self" > )",
        R"(<AREA SHAPE="POLY" TARGET="_self" >)",
        R"(<AREA SHAPE=" HREF="x" TARGET="_self" >)",
        // A polygon's COORDS stand unquoted, so anything but numbers and commas in
        // them would end the value and add attributes or tags of its own.
        R"(<AREA SHAPE="POLY" COORDS=10,10,60,10,35,50, 70,80 HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="POLY" ALT="a" COORDS="1,2 HREF="x" HREF="u.html" TARGET="_self" >)",
        R"(<AREA SHAPE="POLY" COORDS="1,1,50,1,50,50" HREF="x" TARGET="_self" >)",
        R"-(<AREA SHAPE="POLY" COORDS="1,1,50,1,50,50" onmouseover="go()"><script>go()</script><b x=" HREF="x" TARGET="_self" >)-",
        R"(<AREA SHAPE="POLY" COORDS=1,1,50,1,50,50 onclick=go() HREF="x" TARGET="_self" >)",
        R"(<AREA SHAPE="POLY" COORDS= HREF="u" TARGET="_self" >)",
        R"(<AREA SHAPE="POLY" COORDS=1,,2,3,4,5 HREF="u" TARGET="_self" >)",
        R"(<AREA SHAPE="POLY" COORDS=1,2,3,4,5,6, HREF="u" TARGET="_self" >)",
        R"(<AREA SHAPE="POLY" COORDS=1,2,3,4,5,6- HREF="u" TARGET="_self" >)",
        R"(<AREA SHAPE="POLY" COORDS=1,2,3,--4,5,6 HREF="u" TARGET="_self" >)",
        "",
        "<! area tags >",
    };
    for (const char* line : lines)
        EXPECT_FALSE(parseAreaLine(line).has_value()) << line;
}

// The result is all or nothing: text that does not read as complete pairs gives an empty list, not
// the corners before the fault. Callers can therefore take an empty list as a polygon without
// known corners.
TEST(AreaParser, PolygonCornersWhenThePointsReadAsPairs) {
    // Fills a ParsedArea by hand, without parseAreaLine, so that point texts which that reader
    // refuses can be tried as well.
    auto corners = [](const char* points) {
        ParsedArea a;
        a.shape = AreaFields::Shape::Poly;
        a.points = points;
        return polygonPoints(a);
    };
    EXPECT_EQ(corners("10,10,60,10,35,50"), (QList<QPoint>{{10, 10}, {60, 10}, {35, 50}}));
    // Quotes around the list and spaces beside the commas are skipped here, although parseAreaLine
    // accepts neither.
    EXPECT_EQ(corners("\"10, 10,60,10 ,35,50\""), (QList<QPoint>{{10, 10}, {60, 10}, {35, 50}}));
    // The third number has no partner, so even the complete pair 10,10 is not returned.
    // readAreaLine differs: it drops an odd last number and keeps the pairs.
    EXPECT_TRUE(corners("10,10,60").isEmpty());
    EXPECT_TRUE(corners("10,10,a,b").isEmpty());
    EXPECT_TRUE(corners("").isEmpty());
}

namespace {

// Appends the lines in order, so a line's position in the braces is its index in the document. The
// tests below rely on that for their expected indexes.
PageDocument documentOf(std::initializer_list<QByteArray> lines) {
    PageDocument d;
    for (const QByteArray& l : lines)
        d.append(l);
    return d;
}

// Both samples are in the writer's exact form, so either reader takes them. This one has an ALT
// text and is not counted by countAreasWithoutAlt.
const QByteArray kRect = R"(<AREA SHAPE="RECT" ALT="R" COORDS="1,2,3,4" HREF="r" TARGET="_self" >)";
// Has no ALT, which makes it the line that countAreasWithoutAlt finds.
const QByteArray kCircle = R"(<AREA SHAPE="CIRCLE" COORDS="5,5,2" HREF="c" TARGET="_self" >)";

}  // namespace

// The areas are the lines between a marker and "</MAP>"; a line that is no AREA
// line is listed as it stands, empty lines are not.
TEST(AreaLines, FoundBetweenTheMarkerAndTheMapEnd) {
    const PageDocument d = documentOf(
        {"<MAP NAME=\"DOC1\">", "<! area tags >", kCircle, "<area by hand>", kRect, "", "", "</MAP>", kRect});
    const QList<AreaEntry> entries = findAreaLines(d);
    ASSERT_EQ(entries.size(), 3);
    // lineIndex is the position in the whole document, not in the list of areas, so the first
    // entry has index 2.
    EXPECT_EQ(entries[0].lineIndex, 2);
    EXPECT_EQ(entries[0].area->shape, AreaFields::Shape::Circle);
    EXPECT_EQ(entries[1].lineIndex, 3);
    EXPECT_FALSE(entries[1].area.has_value());
    EXPECT_EQ(entries[1].line, QByteArray("<area by hand>"));
    EXPECT_EQ(entries[2].lineIndex, 4);
    // The circle alone is counted; the hand-written line has no ALT either, but it did not read as
    // an area.
    EXPECT_EQ(countAreasWithoutAlt(d), 1);
}

// A marker found in another line (a user's text holding it, a custom template
// without "</MAP>") has only the AREA lines written directly below it.
TEST(AreaLines, WithoutAMapEndOnlyTheLinesWrittenBelowTheMarker) {
    const PageDocument d =
        documentOf({"<meta content=\"<! area tags >\">", kRect, "\">", "<TITLE>", "<! area tags >", kCircle,
                    "", "</MAP>", "<! area tags > again", kRect, "x", kCircle});
    const QList<AreaEntry> entries = findAreaLines(d);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].lineIndex, 1);
    EXPECT_EQ(entries[1].lineIndex, 5);
    EXPECT_EQ(entries[2].lineIndex, 9);
}

// Writing below two markers is one step: undoing it takes both copies away, redoing
// it puts them back, each time to the byte.
TEST(AreaHistory, WritingBelowEveryMarkerUndoesAndRedoesAsOneStep) {
    PageDocument d =
        documentOf({"<meta content=\"<! area tags >\">", "\">", "<! area tags >", kRect, "", "</MAP>"});
    const QByteArray before = d.toBytes();
    int changes = 0;
    // Declared after the document and the counter, so it is destroyed before them. The commands it
    // owns work on both.
    QUndoStack history;
    // push takes ownership of the command and runs its redo at once, so the document has already
    // changed when this line returns.
    history.push(new WriteAreaCommand(d, kCircle, [&] { ++changes; }));
    const QByteArray after = d.toBytes();
    EXPECT_EQ(d.count(), 8);
    EXPECT_EQ(d.line(1), kCircle);
    EXPECT_EQ(d.line(4), kCircle);
    history.undo();
    EXPECT_EQ(d.toBytes(), before);
    history.redo();
    EXPECT_EQ(d.toBytes(), after);
    // One call each for the push, the undo and the redo. Two copies are written per step, but the
    // callback runs once.
    EXPECT_EQ(changes, 3);
}

// A step whose line is no longer where it left it changes nothing and leaves the
// history instead of removing or overwriting another line.
TEST(AreaHistory, AStepWhoseLineMovedAwayChangesNothing) {
    PageDocument d = documentOf({"<! area tags >", kRect, kCircle, "</MAP>"});
    QUndoStack history;
    history.push(new DeleteAreaCommand(d, 1, kRect, [] {}));
    history.push(new ReplaceAreaCommand(d, 1, kCircle, kRect, "edit", [] {}));
    // Changes the line without the history knowing. The replace command left the rectangle here
    // and can no longer find it.
    d.put(1, "changed by hand");
    const QByteArray bytes = d.toBytes();
    history.undo();
    EXPECT_EQ(d.toBytes(), bytes);
    // The replace step is gone from the stack and the delete step remains, so the next undo
    // reaches the delete.
    EXPECT_EQ(history.count(), 1);
    d.put(1, kCircle);
    history.undo();
    EXPECT_EQ(d.lines(), documentOf({"<! area tags >", kRect, kCircle, "</MAP>"}).lines());
}
