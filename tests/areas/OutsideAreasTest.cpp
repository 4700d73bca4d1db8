#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include "areas/AreaClipboard.h"
#include "areas/AreaMarkup.h"
#include "areas/AreaParser.h"
#include "areas/ImageMapImport.h"
#include "document/HtmlAllowList.h"
#include "document/HtmlReader.h"

namespace {

// What a browser would find in lines of the page: every attribute of every element
// that runs script, links to script or styles the area, and every element other
// than AREA.
QStringList scriptIn(const QList<QByteArray>& lines) {
    QStringList found;
    HtmlReader reader;
    for (const QByteArray& line : lines) {
        reader.read(line, HtmlReader::Mode::MapContent, [&](const HtmlNode& node) {
            if (node.kind() != HtmlNode::Kind::Element || node.depth() == 0)
                return true;
            if (!node.isElement("area"))
                found << QStringLiteral("<%1>").arg(QString::fromUtf8(node.tag().toByteArray()));
            for (int i = 0; i < node.attributeCount(); ++i) {
                const QByteArrayView name = node.attributeName(i);
                const HtmlAllowList::Attribute verdict = HtmlAllowList::areaAttribute(name);
                if (verdict == HtmlAllowList::Attribute::Handler ||
                    verdict == HtmlAllowList::Attribute::Style ||
                    (name == "href" && HtmlAllowList::isScriptAddress(node.attributeValue(i))))
                    found << QString::fromUtf8(name.toByteArray() + "=" +
                                               node.attributeValue(i).toByteArray());
            }
            return true;
        });
    }
    return found;
}

struct HostileCase {
    const char* name;
    QByteArray tag;        // one AREA tag, as another page or editor wrote it
    QByteArray url;        // the HREF it keeps, decoded
    QByteArray extra;      // the attributes it keeps
    AreaCleaning removed;  // what it loses
};

// Tags written elsewhere, each with something that would run script in the page.
const QList<HostileCase>& hostileCases() {
    static const QList<HostileCase> cases = {
        {"a click handler",
         R"-(<area coords="1,2,30,40" href="a.html" onclick="steal()" title="T">)-",
         "a.html",
         R"( title="T")",
         {true, false, false}},
        {"handlers in any case",
         R"-(<AREA COORDS="1,2,30,40" HREF="a.html" OnMouseOver="x()" ONFOCUS=x() class=big>)-",
         "a.html",
         R"( class="big")",
         {true, false, false}},
        {"a javascript: link",
         R"-(<area coords="1,2,30,40" href="javascript:steal()" id="i">)-",
         "",
         R"( id="i")",
         {false, true, false}},
        {"in upper case after spaces",
         R"-(<area coords="1,2,30,40" href="  JavaScript:steal()">)-",
         "",
         "",
         {false, true, false}},
        {"with control characters",
         "<area coords=\"1,2,30,40\" href=\"&#1;&#9;java&#10;script:steal()\">",
         "",
         "",
         {false, true, false}},
        {"written as references",
         R"-(<area coords="1,2,30,40" href="&#106;avascript&colon;steal()">)-",
         "",
         "",
         {false, true, false}},
        {"a vbscript: link",
         R"-(<area coords="1,2,30,40" href="VBScript:msgbox(1)">)-",
         "",
         "",
         {false, true, false}},
        {"a data: link",
         R"(<area coords="1,2,30,40" href="data:text/html,<script>steal()</script>">)",
         "",
         "",
         {false, true, false}},
        {"a ping and a handler",
         R"-(<area coords="1,2,30,40" href="b.html" ping="http://t/" onblur="x()">)-",
         "b.html",
         "",
         {true, false, true}},
        {"everything at once",
         R"-(<area coords="1,2,30,40" href=" javascript:x()" onclick="x()" lang="en" src="x" data-n="1">)-",
         "",
         R"( lang="en")",
         {true, true, true}},
        {"a style that covers the page and fetches",
         R"-(<area coords="1,2,30,40" href="c.html" STYLE="display:block;position:fixed;left:0;top:0;width:100vw;height:100vh;background:url(http://t/track.png)" title="S" tabindex=1>)-",
         "c.html",
         R"( title="S")",
         {false, false, true, true}},
    };
    return cases;
}

void expectSameCleaning(const AreaCleaning& actual, const AreaCleaning& expected) {
    EXPECT_EQ(actual.handlers, expected.handlers);
    EXPECT_EQ(actual.scriptLink, expected.scriptLink);
    EXPECT_EQ(actual.otherAttributes, expected.otherAttributes);
    EXPECT_EQ(actual.style, expected.style);
}

}  // namespace

// Read as an area from elsewhere, each tag keeps its harmless attributes and its
// ordinary link, and loses what runs script; read as a line of the page itself
// (the user's own), it is read as it stands.
TEST(OutsideAreas, AnAreaFromElsewhereLosesWhatRunsScript) {
    HtmlReader reader;
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        int areas = 0;
        reader.read(c.tag, HtmlReader::Mode::MapContent, [&](const HtmlNode& node) {
            if (!node.isElement("area"))
                return true;
            ++areas;
            AreaCleaning cleaning;
            const std::optional<ParsedArea> area = areaOfElement(node, nullptr, &cleaning);
            EXPECT_TRUE(area.has_value());
            if (!area)
                return true;
            EXPECT_EQ(decodeHtmlText(area->url).toUtf8(), c.url);
            EXPECT_EQ(area->extra, c.extra);
            expectSameCleaning(cleaning, c.removed);
            EXPECT_FALSE(areaOfElement(node)->url.isEmpty());
            return true;
        });
        EXPECT_EQ(areas, 1);
    }
}

// Pasted: every tag comes in cleaned; the page's own form is taken byte for byte
// only when nothing had to go.
TEST(OutsideAreas, PastedTagsBringNoScript) {
    QString text;
    for (const HostileCase& c : hostileCases())
        text += QString::fromUtf8(c.tag) + u'\n';
    const QList<QByteArray> own = {
        R"(<AREA SHAPE="RECT" ALT="Home" COORDS="1,2,30,40" HREF="page2.html" TARGET="_self" >)",
        R"(<AREA SHAPE="POLY" COORDS=1,1,50,1,50,50 HREF="p.html" TARGET="_self" >)",
    };
    const QList<QByteArray> ownHostile = {
        R"-(<AREA SHAPE="RECT" COORDS="1,2,30,40" HREF="javascript:steal()" TARGET="_self" >)-",
        R"-(<AREA SHAPE="CIRCLE" COORDS="20,20,5" HREF=" &#x6A;avascript:steal()" TARGET="_self" >)-",
        R"-(<AREA SHAPE="POLY" COORDS="1,1,50,1,50,50" onmouseover="steal()"><script>steal()</script><b x=" HREF="p.html" TARGET="_self" >)-",
        R"(<AREA SHAPE="POLY" COORDS=1,1,50,1,50,50 onclick=steal() HREF="p.html" TARGET="_self" >)",
        R"(<AREA SHAPE="RECT" COORDS="1,2,30,40" HREF="s.html" TARGET="_self" style="position:fixed;inset:0" >)",
    };
    for (const QByteArray& line : own + ownHostile)
        text += QString::fromUtf8(line) + u'\n';

    const QList<QByteArray> pasted = areaLinesFromClipboard(text);
    EXPECT_EQ(scriptIn(pasted), QStringList());
    // The line whose COORDS end the tag leaves its HREF outside the area, which then
    // links nowhere and is not pasted.
    ASSERT_EQ(pasted.size(), hostileCases().size() + own.size() + ownHostile.size() - 1);
    for (qsizetype i = 0; i < hostileCases().size(); ++i) {
        const std::optional<ParsedArea> area = readAreaLine(pasted[i]);
        ASSERT_TRUE(area.has_value()) << pasted[i].toStdString();
        EXPECT_EQ(decodeHtmlText(area->url).toUtf8(), hostileCases()[i].url) << hostileCases()[i].name;
        EXPECT_EQ(area->extra, hostileCases()[i].extra) << hostileCases()[i].name;
    }
    const qsizetype ownAt = hostileCases().size();
    EXPECT_EQ(pasted.mid(ownAt, own.size()), own);
    EXPECT_EQ(pasted.mid(ownAt + own.size()),
              (QList<QByteArray>{R"(<AREA SHAPE="RECT" COORDS="1,2,30,40" HREF="" TARGET="_self" >)",
                                 R"(<AREA SHAPE="CIRCLE" COORDS="20,20,5" HREF="" TARGET="_self" >)",
                                 R"(<AREA SHAPE="POLY" COORDS=1,1,50,1,50,50 HREF="p.html" TARGET="_self" >)",
                                 R"(<AREA SHAPE="RECT" COORDS="1,2,30,40" HREF="s.html" TARGET="_self" >)"}));
}

// A line of the page in the program's own form but for COORDS that hold more than
// numbers and commas is read as HTML reads it: one area with a script element
// beside it is no area line at all.
TEST(OutsideAreas, AnOwnFormLineWithMoreInItsCoordsIsReadAsHtml) {
    const QByteArray scriptBeside =
        R"-(<AREA SHAPE="POLY" COORDS="1,1,50,1,50,50" onmouseover="x()"><script>x()</script><b x=" HREF="p.html" TARGET="_self" >)-";
    EXPECT_FALSE(readAreaLine(scriptBeside).has_value());
    const std::optional<ParsedArea> handler = readAreaLine(
        R"(<AREA SHAPE="POLY" COORDS=1,1,50,1,50,50 onclick=x() HREF="p.html" TARGET="_self" >)");
    ASSERT_TRUE(handler.has_value());
    EXPECT_EQ(handler->points, QByteArray("1,1,50,1,50,50"));
    EXPECT_EQ(handler->extra, QByteArray(R"-( onclick="x()")-"));
}

// Imported: the areas keep their links and harmless attributes, lose the rest, and
// the summary says how many areas lost what.
TEST(OutsideAreas, ImportedAreasBringNoScriptAndTheSummarySaysWhatWent) {
    QByteArray html = R"(<html><body><img src="p.jpg" usemap="#m"><map name="m">)";
    for (const HostileCase& c : hostileCases())
        html += c.tag + '\n';
    html += R"(<area coords="0,0,5,5" href="plain.html" title="Plain"></map></body></html>)";
    ImageMapImport import;
    const ImportedPage page = import.read(html, QStringLiteral("/pages/index.html"));
    ASSERT_EQ(page.areaLines.size(), hostileCases().size() + 1);
    EXPECT_EQ(scriptIn(page.areaLines), QStringList());
    EXPECT_EQ(page.areaLines.last(),
              QByteArray(
                  R"(<AREA SHAPE="RECT" COORDS="0,0,5,5" HREF="plain.html" TARGET="_self" title="Plain" >)"));
    EXPECT_EQ(page.withoutHandlers, 4);
    EXPECT_EQ(page.withoutScriptLink, 7);
    EXPECT_EQ(page.withoutStyle, 1);
    EXPECT_EQ(page.withoutOtherAttributes, 3);
    EXPECT_EQ(
        importSummary(page),
        QStringLiteral("12 areas imported (7 without a link); removed: event handlers from 4 areas, a "
                       "script link (javascript:, vbscript: or data:) from 7 areas, styles from 1 area, "
                       "other attributes from 3 areas"));
    ImportedPage one;
    one.areaLines = {"x"};
    one.withoutHandlers = one.withoutScriptLink = one.withoutStyle = one.withoutOtherAttributes = 1;
    EXPECT_EQ(
        importSummary(one),
        QStringLiteral("1 area imported; removed: event handlers from 1 area, a script link (javascript:, "
                       "vbscript: or data:) from 1 area, styles from 1 area, other attributes from 1 area"));
}
