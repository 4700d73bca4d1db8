#include <gtest/gtest.h>
#include <gumbo.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "areas/AreaChecks.h"
#include "areas/AreaTag.h"
#include "areas/PublishedAreas.h"
#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"
#include "document/SmallScreenFit.h"

namespace {

// Builds an area line in the writer's form. An empty alt leaves the ALT attribute out altogether
// rather than writing ALT="". The texts go in unescaped, so a caller passes references such as
// &amp; already written.
QByteArray rect(const char* coords, const char* href, const char* alt = "A") {
    QByteArray line = R"(<AREA SHAPE="RECT")";
    if (*alt)
        line += QByteArray(" ALT=\"") + alt + '"';
    return line + " COORDS=\"" + coords + "\" HREF=\"" + href + R"(" TARGET="_self" >)";
}

// The areas keep the order given, and that order matters: the first lies in front, so a later copy
// is the one reported as hidden.
PageDocument mapOf(const QList<QByteArray>& areas) {
    PageDocument doc;
    doc.setLines(QList<QByteArray>{"<MAP NAME=\"DOC1\">", "<! area tags >"} + areas +
                 QList<QByteArray>{"</MAP>"});
    return doc;
}

struct ChecksCase {
    const char* name;
    QList<QByteArray> areas;
    // The size before any shrinking; the small-screen cases work from its width.
    QSize picture;
    bool fit;
    QStringList expected;  // the Checks column, row by row
};

// Each test gets a fresh folder holding two empty files, so a link to another name counts as
// missing. The space in "my page.html" makes a link to it need percent-encoding.
class AreaChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // folder that could not be made.
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"present.html", "my page.html"}) {
            QFile f(folder.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QTemporaryDir folder;
};

TEST_F(AreaChecksTest, TableOfMaps) {
    const QSize page(440, 220);
    const ChecksCase cases[] = {
        {"large area linking elsewhere", {rect("0,0,100,100", "https://example.com/")}, page, false, {""}},
        {"tiny area", {rect("10,10,30,50", "mailto:a@b.c")}, page, false, {"Smaller than 24x24 px"}},
        {"tiny circle",
         {R"(<AREA SHAPE="CIRCLE" ALT="c" COORDS="50,50,11" HREF="#top" TARGET="_self" >)"},
         page,
         false,
         {"Smaller than 24x24 px"}},
        {"missing local file", {rect("0,0,100,100", "missing.html")}, page, false, {"Link target missing"}},
        {"missing file in a folder",
         {rect("0,0,100,100", "sub/present.html?x=1")},
         page,
         false,
         {"Link target missing"}},
        {"present file, with query and fragment",
         {rect("0,0,100,100", "present.html"), rect("100,0,200,100", "present.html?a=1#part"),
          rect("200,0,300,100", "my%20page.html")},
         page,
         false,
         {"", "", ""}},
        {"mailto, #top, other site, site root",
         {rect("0,0,50,50", "mailto:me@example.com"), rect("50,0,100,50", "#top"),
          rect("100,0,150,50", "//example.com/x.html"), rect("150,0,200,50", "/x.html")},
         page,
         false,
         {"", "", "", ""}},
        {"duplicate",
         {rect("0,0,100,100", "present.html"), rect("100,100,0,0", "present.html"),
          rect("0,0,100,100", "present.html")},
         page,
         false,
         {"", "Hidden by areas in front; Same as area 1", "Hidden by areas in front; Same as area 1"}},
        {"no ALT text", {rect("0,0,100,100", "present.html", "")}, page, false, {"No ALT text"}},
        {"fit: fine at 440, small on a 320-px screen",
         {rect("0,0,60,60", "present.html")},
         QSize(880, 440),
         true,
         {"Smaller than 24x24 px"}},
        {"no fit: the same area is fine", {rect("0,0,60,60", "present.html")}, QSize(880, 440), false, {""}},
        {"fit: a picture narrower than the screen is not shrunk",
         {rect("0,0,30,30", "present.html")},
         QSize(300, 200),
         true,
         {""}},
        // An empty HREF (a pasted script link becomes one) leads only back to the
        // page; an area marked NOHREF leads nowhere on purpose.
        {"empty link", {rect("0,0,100,100", "")}, page, false, {"No link"}},
        {"link of spaces", {rect("0,0,100,100", "  ")}, page, false, {"No link"}},
        {"empty link without ALT text", {rect("0,0,100,100", "", "")}, page, false, {"No link; No ALT text"}},
        {"nohref",
         {R"(<AREA SHAPE="RECT" ALT="A" COORDS="0,0,100,100" HREF="" TARGET="_self" nohref >)",
          R"(<area shape="rect" coords="0,100,100,200" nohref alt="B">)"},
         page,
         false,
         {"", ""}},
        {"hand-written area without href",
         {R"(<area coords="0,0,100,100" alt="C">)"},
         page,
         false,
         {"No link"}},
    };
    for (const ChecksCase& c : cases) {
        AreaChecks checks({c.picture, c.fit, folder.path()});
        checks.run(mapOf(c.areas));
        QStringList got;
        for (int row = 0; row < c.areas.size(); ++row)
            got << checks.columnText(row);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// The file a/b.html does not exist, yet its row still gets the advice to use a relative address.
// That advice keeps the percent-encoding and the fragment.
TEST_F(AreaChecksTest, LocalAddressNamesTheRelativeAddress) {
    const QString page = QUrl::fromLocalFile(folder.filePath("my page.html")).toString(QUrl::FullyEncoded);
    const QString nested = QUrl::fromLocalFile(folder.filePath("a/b.html")).toString() + "#x";
    AreaChecks checks({QSize(440, 220), false, folder.path()});
    // The QByteArray temporaries live until the end of this statement, and rect copies their
    // bytes, so passing them as plain pointers holds.
    checks.run(mapOf({rect("0,0,100,100", page.toLatin1()), rect("100,0,200,100", nested.toUtf8())}));
    EXPECT_EQ(checks.columnText(0), "Address on this computer only");
    EXPECT_TRUE(checks.reasons(0).contains("relative address my%20page.html instead"))
        << checks.reasons(0).toStdString();
    EXPECT_TRUE(checks.reasons(1).contains("relative address a/b.html#x instead"))
        << checks.reasons(1).toStdString();
}

// The same link with a folder given is reported as "Link target missing" in the table above.
TEST_F(AreaChecksTest, WithoutAFolderLinkTargetsAreNotLookedFor) {
    AreaChecks checks({QSize(440, 220), false, QString()});
    checks.run(mapOf({rect("0,0,100,100", "missing.html")}));
    EXPECT_EQ(checks.columnText(0), "");
}

// An area counts under each kind that applies: the first has no ALT text, is 10 px wide and links
// to a missing file, so it adds to three counts.
TEST_F(AreaChecksTest, SummaryCountsAreasPerKind) {
    AreaChecks checks({QSize(440, 220), false, folder.path()});
    checks.run(mapOf({rect("0,0,10,10", "missing.html", ""), rect("100,0,110,10", "gone.html"),
                      rect("200,0,300,100", "file:///x/y.html")}));
    EXPECT_EQ(checks.summary(),
              " - 1 area has no ALT text - 2 areas are smaller than 24x24 px - 2 areas link to "
              "missing files - 1 area links to an address on this computer only");
    AreaChecks none({QSize(440, 220), false, folder.path()});
    none.run(mapOf({rect("0,0,100,100", "present.html")}));
    EXPECT_EQ(none.summary(), "");
}

// The page as a whole is checked once, for the page: without "Accessible, valid
// page" its picture has no ALT (said in the column's heading, not in the hint line);
// with it, a missing description and a page language that is no tag; the areas
// without ALT text are listed as before.
TEST_F(AreaChecksTest, PageChecksForThePictureAndTheLanguage) {
    const struct {
        AccessiblePage accessible;
        QList<AreaChecks::PageKind> found;
        const char* column;
        const char* summary;
    } cases[] = {
        {{false, "Shop", "en"},
         {AreaChecks::PageKind::PictureNoAlt},
         "Picture has no ALT",
         " - 1 area has no ALT text"},
        {{true, "Shop", "pt-BR"}, {}, "", " - 1 area has no ALT text"},
        {{true, "  ", "en"},
         {AreaChecks::PageKind::NoPictureDescription},
         "Picture has no description",
         " - 1 area has no ALT text - the picture has no description"},
        {{true, "Shop", "en_US"},
         {AreaChecks::PageKind::NoPageLanguage},
         "No page language",
         " - 1 area has no ALT text - the page has no language"},
        {{true, "", ""},
         {AreaChecks::PageKind::NoPictureDescription, AreaChecks::PageKind::NoPageLanguage},
         "Picture has no description; No page language",
         " - 1 area has no ALT text - the picture has no description - the page has no language"},
    };
    for (const auto& c : cases) {
        AreaChecks::Page page{QSize(440, 220), false, folder.path()};
        page.setAccessiblePage(c.accessible);
        AreaChecks checks(page);
        checks.run(mapOf({rect("0,0,100,100", "present.html", ""), rect("100,0,200,100", "present.html")}));
        SCOPED_TRACE(c.column);
        EXPECT_EQ(checks.pageFindings(), c.found);
        EXPECT_EQ(checks.pageColumnText(), c.column);
        EXPECT_EQ(checks.summary(), c.summary);
        EXPECT_EQ(checks.columnText(0), "No ALT text");
        EXPECT_EQ(checks.pageReasons().count('\n'), std::max<qsizetype>(0, c.found.size() - 1));
    }
}

// A page as "Done" leaves it, with an area of each shape.
PageDocument donePage() {
    PageDocument doc;
    // The document starts empty, so this comes before the steps that fill in areas, page info and
    // image name.
    initmemo(doc);
    for (const QByteArray& line :
         {rect("10,10,110,60", "one.html", "Tom &amp; &quot;Jerry&quot;"),
          QByteArray(R"(<AREA SHAPE="CIRCLE" COORDS="200,100,30" HREF="two.html" TARGET="_self" >)"),
          QByteArray(R"(<area shape=poly coords="300,10 400,10 350,90" alt='Peak' href=three.html>)"),
          QByteArray(
              R"(<AREA SHAPE="RECT" ALT="Own" COORDS="0,0,5,5" HREF="x" TARGET="_self" title="Mine" >)"),
          QByteArray(R"(<area shape=default alt="All" href="all.html">)")})
        insertBelowAreaMarkers(doc, line);
    PageInfoValues v;
    v.title = "Shop";
    writePageInfo(doc, v);
    writeImageName(doc, "page.jpg");
    return doc;
}

TEST(PublishedAreasTest, TooltipsRepeatTheAltTextAsWritten) {
    PageDocument page = donePage();
    const QList<QByteArray> before = page.lines();
    // The first flag asks for the highlight script, the second for the tooltips. With the script
    // off no lines are added, so indexes into the old lines also fit the new ones.
    applyAreaExtras(page, {false, true});
    const qsizetype at = before.indexOf("<! area tags >") + 1;
    // Areas are inserted below the marker, so the page holds them last first.
    EXPECT_EQ(page.line(at), before[at]);          // DEFAULT: no coordinates to write
    EXPECT_EQ(page.line(at + 1), before[at + 1]);  // a TITLE of its own
    // Adding a TITLE writes the line anew in the writer's form, which is why the lower-case poly
    // tag comes back in capitals with unquoted COORDS.
    EXPECT_EQ(page.line(at + 2),
              R"(<AREA SHAPE="POLY" ALT="Peak" COORDS=300,10,400,10,350,90 HREF="three.html" TARGET="_self" )"
              R"(TITLE="Peak" >)");
    EXPECT_EQ(page.line(at + 3), before[at + 3]);  // no ALT text
    // The references are copied as they stand; escaping them again would turn &amp; into
    // &amp;amp;.
    EXPECT_EQ(page.line(at + 4),
              R"(<AREA SHAPE="RECT" ALT="Tom &amp; &quot;Jerry&quot;" COORDS="10,10,110,60" )"
              R"(HREF="one.html" TARGET="_self" TITLE="Tom &amp; &quot;Jerry&quot;" >)");
    for (qsizetype i = 0; i < page.count(); ++i)
        if (i < at || i > at + 4)
            EXPECT_EQ(page.line(i), before[i]);

    // A line in the writer's shape with a TITLE of its own written in by hand keeps it.
    PageDocument own =
        mapOf({R"(<AREA SHAPE="RECT" ALT="Hand" COORDS="1,1,50,50" HREF="h" Title="Own" TARGET="_self" >)"});
    // The attribute is spelled "Title" here, so it has to be recognised whatever its case.
    const QList<QByteArray> ownBefore = own.lines();
    applyAreaExtras(own, {false, true});
    EXPECT_EQ(own.lines(), ownBefore);
}

// A page document made on Windows holds its accents as Windows-1252 bytes. The
// tooltip keeps the letters of every line in the line's own encoding: a line in the
// writer's form takes its ALT text's bytes as they stand, and a line written anew
// (any other form) reads a line that is not UTF-8 as Windows-1252 and writes its
// texts as page text, as the same line in UTF-8 gives.
TEST(PublishedAreasTest, TooltipsKeepTheLettersInTheLinesEncoding) {
    // "Grüße “hier” €" with the accents as written by hand, and as page text.
    const QByteArray cp1252 =
        "Gr\xFC\xDF"
        "e \x93hier\x94 \x80";
    const QByteArray utf8 =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x80\x9Chier\xE2\x80\x9D \xE2\x82\xAC";
    const QByteArray text = "Gr&#252;&#223;e &#8220;hier&#8221; &#8364;";
    const auto hand = [](const QByteArray& alt, const QByteArray& more = {}) {
        return R"(<area shape="rect" coords="10,140,110,210" href="hello.html" alt=")" + alt + '"' + more +
               '>';
    };
    const auto written = [](const QByteArray& alt, const QByteArray& more = {}) {
        return R"(<AREA SHAPE="RECT" ALT=")" + alt +
               R"(" COORDS="10,140,110,210" HREF="hello.html" TARGET="_self")" + more + R"( TITLE=")" + alt +
               R"(" >)";
    };
    const auto own = [](const QByteArray& alt, const QByteArray& href) {
        return R"(<AREA SHAPE="RECT" ALT=")" + alt + R"(" COORDS="1,2,3,4" HREF=")" + href +
               R"(" TARGET="_self" >)";
    };
    const auto ownTitled = [](const QByteArray& alt, const QByteArray& title, const QByteArray& href) {
        return R"(<AREA SHAPE="RECT" ALT=")" + alt + R"(" COORDS="1,2,3,4" HREF=")" + href +
               R"(" TARGET="_self" TITLE=")" + title + R"(" >)";
    };
    const struct {
        const char* name;
        QByteArray line;
        QByteArray published;
    } cases[] = {
        {"Windows-1252 by hand", hand(cp1252), written(text)},
        {"UTF-8 by hand", hand(utf8), written(text)},
        {"ASCII by hand", R"(<area shape=circle coords="5,5,4" href=x.html alt='Tom & "Jerry"'>)",
         R"(<AREA SHAPE="CIRCLE" ALT="Tom &amp; &quot;Jerry&quot;" COORDS="5,5,4" HREF="x.html" )"
         R"(TARGET="_self" TITLE="Tom &amp; &quot;Jerry&quot;" >)"},
        // Every text of the line, not the ALT text alone; references of the line's own
        // stay as they were written out before.
        {"Windows-1252 by hand, all texts",
         R"(<area shape="rect" coords="10,140,110,210" href="caf)"
         "\xE9"
         R"(.html" alt="&#233; )"
         "\xE9"
         R"(" class="s)"
         "\xFC"
         R"(d">)",
         R"(<AREA SHAPE="RECT" ALT="&#233; &#233;" COORDS="10,140,110,210" HREF="caf&#233;.html" )"
         R"(TARGET="_self" class="s&#252;d" TITLE="&#233; &#233;" >)"},
        {"Windows-1252 in the writer's form", own(cp1252, "a.html"), ownTitled(cp1252, cp1252, "a.html")},
        {"UTF-8 in the writer's form", own(utf8, "a.html"), ownTitled(utf8, utf8, "a.html")},
        {"ASCII in the writer's form", own("Shoes", "a.html"), ownTitled("Shoes", "Shoes", "a.html")},
        // A "title" in the URL makes the line one to read and write anew.
        {"Windows-1252 in the writer's form, title in the URL", own(cp1252, "subtitle.html"),
         ownTitled(text, text, "subtitle.html")},
        {"UTF-8 in the writer's form, title in the URL", own(utf8, "subtitle.html"),
         ownTitled(text, text, "subtitle.html")},
        // A TITLE of its own: the line stays as it is.
        {"Windows-1252 by hand with a title", hand(cp1252, " title=\"T\xE9\""),
         hand(cp1252, " title=\"T\xE9\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageDocument page =
            mapOf({"<AREA SHAPE=\"RECT\" ALT=\"Before\" COORDS=\"0,0,9,9\" HREF=\"b\" TARGET=\"_self\" >",
                   c.line, "<p>S\xFC\xDF</p>"});
        const QList<QByteArray> before = page.lines();
        applyAreaExtras(page, {false, true});
        ASSERT_EQ(page.count(), before.size());
        EXPECT_EQ(page.line(3), c.published);
        EXPECT_EQ(page.line(2),
                  "<AREA SHAPE=\"RECT\" ALT=\"Before\" COORDS=\"0,0,9,9\" HREF=\"b\" TARGET=\"_self\" "
                  "TITLE=\"Before\" >");
        for (const qsizetype i : {0, 1, 4, 5})
            EXPECT_EQ(page.line(i), before[i]);
    }
}

// A page with two area markers, the first one's lines ended by a line that is no
// area rather than by "</MAP>": every area gets the TITLE of its own ALT text.
TEST(PublishedAreasTest, TooltipsOfASecondMapAreTheirOwn) {
    PageDocument page;
    page.setLines({"<! area tags >", rect("0,0,50,50", "a.html", "First"), "<p>no area</p>",
                   "<MAP NAME=\"B\">", "<! area tags >", rect("0,0,60,60", "b.html", "Second"),
                   rect("0,0,70,70", "c.html", "Third"), "</MAP>"});
    AreaExtras tooltips;
    tooltips.altTooltips = true;
    applyAreaExtras(page, tooltips);
    EXPECT_TRUE(page.line(1).endsWith(R"(TITLE="First" >)")) << page.line(1).constData();
    EXPECT_TRUE(page.line(5).endsWith(R"(TITLE="Second" >)")) << page.line(5).constData();
    EXPECT_TRUE(page.line(6).endsWith(R"(TITLE="Third" >)")) << page.line(6).constData();
}

TEST(PublishedAreasTest, ScriptGoesBelowThePictureAndTheSmallScreenScript) {
    const QList<QByteArray>& script = areaHighlightScript();
    for (bool fitted : {false, true}) {
        PageDocument page = donePage();
        if (fitted)
            addSmallScreenFit(page);
        const QList<QByteArray> before = page.lines();
        applyAreaExtras(page, {true, false});
        // Taken from the old lines: the script must start where "</BODY>" stood, with the lines
        // before and after it unchanged.
        qsizetype at = before.indexOf("</BODY>");
        ASSERT_EQ(page.count(), before.size() + script.size());
        EXPECT_EQ(page.lines().mid(at, script.size()), script) << fitted;
        EXPECT_EQ(page.lines().mid(0, at), before.mid(0, at));
        EXPECT_EQ(page.lines().mid(at + script.size()), before.mid(at));
    }
    // Without the template's image lines the script goes above "</BODY>".
    PageDocument other;
    other.setLines({"<html><body>", "<map name=m></map><img usemap=#m src=a.jpg>", "</body></html>"});
    applyAreaExtras(other, {true, false});
    EXPECT_EQ(other.line(2), script.first());
    EXPECT_EQ(other.line(other.count() - 1), "</body></html>");
    // With no body end there is no place for the script, so the page stays as it was although both
    // extras are asked for.
    PageDocument neither;
    neither.setLines({"<p>no body end"});
    applyAreaExtras(neither, {true, true});
    EXPECT_EQ(neither.lines(), QList<QByteArray>{"<p>no body end"});
}

// How many parse errors the HTML5 parser finds in a page.
unsigned parseErrors(const QByteArray& html) {
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(), size_t(html.size()));
    const unsigned errors = out->errors.length;
    // The output has to be freed with the options it was parsed with, and the error count is read
    // before that.
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    return errors;
}

// The template is an HTML 4 page whose marker lines the parser reports; what the
// extras add must bring no error of its own.
TEST(PublishedAreasTest, ExtrasAddNoParseError) {
    for (bool fitted : {false, true}) {
        PageDocument page = donePage();
        if (fitted)
            addSmallScreenFit(page);
        // Counted after the small-screen script is in, so a difference can come from the extras
        // alone.
        const unsigned plain = parseErrors(page.toBytes());
        applyAreaExtras(page, {true, true});
        EXPECT_EQ(parseErrors(page.toBytes()), plain) << fitted;
    }
    PageDocument clean;
    clean.setLines({"<!DOCTYPE html>", "<html><head><title>t</title></head><body>", "<map name=\"m\">",
                    "<area shape=\"rect\" alt=\"A\" coords=\"0,0,9,9\" href=\"a.html\">", "</map>",
                    "<img src=\"a.jpg\" alt=\"\" usemap=\"#m\">", "</body></html>"});
    // The page must start at zero errors, or the count after the extras would prove nothing about
    // them.
    ASSERT_EQ(parseErrors(clean.toBytes()), 0u);
    applyAreaExtras(clean, {true, true});
    EXPECT_EQ(parseErrors(clean.toBytes()), 0u);
}

}  // namespace
