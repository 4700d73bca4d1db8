/*
 * Runs the map writers on small pages held in memory and compares their output with literal
 * expectations, without a browser or files. A test puts raw area lines into a fresh template page,
 * hands that to the area reader, the snippet writer or the SVG writer, and checks the result.
 * Snippets are compared line by line as bytes, while an SVG is mostly parsed back into a flat list
 * of elements, so that escaping is undone before values are compared. Positions in the results
 * follow the order of the lines put in, and many checks index by it.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "areas/MapAreas.h"
#include "areas/MapNames.h"
#include "areas/MapSnippet.h"
#include "areas/MapSvg.h"
#include "areas/PublishedAreas.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "document/SmallScreenFit.h"

// The map for pages the program did not write: the names that keep it apart from
// the host page, the areas as a browser takes them, the HTML snippet and the SVG.

namespace {

// Builds a page from the program's own template with the given lines below its area marker. The
// texts are raw bytes, so a test can put in Windows-1252 or lines that are no areas.
PageDocument pageOf(const QList<QByteArray>& areas) {
    PageDocument page;
    initmemo(page);
    const qsizetype marker = page.indexOfEqual("<! area tags >");
    // Adding i keeps the list's order: the first line lands right below the marker, the second one
    // further down. Inserting each at marker + 1 would reverse them, and the order decides which
    // of two overlapping areas comes first.
    for (qsizetype i = 0; i < areas.size(); ++i)
        page.insert(marker + 1 + i, areas[i]);
    return page;
}

// These lines serve both as input and as the expected output of the snippet, so their odd spacing
// and mixed quoting count byte for byte.
const QByteArray kRect =
    R"(<AREA SHAPE="RECT" ALT="Shoes" COORDS="20,20,120,100" HREF="shoes.html" TARGET="_self" >)";
const QByteArray kCircle =
    R"(<AREA SHAPE="CIRCLE" ALT="Hats" COORDS="200,60,40" HREF="hats.html" TARGET="_self" >)";
// The coordinates stand without quotes here, so this line also covers unquoted values.
const QByteArray kPoly =
    R"(<AREA SHAPE="POLY" ALT="Bags" COORDS=300,20,420,40,360,140 HREF="bags.html" TARGET="_self" >)";

// Every element of an SVG in order, with its attributes; fails on XML that is not
// well-formed.
struct Element {
    // The local name without a namespace prefix, unlike the attributes' names.
    QString name;
    // By qualified name, "xlink:href" and "xml:lang" among them.
    QHash<QString, QString> attributes;
    QString text;  // the text directly inside it
};

// Flattens the tree in document order. The open elements are kept as indexes into the list, not as
// pointers, because appending may move the list's storage. With <a><title>Shoes</title></a> as
// elements 0 and 1, the text arrives while open is [0, 1] and goes to element 1.
QList<Element> elementsOf(const QByteArray& svg) {
    QList<Element> elements;
    QList<qsizetype> open;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Taken before the append below, the list's size is the index the new element is about
            // to get.
            open << elements.size();
            QHash<QString, QString> attributes;
            for (const QXmlStreamAttribute& a : xml.attributes())
                attributes.insert(a.qualifiedName().toString(), a.value().toString());
            elements.append({xml.name().toString(), attributes, QString()});
        } else if (xml.isEndElement()) {
            // There is an index to take away here: the reader reports an end only for an element
            // it has started, and a mismatched end tag is an error that stops the loop.
            open.removeLast();
        } else if (xml.isCharacters() && !open.isEmpty()) {
            // Appended rather than assigned, since child elements or the reader itself can split
            // one element's text into several pieces. Line breaks between child elements count as
            // the parent's text too.
            elements[open.last()].text += xml.text();
        }
    }
    // Not an ASSERT, which needs a function returning void. After an error the list holds what was
    // read so far and may be empty, so callers check that before they take the first element.
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString()) << " at line " << xml.lineNumber();
    return elements;
}

// Keeps document order, so index 0 is the first such element in the SVG, at whatever depth.
QList<Element> named(const QList<Element>& elements, const QString& name) {
    QList<Element> out;
    for (const Element& e : elements)
        if (e.name == name)
            out << e;
    return out;
}

// A fixed name instead of one from MapNames::unique lets the tests spell out whole ids. The space
// in the picture's name makes its encoding visible, and the size of 440 by 220 returns as the
// viewBox and as the size of the image.
MapSvg::Options svgOptions() {
    MapSvg::Options options;
    options.name = "zendolyn-shop-0a1b2c";
    options.pictureName = QStringLiteral("shop front.jpg");
    options.pictureSize = QSize(440, 220);
    options.description = QStringLiteral("Our shop window");
    options.language = QStringLiteral("de-CH");
    return options;
}

}  // namespace

TEST(MapNames, UniqueNamesAreIdsOfTheProjectAlone) {
    // Words of lower-case ASCII letters and digits joined by single hyphens, then six hex digits.
    // Neither a doubled hyphen nor an empty project part matches.
    const QRegularExpression form(QStringLiteral("^zendolyn-[a-z0-9]+(-[a-z0-9]+)*-[0-9a-f]{6}$"));
    const struct {
        const char* project;
        const char* start;
    } cases[] = {
        {"Shop", "zendolyn-shop-"},
        {"My Shop Front!", "zendolyn-my-shop-front-"},
        {"Übersicht 2024", "zendolyn-bersicht-2024-"},
        {"--..--", "zendolyn-map-"},
        {"", "zendolyn-map-"},
        {"DOC1", "zendolyn-doc1-"},
        {"<script>'\"", "zendolyn-script-"},
        {"abcdefghijklmnopqrstuvwxyz0123456789abcdef", "zendolyn-abcdefghijklmnopqrstuvwxyz012345-"},
    };
    // A run of other characters becomes one hyphen, and none stays at the ends: "My Shop Front!"
    // gives my-shop-front. The Ü is dropped rather than spelled out, a project with nothing left
    // is called map, and the long one is cut after 32 characters, 26 letters and six digits.
    for (const auto& c : cases) {
        const QByteArray name =
            MapNames::unique(QString::fromUtf8(c.project), QStringLiteral("/home/u/Projects"));
        EXPECT_TRUE(name.startsWith(c.start)) << c.project << " gave " << name.constData();
        EXPECT_TRUE(form.match(QString::fromLatin1(name)).hasMatch()) << name.constData();
    }
    // Two projects of one name in two folders differ; one project keeps its name
    // however its folder is spelled.
    EXPECT_NE(MapNames::unique("Shop", "/home/u/a"), MapNames::unique("Shop", "/home/u/b"));
    // A closing slash and a doubled one name the same folder, so the hash digits must not change
    // with them.
    EXPECT_EQ(MapNames::unique("Shop", "/home/u/a/"), MapNames::unique("Shop", "/home/u/a"));
    EXPECT_EQ(MapNames::unique("Shop", "/home/u//a"), MapNames::unique("Shop", "/home/u/a"));
}

// A raw # would start a fragment, a ? a query, and the colon would turn "javascript" into a
// scheme, so these are percent-encoded, as is the percent sign itself. Letters beyond ASCII go out
// as their UTF-8 bytes, é as %C3%A9.
TEST(MapNames, PictureAddressesNameTheFileBesideThePage) {
    const struct {
        const char* name;
        const char* address;
    } cases[] = {
        {"shop.jpg", "shop.jpg"},
        {"shop front #2?.jpg", "shop%20front%20%232%3F.jpg"},
        {"javascript:alert(1).jpg", "javascript%3Aalert(1).jpg"},
        {"a&b\"<>.jpg", "a%26b%22%3C%3E.jpg"},
        {"café.jpg", "caf%C3%A9.jpg"},
        {"100%.jpg", "100%25.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapNames::pictureAddress(QString::fromUtf8(c.name)), QByteArray(c.address)) << c.name;
}

TEST(MapNames, OnlyLanguageTagsAreWritten) {
    EXPECT_EQ(MapNames::languageTag("pt-BR"), "pt-BR");
    // Spaces around a tag are trimmed, while the one inside "en us" below makes the text no tag.
    EXPECT_EQ(MapNames::languageTag(" de "), "de");
    // The last of these has a part of ten characters, where a language tag's parts have at most
    // eight. The third would break out of the attribute it is written into.
    for (const char* notATag : {"", "en us", "\"><script>", "e", "deutsch-schweiz-1234567890"})
        EXPECT_TRUE(MapNames::languageTag(QString::fromUtf8(notATag)).isEmpty()) << notATag;
}

TEST(MapAreas, AreasAreReadAsABrowserTakesThem) {
    const PageDocument page = pageOf({
        kRect,
        // Hand-written, with references of every kind and a target of its own.
        R"(<area shape=circ coords="5 6 7" href='a.html?x=1&amp;y=2' alt="Tom &amp; Jerry &copy; &#233;" target=_blank>)",
        R"(<AREA SHAPE="RECT" ALT="Copy &copy; right" COORDS="1,2,3,4" HREF="x.html" TARGET="_self" >)",
        R"(<area shape="rect" coords="0,0,9,9" nohref alt="Nowhere">)",
        R"x(<area shape="rect" coords="0,0,9,9" href=" JaVa&#x09;Script:alert(1)" alt="Script">)x",
        "<p>not an area</p>",
        R"(<area shape="default" href="all.html">)",
        kPoly,
        // Written on Windows: Windows-1252, not UTF-8.
        "<area shape=rect coords=1,1,5,5 href=caf\xE9.html alt=\"Caf\xE9\">",
    });
    const QList<MapArea> areas = readMapAreas(page);
    // Nine lines go in and the paragraph is skipped, so the indexes after it move up by one: the
    // DEFAULT area is the seventh line but areas[5]. An ASSERT, because the checks below index up
    // to 7.
    ASSERT_EQ(areas.size(), 8);
    // A lone E9 byte is é in Windows-1252 but invalid as UTF-8, so it shows which encoding the
    // reader took.
    EXPECT_EQ(areas[7].alt, QString::fromUtf8("Café"));
    EXPECT_EQ(areas[7].href, QString::fromUtf8("café.html"));
    EXPECT_EQ(areas[0].shape, AreaGeometry::rect(20, 20, 120, 100));
    EXPECT_EQ(areas[0].alt, "Shoes");
    EXPECT_EQ(areas[0].href, QString("shoes.html"));
    EXPECT_EQ(areas[0].target, "_self");
    // The short shape name "circ" and coordinates parted by spaces read the same as CIRCLE with
    // commas.
    EXPECT_EQ(areas[1].shape, AreaGeometry::circle(5, 6, 7));
    EXPECT_EQ(areas[1].alt, QString::fromUtf8("Tom & Jerry © é"));
    EXPECT_EQ(areas[1].href, QString("a.html?x=1&y=2"));
    EXPECT_EQ(areas[1].target, "_blank");
    EXPECT_EQ(areas[2].alt, QString::fromUtf8("Copy © right"));
    // No address is nullopt, not an empty string.
    EXPECT_EQ(areas[3].href, std::nullopt);
    EXPECT_EQ(areas[3].alt, "Nowhere");
    // The address hides its scheme behind a leading space, mixed case and a reference for a tab.
    // Browsers drop all that before they read the scheme, so the check has to come after decoding
    // and the same clean-up.
    EXPECT_EQ(areas[4].href, std::nullopt) << "an address that runs script is no link";
    EXPECT_TRUE(areas[5].wholePicture);
    // A missing target is an empty string, unlike a missing address.
    EXPECT_EQ(areas[5].target, "");
    EXPECT_EQ(areas[6].shape.shape(), AreaFields::Shape::Poly);
    // The outer parentheses keep the commas in the braces from being taken as separators of the
    // macro's arguments.
    EXPECT_EQ(areas[6].shape.points(), (QList<QPoint>{{300, 20}, {420, 40}, {360, 140}}));
}

TEST(MapSnippet, ThePictureAndItsMapAsThePageHasThem) {
    const PageDocument page = pageOf({kRect, kCircle, kPoly, "<p>not an area</p>",
                                      "<area shape=rect coords=1,1,5,5 href=x.html alt=Caf\xC3\xA9>",
                                      "<area shape=rect coords=1,1,5,5 href=y.html alt=Caf\xE9>"});
    MapSnippet::Options options;
    options.name = "zendolyn-shop-0a1b2c";
    options.pictureName = QStringLiteral("shop front.jpg");
    options.description = QStringLiteral("Our \"shop\" & café");
    options.language = QStringLiteral("fr");
    // With no ticks set the snippet is just the map and the picture, without style or script. Area
    // lines pass through as they are except for characters beyond ASCII: é ends as &#233; whether
    // the page had it as the UTF-8 pair or as the single Windows-1252 byte. The paragraph is left
    // out.
    const QList<QByteArray> expected = {
        R"(<map name="zendolyn-shop-0a1b2c" id="zendolyn-shop-0a1b2c" lang="fr">)",
        kRect,
        kCircle,
        kPoly,
        "<area shape=rect coords=1,1,5,5 href=x.html alt=Caf&#233;>",
        "<area shape=rect coords=1,1,5,5 href=y.html alt=Caf&#233;>",
        "</map>",
        R"(<img src="shop%20front.jpg" alt="Our &quot;shop&quot; &amp; caf&#233;" usemap="#zendolyn-shop-0a1b2c" id="zendolyn-shop-0a1b2c-picture" lang="fr">)",
    };
    EXPECT_EQ(MapSnippet::write(page, options), expected);
    // The text ends with a line break as well, not only the lines between.
    EXPECT_EQ(MapSnippet::text(expected), QString::fromLatin1(expected.join('\n') + '\n'));

    // No language: no lang; a text that is no tag is none.
    options.language = QStringLiteral("fr\" onload=\"x");
    // Without ticks the picture is the last line, which is why last() below looks at the img tag.
    const QList<QByteArray> lines = MapSnippet::write(page, options);
    EXPECT_EQ(lines.first(), R"(<map name="zendolyn-shop-0a1b2c" id="zendolyn-shop-0a1b2c">)");
    EXPECT_FALSE(lines.last().contains("lang"));
}

TEST(MapSnippet, TicksBringTheirScriptsForThisPictureOnly) {
    // The second area is joined from three literals because a raw literal would keep \xC3\xA9 as
    // eight plain characters instead of two bytes.
    const PageDocument page =
        pageOf({kRect, QByteArray(R"(<area shape="rect" coords="1,1,50,50" href="x.html" alt="Caf)") +
                           "\xC3\xA9" + R"(" class="k">)"});
    MapSnippet::Options options;
    options.name = "zendolyn-garden-123abc";
    options.pictureName = QStringLiteral("garden.jpg");
    options.description = QStringLiteral("Garden");
    options.fitSmallScreens = options.showAreas = options.altTooltips = true;
    const QList<QByteArray> lines = MapSnippet::write(page, options);

    // Tooltips as the page writes them, and every character beyond ASCII a reference.
    EXPECT_EQ(
        lines[1],
        R"(<AREA SHAPE="RECT" ALT="Shoes" COORDS="20,20,120,100" HREF="shoes.html" TARGET="_self" TITLE="Shoes" >)");
    EXPECT_TRUE(lines[2].contains("TITLE=\"Caf&#233;\"")) << lines[2].constData();
    EXPECT_EQ(
        lines[4],
        QByteArray(
            R"(<img src="garden.jpg" alt="Garden" usemap="#zendolyn-garden-123abc" id="zendolyn-garden-123abc-picture")") +
            smallScreenImageStyle + ">");
    // The cast matters where char is signed: the byte C3 would be negative there and pass as less
    // than 0x80.
    for (const QByteArray& line : lines)
        for (const char c : line)
            ASSERT_LT(quint8(c), 0x80) << line.constData();

    const QByteArray scripts = lines.mid(5).join('\n');
    EXPECT_EQ(lines[5], MapSnippet::fitScriptStart);
    // Three ticks but two scripts: the tooltips are plain TITLE attributes and need none.
    EXPECT_EQ(scripts.count("<script>"), 2);
    EXPECT_TRUE(lines.contains(MapSnippet::outlineScriptStart));
    EXPECT_TRUE(lines.last() == "</script>");
    // Each script finds its own map and picture by id; none goes through the page's
    // pictures, maps or areas, and the style it adds names its own map.
    EXPECT_EQ(scripts.count("document.getElementById('zendolyn-garden-123abc')"), 2);
    // The closing quote in both search texts keeps the counts apart, as the map's id is the start
    // of the picture's.
    EXPECT_EQ(scripts.count("document.getElementById('zendolyn-garden-123abc-picture')"), 2);
    EXPECT_TRUE(scripts.contains("#zendolyn-garden-123abc area:focus{outline:none}"));
    for (const char* pageWide : {"@ID@", "document.getElementsByTagName", "document.images",
                                 "document.addEventListener", "querySelector"})
        EXPECT_FALSE(scripts.contains(pageWide)) << pageWide;
    // "</" only where a script ends.
    EXPECT_EQ(scripts.count("</"), 2);
}

TEST(MapSvg, TheSvgScalesAndHoldsOnlyTheMap) {
    const PageDocument page = pageOf({kRect, kCircle, kPoly});
    const QByteArray svg = MapSvg::write(page, svgOptions());
    EXPECT_TRUE(svg.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    const QList<Element> elements = elementsOf(svg);
    ASSERT_FALSE(elements.isEmpty());
    const Element& root = elements.first();
    EXPECT_EQ(root.name, "svg");
    EXPECT_EQ(root.attributes.value("viewBox"), "0 0 440 220");
    // Without a size of its own the SVG takes the width its host gives it, and the viewBox
    // supplies the proportions: 220 px wide is 110 px high.
    EXPECT_FALSE(root.attributes.contains("width"));
    EXPECT_FALSE(root.attributes.contains("height"));
    EXPECT_EQ(root.attributes.value("id"), "zendolyn-shop-0a1b2c");
    EXPECT_EQ(root.attributes.value("role"), "group");
    // Has to equal the title element's id, checked below, or the SVG loses its accessible name.
    EXPECT_EQ(root.attributes.value("aria-labelledby"), "zendolyn-shop-0a1b2c-title");
    EXPECT_EQ(root.attributes.value("xml:lang"), "de-CH");
    EXPECT_EQ(elements[1].name, "title");
    EXPECT_EQ(elements[1].text, "Our shop window");
    EXPECT_EQ(elements[1].attributes.value("id"), "zendolyn-shop-0a1b2c-title");

    const QList<Element> images = named(elements, "image");
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].attributes.value("xlink:href"), "shop%20front.jpg");
    EXPECT_EQ(images[0].attributes.value("width"), "440");
    EXPECT_EQ(images[0].attributes.value("height"), "220");

    // The areas in page order, each a link with its target, its ALT text as title
    // and accessible name, and its shape filled invisibly.
    const QList<Element> links = named(elements, "a");
    ASSERT_EQ(links.size(), 3);
    const char* hrefs[] = {"shoes.html", "hats.html", "bags.html"};
    const char* alts[] = {"Shoes", "Hats", "Bags"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(links[i].attributes.value("xlink:href"), hrefs[i]);
        EXPECT_EQ(links[i].attributes.value("target"), "_self");
        EXPECT_EQ(links[i].attributes.value("aria-label"), alts[i]);
    }
    const QList<Element> titles = named(elements, "title");
    // The SVG's own title comes first and then one for each of the three areas, so titles[1]
    // belongs to the first area.
    ASSERT_EQ(titles.size(), 4);
    EXPECT_EQ(titles[1].text, "Shoes");
    const QList<Element> rects = named(elements, "rect");
    ASSERT_EQ(rects.size(), 3);  // the hit shape and the two outlines
    EXPECT_EQ(rects[0].attributes.value("x"), "20");
    // COORDS holds two corners while a rect wants a size: 120 - 20 = 100 wide and 100 - 20 = 80
    // high.
    EXPECT_EQ(rects[0].attributes.value("width"), "100");
    EXPECT_EQ(rects[0].attributes.value("height"), "80");
    // A fill with opacity 0 is invisible but still takes the pointer, whereas a fill of "none"
    // would let clicks through the shape's inside.
    EXPECT_EQ(rects[0].attributes.value("fill-opacity"), "0");
    EXPECT_EQ(named(elements, "circle").first().attributes.value("r"), "40");
    EXPECT_EQ(named(elements, "polygon").first().attributes.value("points"), "300,20 420,40 360,140");
    // Browsers fill an HTML polygon area by the even-odd rule, so a polygon that crosses itself
    // keeps the same holes in the SVG.
    EXPECT_EQ(named(elements, "polygon").first().attributes.value("fill-rule"), "evenodd");
    EXPECT_TRUE(named(elements, "clipPath").isEmpty()) << "nothing overlaps";

    // No script, no event attribute, nothing fetched but the picture; the style
    // names only this SVG.
    for (const Element& e : elements) {
        EXPECT_NE(e.name, "script");
        EXPECT_NE(e.name, "foreignObject");
        for (auto a = e.attributes.cbegin(); a != e.attributes.cend(); ++a) {
            EXPECT_FALSE(a.key().startsWith(QLatin1String("on"))) << qPrintable(a.key());
            // Matching the end of the name covers both href and xlink:href. Outside a link, the
            // picture alone may carry an address.
            if (a.key().endsWith(QLatin1String("href")) && e.name != QLatin1String("a"))
                EXPECT_EQ(e.name, "image");
            if (a.key() == QLatin1String("id"))
                EXPECT_TRUE(a.value().startsWith(QLatin1String("zendolyn-shop-0a1b2c")));
        }
    }
    // Cutting at each closing brace and taking what stands before the opening one leaves the
    // selectors. The space at the end of the expected prefix makes each one reach only inside this
    // SVG. An at-rule such as @media would fail here, and so would a blank after a comma.
    const QString style = named(elements, "style").first().text;
    for (const QString& rule : style.split(QLatin1Char('}'), Qt::SkipEmptyParts))
        for (const QString& selector : rule.section(QLatin1Char('{'), 0, 0).split(QLatin1Char(',')))
            EXPECT_TRUE(selector.startsWith(QLatin1String("#zendolyn-shop-0a1b2c "))) << qPrintable(selector);
    EXPECT_FALSE(style.contains(QLatin1String("url("))) << "the style fetches nothing";
}

TEST(MapSvg, LaterAreasGiveWayWhereEarlierOnesOverlap) {
    const PageDocument page = pageOf({
        R"(<AREA SHAPE="RECT" ALT="Front" COORDS="100,80,200,160" HREF="#front" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" ALT="Back" COORDS="160,130,260,200" HREF="#back" TARGET="_self" >)",
        R"(<AREA SHAPE="CIRCLE" ALT="Apart" COORDS="400,40,10" HREF="#apart" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" ALT="Covered" COORDS="110,90,150,120" HREF="#covered" TARGET="_self" >)",
        R"(<AREA SHAPE="POLY" ALT="Over both" COORDS=150,100,250,100,250,190 HREF="#both" TARGET="_self" >)",
    });
    const QByteArray svg = MapSvg::write(page, svgOptions());
    const QList<Element> elements = elementsOf(svg);
    // The clips of the areas later ones overlap: everything but the area's shape.
    const QList<Element> clips = named(elements, "clipPath");
    // Front (100 to 200 across, 80 to 160 down) and Back (160 to 260, 130 to 200) are the two that
    // later areas overlap. Covered meets the triangle in just the point 150,100 and gets no clip.
    ASSERT_EQ(clips.size(), 2);
    EXPECT_EQ(clips[0].attributes.value("id"), "zendolyn-shop-0a1b2c-not1");
    EXPECT_EQ(clips[1].attributes.value("id"), "zendolyn-shop-0a1b2c-not2");
    const QList<Element> paths = named(elements, "path");
    // The outer rectangle reaches one unit past the 440 by 220 picture on each side, and the
    // second is Front. By the even-odd rule a point in both is out: 180,145 is cut away, while
    // 230,180 lies in the outer one alone and stays.
    EXPECT_EQ(paths[0].attributes.value("d"), "M-1 -1H441V221H-1ZM100 80H200V160H100Z");
    EXPECT_EQ(paths[0].attributes.value("clip-rule"), "evenodd");

    // Each link's hit shape inside the clips of the areas before it that overlap it.
    const QStringList lines = QString::fromUtf8(svg).split(QLatin1Char('\n'));
    // Finds a link by the start of its line, so it relies on each link standing on one line with
    // its address as the first attribute.
    const auto linkLine = [&lines](const char* href) {
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("<a xlink:href=\"%1\"").arg(QLatin1String(href))))
                return line;
        return QString();
    };
    EXPECT_FALSE(linkLine("#front").contains(QLatin1String("clip-path")));
    // The clip group closes right after the hit shape, so it holds nothing else of the link.
    EXPECT_TRUE(linkLine("#back").contains(QLatin1String(
        "<g clip-path=\"url(#zendolyn-shop-0a1b2c-not1)\"><rect x=\"160\" y=\"130\" width=\"100\" "
        "height=\"70\" fill-opacity=\"0\"/></g>")))
        << qPrintable(linkLine("#back"));
    EXPECT_FALSE(linkLine("#apart").contains(QLatin1String("clip-path")));
    // Wholly under the first: no shape takes the pointer, the outlines stay for focus.
    EXPECT_FALSE(linkLine("#covered").contains(QLatin1String("fill-opacity")));
    EXPECT_EQ(linkLine("#covered").count(QLatin1String("<rect")), 2);
    // A clip-path takes a single reference, so two are nested. A point has to pass both, which
    // leaves the triangle without Front and without Back.
    EXPECT_TRUE(linkLine("#both").contains(QLatin1String(
        "<g clip-path=\"url(#zendolyn-shop-0a1b2c-not1)\"><g clip-path=\"url(#zendolyn-shop-0a1b2c-not2)\">"
        "<polygon")));
}

TEST(MapSvg, TextsAndAddressesFromThePageAreData) {
    const PageDocument page = pageOf({
        R"x(<area shape="rect" coords="0,0,10,10" href="a.html?q=&lt;b&gt;&amp;c=&quot;d&quot;" alt="&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; &#1; &#x1F600;" target="x&quot; onload=&quot;y">)x",
        R"x(<area shape="rect" coords="20,20,30,30" href="javascript:alert(1)" alt="Script">)x",
        R"x(<area shape="rect" coords="40,40,50,50" href="data:text/html,<script>alert(1)</script>">)x",
        R"x(<area shape="rect" coords="60,60,70,70" href="https://example.com/" onclick="alert(1)" alt="">)x",
    });
    // Both texts try to leave their place in the markup. The description may hold any characters
    // and is escaped, while the language is no valid tag and is dropped whole.
    MapSvg::Options options = svgOptions();
    options.description = QStringLiteral("A \"quoted\" <picture> & more\n");
    options.language = QStringLiteral("en\" onload=\"alert(1)");
    const QByteArray svg = MapSvg::write(page, options);
    const QList<Element> elements = elementsOf(svg);
    ASSERT_FALSE(elements.isEmpty());
    EXPECT_FALSE(elements.first().attributes.contains("xml:lang"));
    EXPECT_EQ(elements[1].text, "A \"quoted\" <picture> & more\n");
    EXPECT_TRUE(named(elements, "script").isEmpty());

    const QList<Element> links = named(elements, "a");
    ASSERT_EQ(links.size(), 2) << "addresses that run script are no links";
    // The parser has undone the SVG's escaping, so equal values mean the page's references were
    // decoded once and escaped once, neither left out nor doubled.
    EXPECT_EQ(links[0].attributes.value("xlink:href"), "a.html?q=<b>&c=\"d\"");
    EXPECT_EQ(links[0].attributes.value("target"), "x\" onload=\"y");
    // The character &#1; is not allowed in XML even as a reference, so U+FFFD takes its place. The
    // last character lies beyond 16 bits and has to survive as one.
    EXPECT_EQ(links[0].attributes.value("aria-label"),
              QString::fromUtf8("</title><script>alert(1)</script> & \xEF\xBF\xBD \xF0\x9F\x98\x80"));
    EXPECT_EQ(links[1].attributes.value("xlink:href"), "https://example.com/");
    EXPECT_FALSE(links[1].attributes.contains("aria-label")) << "no ALT, no name";
    for (const Element& e : elements)
        for (const QString& a : e.attributes.keys())
            EXPECT_FALSE(a.startsWith(QLatin1String("on"))) << qPrintable(a);
    // The two areas without links keep their shapes, as groups, titled by their ALT.
    const QList<Element> groups = named(elements, "g");
    // None of these areas overlap, so there are no clip groups to count and the two are exactly
    // the areas without links.
    ASSERT_EQ(groups.size(), 2);
    // Index 0 is the SVG's own title and 1 the first area's. The areas after this one have no ALT
    // text and so no title.
    EXPECT_EQ(named(elements, "title")[2].text, "Script");
}

TEST(MapSvg, NoDescriptionNoTitle) {
    MapSvg::Options options = svgOptions();
    options.description.clear();
    const QList<Element> elements = elementsOf(MapSvg::write(pageOf({kRect}), options));
    ASSERT_FALSE(elements.isEmpty());
    EXPECT_FALSE(elements.first().attributes.contains("aria-labelledby"));
    // With the SVG's own title gone, the area's is the only one left.
    EXPECT_EQ(named(elements, "title").size(), 1);  // the area's
    // A DEFAULT area is the whole picture.
    const QList<Element> whole =
        elementsOf(MapSvg::write(pageOf({R"(<area shape="default" href="all.html" alt="All">)"}), options));
    const QList<Element> rects = named(whole, "rect");
    ASSERT_FALSE(rects.isEmpty());
    // A DEFAULT area has no coordinates, so its size has to come from the picture's size in the
    // options.
    EXPECT_EQ(rects[0].attributes.value("width"), "440");
    EXPECT_EQ(rects[0].attributes.value("height"), "220");
}
