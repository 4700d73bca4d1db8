/*
 * Feeds whole HTML pages to ImageMapImport and checks what comes out: the picture, its areas as
 * lines in the writer's form, the counts of skipped areas and the page's texts. A page that cannot
 * be imported is expected to throw AppError, whose text the tests read. The imported lines are
 * then followed further, into the summary shown to the user and through writeImportedAreas into a
 * PageDocument. The last test feeds oversized and deeply nested input and bounds the time and
 * memory spent on it.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>

#include "areas/AreaMarkup.h"
#include "areas/AreaParser.h"
#include "areas/AreaTag.h"
#include "areas/ImageMapImport.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "support/TempFolder.h"

namespace {

// The folder /pages/site is what relative picture addresses start from, so the expected paths in
// these tests depend on it.
const QString kPage = QStringLiteral("/pages/site/index.html");

// Uses a new importer for each call, so nothing carries over from one page to the next. An
// AppError passes through to the caller.
ImportedPage importOf(const QByteArray& html, const QString& pageFile = kPage) {
    ImageMapImport import;
    return import.read(html, pageFile);
}

// Gives the message of a refused page, or an empty string when the page was imported, so a search
// in the result also fails if there was no refusal.
QString refusal(const QByteArray& html) {
    try {
        importOf(html);
    } catch (const AppError& e) {
        return e.text();
    }
    return QString();
}

// The full size is reserved first, so building inputs of up to 16 MiB from pieces of a few bytes
// does not reallocate on the way.
QByteArray repeated(const QByteArray& piece, qsizetype times) {
    QByteArray out;
    out.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The text for a line that does not parse matches no expected address, so the comparison fails
// with something readable instead of using an empty optional.
QByteArray urlOf(const QByteArray& line) {
    const std::optional<ParsedArea> area = parseAreaLine(line);
    return area ? decodeHtmlText(area->url).toUtf8() : QByteArray("(no area)");
}

}  // namespace

// The picture's map, its areas in page order as the writer writes them, the left-out
// areas counted by reason, and the page-information texts.
TEST(ImageMapImport, TakesThePicturesMapAreasAndPageInformation) {
    // The map has five areas: three are imported, the DEFAULT one and the polygon with only three
    // numbers are skipped. One area sits inside a DIV, so areas nested deeper in the map have to
    // be found too.
    const QByteArray html = R"(<!DOCTYPE html>
<html><head>
<title>
  My   shop
</title>
<META NAME="Author" CONTENT="Ann Smith">
<meta name="description" content="Things to buy">
<meta name="keywords" content="shop, buy">
<meta name="author" content="Not the first">
</head><body>
<img src="pics/shop front.jpg" usemap="#shop" width="400">
<map name="shop">
  <area shape="rect" coords="0,0,100,50" href="a.html" alt="A" title="First">
  <div><area shape=circle coords=200,100,30 href='b.html'></div>
  <area shape="default" href="all.html">
  <area shape="poly" coords="1,2,3" href="bad.html">
  <area shape="poly" coords="10,10 60,10 35,50" nohref alt="Roof">
</map>
</body></html>)";
    const ImportedPage page = importOf(html);
    // The address stays as the page gives it; the path is the same address resolved against the
    // page's folder.
    EXPECT_EQ(page.pictureAddress, QStringLiteral("pics/shop front.jpg"));
    EXPECT_EQ(page.picturePath, QStringLiteral("/pages/site/pics/shop front.jpg"));
    ASSERT_EQ(page.areaLines.size(), 3);
    EXPECT_EQ(
        page.areaLines[0],
        QByteArray(
            R"(<AREA SHAPE="RECT" ALT="A" COORDS="0,0,100,50" HREF="a.html" TARGET="_self" title="First" >)"));
    EXPECT_EQ(page.areaLines[1],
              QByteArray(R"(<AREA SHAPE="CIRCLE" COORDS="200,100,30" HREF="b.html" TARGET="_self" >)"));
    // A polygon's COORDS are written without quotes, so the blanks between the points must have
    // become commas. The area without a link gets an empty HREF and keeps nohref as an extra
    // attribute.
    EXPECT_EQ(
        page.areaLines[2],
        QByteArray(
            R"(<AREA SHAPE="POLY" ALT="Roof" COORDS=10,10,60,10,35,50 HREF="" TARGET="_self" nohref >)"));
    // This area is among the three imported ones and is not counted as skipped.
    EXPECT_EQ(page.withoutLink, 1);
    EXPECT_EQ(page.defaultAreas, 1);
    EXPECT_EQ(page.unreadableAreas, 1);
    // Runs of white space and the line breaks around the title shrink to single blanks or nothing.
    EXPECT_EQ(page.title, QStringLiteral("My shop"));
    // The first author entry wins over the later one, and names match in any case.
    EXPECT_EQ(page.author, QStringLiteral("Ann Smith"));
    EXPECT_EQ(page.description, QStringLiteral("Things to buy"));
    EXPECT_EQ(page.keywords, QStringLiteral("shop, buy"));
    EXPECT_EQ(importSummary(page),
              QStringLiteral("3 areas imported (1 without a link); 2 skipped: a DEFAULT area, an area whose "
                             "coordinates make no shape"));
}

TEST(ImageMapImport, SummaryCountsAsTheUserReadsThem) {
    ImportedPage page;
    // Filled by hand, as only the number of lines matters to the summary, not what they hold.
    page.areaLines = QList<QByteArray>(12, "x");
    page.defaultAreas = 1;
    EXPECT_EQ(importSummary(page), QStringLiteral("12 areas imported; 1 skipped: a DEFAULT area"));
    page.areaLines = {"x"};
    page.defaultAreas = 0;
    EXPECT_EQ(importSummary(page), QStringLiteral("1 area imported"));
    page.areaLines.clear();
    page.defaultAreas = 2;
    page.unreadableAreas = 3;
    // The total is the sum of the reasons, 2 + 3 = 5, and zero takes the plural.
    EXPECT_EQ(importSummary(page),
              QStringLiteral("0 areas imported; 5 skipped: 2 DEFAULT areas, 3 areas whose "
                             "coordinates make no shape"));
}

// The first picture whose USEMAP names a map of the page wins; names match after
// the "#", case-sensitive, against a map's NAME or ID, the first such map in the page.
TEST(ImageMapImport, FindsTheMapAsBrowsersDo) {
    struct Case {
        const char* name;
        QByteArray body;
        QString picture;  // empty: no map found
        QByteArray firstUrl;
    };
    // Both maps have the same coordinates and differ in their link, so the first area's address
    // shows which map was taken.
    const QByteArray mapA = R"(<map name="a"><area coords="1,1,2,2" href="from-a"></map>)";
    const QByteArray mapB = R"(<map id="b"><area coords="1,1,2,2" href="from-b"></map>)";
    // In the row with x#b, only what follows the "#" is the name, so it finds map b although text
    // stands before it. The row with plain a is passed over for lack of a "#".
    const Case cases[] = {
        {"usemap before the map", "<img src=one.png usemap=#a>" + mapA, "one.png", "from-a"},
        {"map before the picture", mapB + "<img src=one.png usemap='#b'>", "one.png", "from-b"},
        {"a usemap naming no map is passed over",
         "<img src=none.png usemap=#zzz><img src=two.png usemap=#a>" + mapA, "two.png", "from-a"},
        {"without # a usemap names nothing",
         "<img src=one.png usemap=a><img src=two.png usemap=x#b>" + mapA + mapB, "two.png", "from-b"},
        {"names are case-sensitive", "<img src=one.png usemap=#A>" + mapA, "", ""},
        {"the first map of a name",
         "<img src=one.png usemap=#a>" +
             QByteArray(R"(<map name="a"><area coords="1,1,2,2" href="first"></map>)") + mapA,
         "one.png", "first"},
        {"id and name alike",
         "<img src=one.png usemap=#a>" +
             QByteArray(R"(<map id="a"><area coords="1,1,2,2" href="by-id"></map>)") + mapA,
         "one.png", "by-id"},
        {"no picture uses the map", mapA, "", ""},
        {"a map inside a template is no map", "<img src=one.png usemap=#a><template>" + mapA + "</template>",
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray html = "<html><body>" + c.body + "</body></html>";
        // An empty picture marks a row where the page has to be refused, so there is no
        // ImportedPage to look at.
        if (c.picture.isEmpty()) {
            EXPECT_TRUE(refusal(html).contains(QStringLiteral("no image map")));
            continue;
        }
        const ImportedPage page = importOf(html);
        EXPECT_EQ(page.pictureAddress, c.picture);
        ASSERT_FALSE(page.areaLines.isEmpty());
        EXPECT_EQ(urlOf(page.areaLines[0]), c.firstUrl);
    }
}

// A picture beside the page, up or down its folders, named by a file: URL or by a
// BASE; a picture on the web has no local file.
TEST(ImageMapImport, PictureAddressesResolveAgainstThePage) {
    struct Case {
        QByteArray head;
        QByteArray src;
        QString path;
    };
    // In the second row, ".." climbs from /pages/site to /pages and %20 turns into a blank, which
    // gives /pages/img/photo one.jpg. Web and data: addresses expect an empty path, as does a
    // plain name under a web BASE.
    const Case cases[] = {
        {"", "photo.jpg", "/pages/site/photo.jpg"},
        {"", " ../img/photo%20one.jpg ", "/pages/img/photo one.jpg"},
        {"", "file:///srv/p.png", "/srv/p.png"},
        {"<base href=\"/other/\">", "p.png", "/other/p.png"},
        {"", "https://example.org/p.png", ""},
        {"", "data:image/png;base64,AAAA", ""},
        {"<base href=\"http://example.org/\">", "p.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src.toStdString());
        // The map is empty on purpose: a map without areas still counts as found, and the page is
        // imported, not refused.
        const ImportedPage page = importOf("<html><head>" + c.head + "</head><body><img src=\"" + c.src +
                                           "\" usemap=#m><map name=m></map></body></html>");
        EXPECT_EQ(page.picturePath, c.path);
        // Only the white space around the address is removed; %20 and ".." stay as written, unlike
        // in the path.
        EXPECT_EQ(page.pictureAddress, QString::fromUtf8(c.src.trimmed()));
        EXPECT_TRUE(page.areaLines.isEmpty());
    }
}

// A page written in another encoding than UTF-8 says so; its texts come out right.
TEST(ImageMapImport, PagesInOtherEncodingsReadAsTheySay) {
    // The bytes e9 and e8 are é and è in windows-1252 but not valid UTF-8 here, so the texts come
    // out right only if the declared charset is used.
    const QByteArray html =
        "<html><head><meta charset=\"windows-1252\"><title>Caf\xe9</title></head><body>"
        "<img src=a.jpg usemap=#m><map name=m><area coords=1,1,5,5 href=x alt=\"Cr\xe8me\">"
        "</map></body></html>";
    const ImportedPage page = importOf(html);
    EXPECT_EQ(page.title, QString::fromUtf8("Café"));
    ASSERT_EQ(page.areaLines.size(), 1);
    // The writer puts è, U+00E8, as the reference &#232; so the line does not depend on the
    // encoding of the page it goes into.
    EXPECT_TRUE(page.areaLines[0].contains("ALT=\"Cr&#232;me\"")) << page.areaLines[0].toStdString();
}

// The areas go below the marker in page order, so the first still wins in a browser.
TEST(ImageMapImport, AreasGoIntoAFreshPageInOrder) {
    TempFolder folder;
    PageDocument document;
    fillFreshDocument(document, folder.programFolder());
    // Taken before the areas are written, to compare the line count afterwards.
    const QList<QByteArray> fresh = document.lines();
    // The three areas overlap, the point 3,3 lying in all of them, so their order decides which
    // link a click follows.
    const ImportedPage page = importOf(
        "<img src=a.jpg usemap=#m><map name=m><area coords=1,1,5,5 href=first>"
        "<area coords=1,1,9,9 href=second><area shape=circle coords=3,3,2 href=third></map>");
    writeImportedAreas(document, page.areaLines);
    const QList<AreaEntry> entries = findAreaLines(document);
    ASSERT_EQ(entries.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries[i].line, page.areaLines[i]);
    // Exactly three lines are added; a marker line that was replaced would show up here.
    EXPECT_EQ(document.count(), fresh.size() + 3);
    EXPECT_EQ(entries[0].lineIndex, document.indexOfContaining(areaMarker) + 1);
}

// An area whose texts, written as references, make a line longer than the page reads
// back as an area is left out and counted; one whose line is a little shorter is
// imported and reads back.
TEST(ImageMapImport, AnAreaTooLongForOneLineOfThePageIsSkippedAndCounted) {
    const QByteArray tooLong = repeated("\xc3\xa9", 30000);  // 180,000 bytes as references
    // Each é becomes the six bytes &#233; so this title takes 60,000 bytes as references.
    const QByteArray fits = repeated("\xc3\xa9", 10000);
    const ImportedPage page = importOf(
        "<meta charset=utf-8><img src=a.jpg usemap=#m><map name=m>"
        "<area coords=1,1,5,5 href=a title=\"" +
        tooLong +
        "\">"
        "<area coords=1,1,9,9 href=b title=\"" +
        fits + "\"></map>");
    EXPECT_EQ(page.tooLongAreas, 1);
    ASSERT_EQ(page.areaLines.size(), 1);
    // Reading the line back shows that it is within the length that readAreaLine accepts.
    const std::optional<ParsedArea> area = readAreaLine(page.areaLines[0]);
    ASSERT_TRUE(area.has_value());
    // The link b belongs to the second area, so the long first one was skipped without ending the
    // import.
    EXPECT_EQ(area->url, "b");
    EXPECT_EQ(importSummary(page),
              QStringLiteral("1 area imported; 1 skipped: an area too long for one line of the page"));
}

// Hostile pages are refused with a message, within time and memory that grow with
// their size only; the bounds are loose enough for a busy machine and a sanitizer
// build, far below what the parser would take unguarded (minutes, gigabytes).
TEST(ImageMapImport, HostilePagesAreRefusedInBoundedTimeAndMemory) {
    QByteArray noise(1 << 20, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(25);
    for (char& c : noise)
        c = char(random.bounded(256));
    const QByteArray areas100k =
        "<img src=a.jpg usemap=#m><map name=m>" +
        repeated(R"(<area shape="rect" coords="1,2,3,4" href="a.html" alt="x">)", 100000) + "</map>";
    // The attribute names are all different, a0 to a99999, because an HTML parser drops repeats of
    // a name and the element would stay small.
    QByteArray manyAttributes = "<img src=a.jpg usemap=#m";
    for (int i = 0; i < 100000; ++i)
        manyAttributes += " a" + QByteArray::number(i);
    manyAttributes += "><map name=m></map>";
    struct Case {
        const char* name;
        QByteArray html;
        // An empty pattern matches any message, so such a row only asks that the page is refused.
        // An alternative such as "levels deep|too long to read" accepts whichever limit is met
        // first.
        QString says;  // a pattern the message matches
    };
    // The first row is one byte over the limit, while the last is exactly 16 MiB, 4 bytes times
    // 4,194,304, so it has to be refused for something other than its size.
    const Case cases[] = {
        {"over 16 MiB", QByteArray((16 << 20) + 1, ' '), "larger than 16 MiB"},
        {"no image map", "<html><body><img src=a.jpg><p>Hello</p></body></html>", "no image map"},
        {"not HTML at all", noise, ""},
        {"a thousand nested elements",
         "<img src=a.jpg usemap=#m><map name=m></map>" + repeated("<div>", 1000), "levels deep"},
        {"a hundred thousand nested elements", repeated("<div>", 100000), "levels deep|too long to read"},
        {"nested formatting elements", repeated("<b>", 50000), "levels deep|too long to read"},
        {"an element with 100,000 attributes", manyAttributes, "too long to read"},
        {"a map of 100,000 areas", areas100k, "100,000 areas"},
        {"16 MiB of elements", repeated("<br>", 4 << 20), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created here and not through importOf, because cost() is asked of the same object after
        // the read has thrown.
        ImageMapImport import;
        QElapsedTimer clock;
        clock.start();
        QString message;
        try {
            import.read(c.html, kPage);
        } catch (const AppError& e) {
            message = e.text();
        }
        // Read before the checks, so that matching the message does not count as import time.
        const qint64 ms = clock.elapsed();
        // Stays empty if the page was imported, so this is the check that a refusal took place.
        EXPECT_FALSE(message.isEmpty());
        EXPECT_TRUE(message.contains(QRegularExpression(c.says))) << message.toStdString();
        EXPECT_LT(ms, 30000);
        // A fixed 64 MiB plus 16 bytes for each byte of input: the 1 MiB of noise may use 80 MiB,
        // the 16 MiB page 320 MiB.
        EXPECT_LE(import.cost().peakBytes, (qint64(64) << 20) + 16 * c.html.size());
    }
}
