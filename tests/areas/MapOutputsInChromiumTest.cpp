#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include "areas/MapSnippet.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "project/MapExport.h"
#include "support/HeadlessChromium.h"
#include "support/PageCheckers.h"

// The map for other pages in a real browser: the SVG inline in a page and through
// <object>, and the HTML snippet pasted into a page that has a map of the program's
// default name, each at 320 px, at the picture's own width and at 1600 px. A click at
// an area's centre reaches its address (where two overlap, the first's), a click
// outside every area reaches none, Tab reaches the areas in page order and the
// focused one is outlined, as is the first of two under the pointer. The SVG and the snippets pass the web's
// checkers in a valid page, and two projects' snippets in one page keep both maps working.

// Texts in failure messages as text.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kWidth = 440, kHeight = 220;

struct Area {
    QByteArray line;
    QPointF centre;  // in picture pixels
    const char* hash;
    QRectF box;  // the shape's box
};

// A rectangle, a circle, a polygon and two rectangles that overlap ("front" first).
QList<Area> areasFor(const QByteArray& prefix) {
    const auto href = [&prefix](const char* what) { return "#" + prefix + what; };
    return {
        {R"(<AREA SHAPE="RECT" ALT="Shoes" COORDS="20,20,120,100" HREF=")" + href("rect") +
             R"(" TARGET="_self" >)",
         {70, 60},
         "rect",
         {20, 20, 100, 80}},
        {R"(<AREA SHAPE="CIRCLE" ALT="Hats" COORDS="200,60,40" HREF=")" + href("circle") +
             R"(" TARGET="_self" >)",
         {200, 60},
         "circle",
         {160, 20, 80, 80}},
        {R"(<AREA SHAPE="POLY" ALT="Bags" COORDS=300,20,420,40,360,140 HREF=")" + href("poly") +
             R"(" TARGET="_self" >)",
         {360, 67},
         "poly",
         {300, 20, 120, 120}},
        {R"(<AREA SHAPE="RECT" ALT="Front" COORDS="100,80,200,160" HREF=")" + href("front") +
             R"(" TARGET="_self" >)",
         {150, 120},
         "front",
         {100, 80, 100, 80}},
        {R"(<AREA SHAPE="RECT" ALT="Back" COORDS="160,130,260,200" HREF=")" + href("back") +
             R"(" TARGET="_self" >)",
         {210, 165},
         "back",
         {160, 130, 100, 70}},
    };
}

// Where only one thing may be reached: the overlap (the first area's) and points
// outside every area.
const QPointF kOverlap(180, 145);
const QPointF kOutside[] = {{5, 5}, {430, 210}, {290, 190}};

PageDocument pageOf(const QList<Area>& areas) {
    PageDocument page;
    initmemo(page);
    const qsizetype marker = page.indexOfEqual("<! area tags >");
    for (qsizetype i = 0; i < areas.size(); ++i)
        page.insert(marker + 1 + i, areas[i].line);
    return page;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A picture in a mid grey with a darker band, so an outline drawn over it shows.
void writePicture(const QString& path) {
    QImage picture(kWidth, kHeight, QImage::Format_RGB888);
    picture.fill(QColor(128, 128, 128));
    QPainter(&picture).fillRect(0, 150, kWidth, 70, QColor(90, 100, 110));
    ASSERT_TRUE(picture.save(path, "JPG", 95));
}

MapExport::Source sourceFor(const PageDocument& page, const QString& project, const QString& folder) {
    MapExport::Source source;
    source.page = &page;
    source.pictureName = project.toLower() + ".jpg";
    source.pictureFolder = folder;
    source.pictureSize = QSize(kWidth, kHeight);
    source.info.pictureDescription = QStringLiteral("The %1 window").arg(project);
    source.info.pageLanguage = QStringLiteral("en");
    source.info.fitSmallScreens = source.info.showAreas = source.info.altTooltips = true;
    return source;
}

QByteArray hostPage(const QByteArray& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Host "
           "page</title></head>\n"
           "<body>\n" +
           body + "\n</body></html>\n";
}

// The host page's own image map, of the name the program gives its pages' maps.
const QByteArray kHostMap =
    "<p>The host's own picture:</p>\n<map name=\"DOC1\"><area shape=\"rect\" coords=\"0,0,60,30\" "
    "href=\"#host\" alt=\"Host\"></map>\n<img src=\"host.jpg\" alt=\"Host picture\" usemap=\"#DOC1\" "
    "width=\"60\" height=\"30\">\n";

enum class Host { SvgInline, SvgObject, Snippet };

struct HostCase {
    const char* name;
    Host host;
    int viewport;
};

class MapOutputsInChromium : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writePicture(dir.filePath("shop.jpg"));
        writePicture(dir.filePath("garden.jpg"));
        writePicture(dir.filePath("host.jpg"));
        ASSERT_TRUE(chromium.start({"--allow-file-access-from-files"})) << qPrintable(chromium.error());
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    static QString url(const QString& path) {
        return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    }

    // The SVG without its XML declaration, as it goes inline into a page.
    static QByteArray inlineSvg(const QByteArray& svg) { return svg.mid(svg.indexOf("<svg")); }

    bool waitFor(const QString& expression, int ms = 5000) {
        QDeadlineTimer deadline(ms);
        while (!chromium.evaluate(expression).toBool()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // The document the links are in, as a JavaScript expression.
    static QString documentOf(Host host) {
        return host == Host::SvgObject ? QStringLiteral("document.querySelector('object').contentDocument")
                                       : QStringLiteral("document");
    }

    // The box the picture is shown in, in the viewport, and its scale.
    struct Shown {
        QPointF origin;
        double scale = 1;
        QPointF at(QPointF p) const { return origin + p * scale; }
        QRectF at(const QRectF& r) const { return {at(r.topLeft()), r.size() * scale}; }
    };
    Shown shown(const QString& element) {
        const QJsonObject box =
            QJsonDocument::fromJson(
                chromium.evaluate(QStringLiteral("JSON.stringify(%1.getBoundingClientRect())").arg(element))
                    .toString()
                    .toUtf8())
                .object();
        const double w = box.value("width").toDouble(), h = box.value("height").toDouble();
        // An SVG keeps its proportions inside a box of others, centred.
        const double scale = std::min(w / kWidth, h / kHeight);
        return {{box.value("left").toDouble() + (w - kWidth * scale) / 2,
                 box.value("top").toDouble() + (h - kHeight * scale) / 2},
                scale};
    }

    // Clears the address's fragment and the focus.
    void reset(Host host) {
        chromium.evaluate(
            QStringLiteral("(function () { var d = %1; d.defaultView.history.replaceState(null, '', "
                           "d.location.pathname); if (d.activeElement) d.activeElement.blur(); "
                           "if (document.activeElement) document.activeElement.blur(); })()")
                .arg(documentOf(host)));
    }

    // The fragment a click at p reached: "" for none.
    QString clickAt(Host host, QPointF p) {
        reset(host);
        chromium.click(int(std::lround(p.x())), int(std::lround(p.y())));
        const QString hash = QStringLiteral("%1.location.hash").arg(documentOf(host));
        QDeadlineTimer deadline(1000);
        QString reached;
        while (reached.isEmpty() && !deadline.hasExpired()) {
            reached = chromium.evaluate(hash).toString();
            QThread::msleep(20);
        }
        return reached;
    }

    // The address of the element with keyboard focus, in whatever frame it is.
    QString focusedAddress() {
        return chromium
            .evaluate(QStringLiteral(
                "(function () { var d = document, e = d.activeElement;"
                "  while (e && (e.tagName === 'OBJECT' || e.tagName === 'IFRAME') && e.contentDocument) {"
                "    d = e.contentDocument; e = d.activeElement; }"
                "  if (!e) return '';"
                "  return e.getAttribute('href') || e.getAttributeNS('http://www.w3.org/1999/xlink', 'href') "
                "|| ''; "
                "})()"))
            .toString();
    }

    // The pixels that changed from rest to shot lie about the area's box, and some of
    // them are the outline's light line.
    static void expectOutlined(const QImage& rest, const QImage& shot, const QRectF& box,
                               const std::string& where) {
        ASSERT_EQ(rest.size(), shot.size()) << where;
        const QRectF near = box.adjusted(-4, -4, 4, 4);
        int changed = 0, light = 0, stray = 0;
        for (int y = 0; y < rest.height(); ++y)
            for (int x = 0; x < rest.width(); ++x) {
                if (rest.pixel(x, y) == shot.pixel(x, y))
                    continue;
                ++changed;
                if (!near.contains(x + 0.5, y + 0.5))
                    ++stray;
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 200 && c.blue() < 90)
                    ++light;
            }
        EXPECT_GT(light, 20) << where << ": no outline (" << changed << " pixels changed)";
        EXPECT_EQ(stray, 0) << where << ": " << stray << " changed pixels away from the area";
    }

    int argc = 1;
    char name[5] = "test";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
    HeadlessChromium chromium;
};

TEST_F(MapOutputsInChromium, ClicksTabAndOutlineAtEveryWidth) {
    const QList<Area> areas = areasFor("");
    const PageDocument page = pageOf(areas);
    const MapExport::Source source = sourceFor(page, QStringLiteral("Shop"), dir.path());
    const QByteArray svg = MapExport::svg(source);
    write("shop.svg", svg);
    const QString inlineHost = write("inline.html", hostPage(inlineSvg(svg)));
    const QString objectHost = write(
        "object.html",
        hostPage(
            "<object data=\"shop.svg\" type=\"image/svg+xml\" style=\"display:block;width:100%\"></object>"));
    const QString snippetHost =
        write("snippet.html", hostPage(kHostMap + MapSnippet::text(MapExport::snippet(source)).toLatin1()));

    const HostCase cases[] = {
        {"SVG inline, 320 px", Host::SvgInline, 320},
        {"SVG inline, own width", Host::SvgInline, kWidth + 16},
        {"SVG inline, 1600 px", Host::SvgInline, 1600},
        {"SVG object, 320 px", Host::SvgObject, 320},
        {"SVG object, own width", Host::SvgObject, kWidth + 16},
        {"SVG object, 1600 px", Host::SvgObject, 1600},
        {"snippet, 320 px", Host::Snippet, 320},
        {"snippet, own width", Host::Snippet, kWidth + 16},
        {"snippet, 1600 px", Host::Snippet, 1600},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(chromium.setViewport(c.viewport, 1000));
        const QString host = c.host == Host::SvgInline   ? inlineHost
                             : c.host == Host::SvgObject ? objectHost
                                                         : snippetHost;
        ASSERT_TRUE(chromium.navigate(url(host)));
        // The picture as shown, once loaded (and, for the snippet, its areas fitted).
        const QString element = c.host == Host::SvgInline ? QStringLiteral("document.querySelector('svg')")
                                : c.host == Host::SvgObject
                                    ? QStringLiteral("document.querySelector('object')")
                                    : QStringLiteral("document.querySelector('img[id$=\"-picture\"]')");
        ASSERT_TRUE(waitFor(QStringLiteral("document.readyState === 'complete' && !!%1 && %2.readyState === "
                                           "'complete'")
                                .arg(element, documentOf(c.host))));
        const double expectedWidth =
            c.host == Host::Snippet ? std::min<double>(kWidth, c.viewport - 16) : c.viewport - 16;
        const Shown at = shown(element);
        ASSERT_NEAR(at.scale * kWidth, expectedWidth, 1.0);
        if (c.host == Host::Snippet)
            ASSERT_TRUE(waitFor(QStringLiteral("document.querySelectorAll('map[id^=\"zendolyn-\"] area')[0]"
                                               ".getAttribute('coords') === '%1'")
                                    .arg(QStringList{QString::number(std::lround(20 * at.scale)),
                                                     QString::number(std::lround(20 * at.scale)),
                                                     QString::number(std::lround(120 * at.scale)),
                                                     QString::number(std::lround(100 * at.scale))}
                                             .join(','))));

        for (const Area& a : areas)
            EXPECT_EQ(clickAt(c.host, at.at(a.centre)), QStringLiteral("#") + a.hash)
                << "centre of " << a.hash;
        EXPECT_EQ(clickAt(c.host, at.at(kOverlap)), "#front") << "the first of two that overlap";
        for (const QPointF& p : kOutside)
            EXPECT_EQ(clickAt(c.host, at.at(p)), "") << "outside every area, at " << p.x() << "," << p.y();

        // Tab from the start of the page: past the host's own area, then ours in order,
        // each outlined.
        reset(c.host);
        chromium.moveMouse(c.viewport - 2, 998);
        QThread::msleep(100);
        const QImage rest = chromium.screenshot();
        int presses = 0;
        while (focusedAddress() != QLatin1String("#rect") && presses++ < 4)
            chromium.pressKey("Tab");
        for (const Area& a : areas) {
            if (&a != &areas.first())
                chromium.pressKey("Tab");
            EXPECT_EQ(focusedAddress(), QStringLiteral("#") + a.hash);
            QThread::msleep(100);
            expectOutlined(rest, chromium.screenshot(), at.at(a.box),
                           std::string(c.name) + ", focus on " + a.hash);
        }
        // The pointer where two overlap outlines the one a click there follows.
        reset(c.host);
        chromium.moveMouse(int(std::lround(at.at(kOverlap).x())), int(std::lround(at.at(kOverlap).y())));
        QThread::msleep(100);
        expectOutlined(rest, chromium.screenshot(), at.at(areas[3].box),
                       std::string(c.name) + ", pointer on both");
    }
}

TEST_F(MapOutputsInChromium, TwoProjectsSnippetsInOnePageKeepBothMaps) {
    const QList<Area> shopAreas = areasFor("shop-"), gardenAreas = areasFor("garden-");
    const PageDocument shop = pageOf(shopAreas), garden = pageOf(gardenAreas);
    const QString host = write(
        "two.html",
        hostPage(
            kHostMap +
            MapSnippet::text(MapExport::snippet(sourceFor(shop, "Shop", dir.filePath("a")))).toLatin1() +
            "<p>And another project's:</p>\n" +
            MapSnippet::text(MapExport::snippet(sourceFor(garden, "Shop", dir.filePath("b")))).toLatin1()));
    ASSERT_TRUE(chromium.setViewport(320, 1000));
    ASSERT_TRUE(chromium.navigate(url(host)));
    ASSERT_TRUE(waitFor("document.readyState === 'complete'"));
    const QString pictures = QStringLiteral("document.querySelectorAll('img[id$=\"-picture\"]')");
    ASSERT_EQ(chromium.evaluate(pictures + ".length").toInt(), 2);
    for (int p = 0; p < 2; ++p) {
        const QList<Area>& areas = p == 0 ? shopAreas : gardenAreas;
        const QString prefix = p == 0 ? "#shop-" : "#garden-";
        const Shown at = shown(pictures + QStringLiteral("[%1]").arg(p));
        ASSERT_NEAR(at.scale * kWidth, 304, 1.0);
        ASSERT_TRUE(waitFor(QStringLiteral("%1[%2].previousElementSibling.getElementsByTagName('area')[0]"
                                           ".getAttribute('coords') === '%3'")
                                .arg(pictures)
                                .arg(p)
                                .arg(QStringLiteral("%1,%1,%2,%3")
                                         .arg(std::lround(20 * at.scale))
                                         .arg(std::lround(120 * at.scale))
                                         .arg(std::lround(100 * at.scale)))));
        for (const Area& a : areas)
            EXPECT_EQ(clickAt(Host::Snippet, at.at(a.centre)), prefix + a.hash);
        EXPECT_EQ(clickAt(Host::Snippet, at.at(kOverlap)), prefix + "front");
    }
    // The host's own map is left as it was.
    EXPECT_EQ(chromium.evaluate("document.querySelector('map[name=\"DOC1\"] area').getAttribute('coords')")
                  .toString(),
              "0,0,60,30");
    EXPECT_TRUE(
        chromium.evaluate("document.querySelector('map[name=\"DOC1\"] area').hasAttribute('data-coords')")
            .toBool() == false);
    EXPECT_EQ(
        clickAt(Host::Snippet,
                shown("document.querySelector('img[usemap=\"#DOC1\"]')").at(QPointF(30, 15)) - QPointF(0, 0)),
        "#host");
}

TEST_F(MapOutputsInChromium, TheSvgAndTheSnippetPassTheCheckers) {
    const QList<Area> areas = areasFor("");
    const PageDocument page = pageOf(areas);
    const MapExport::Source source = sourceFor(page, QStringLiteral("Shop"), dir.path());
    const QByteArray svg = MapExport::svg(source);
    const QString svgFile = write("shop.svg", svg);
    const QString inlineHost = write("inline.html", hostPage(inlineSvg(svg)));
    const QString snippetHost =
        write("snippet.html", hostPage(kHostMap + MapSnippet::text(MapExport::snippet(source)).toLatin1()));

    PageCheckers checkers;
    ASSERT_TRUE(checkers.start()) << qPrintable(checkers.error());
    const std::optional<QJsonArray> nu = checkers.nuErrors({inlineHost, svgFile, snippetHost});
    ASSERT_TRUE(nu) << qPrintable(checkers.error());
    EXPECT_TRUE(nu->isEmpty()) << qPrintable(PageCheckers::describe(*nu));
    for (const QString& host : {inlineHost, snippetHost}) {
        const std::optional<QJsonArray> axe = checkers.axeViolations(host);
        ASSERT_TRUE(axe) << qPrintable(checkers.error());
        EXPECT_TRUE(axe->isEmpty()) << qPrintable(host) << "\n" << qPrintable(PageCheckers::describe(*axe));
    }
}

}  // namespace
