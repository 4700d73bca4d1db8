#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringEncoder>

#include "areas/AreaTag.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "document/SmallScreenFit.h"
#include "imaging/JpegCodec.h"
#include "project/ProjectFile.h"
#include "project/ProjectPublisher.h"
#include "support/FileBytes.h"
#include "support/PageCheckers.h"
#include "support/TempFolder.h"

// Projects published by --publish, each without and with "Accessible, valid page":
// with it, axe-core (WCAG 2.0/2.1/2.2 A and AA) and the Nu Html Checker find
// nothing, and the page looks in Chromium as the page without it does; without it,
// the page is byte for byte the page the program published before the tick existed
// (kept in tests/data/published).
namespace {

enum class Encoding { Utf8, Windows1252 };

struct Case {
    const char* name;
    QStringList ticks;  // the other ticks' lines after the ninth
    QList<QByteArray> areas;
    Encoding encoding = Encoding::Utf8;
    bool texts = false;  // page texts with < > & " and accents, and an area written by hand with accents
};

QByteArray rect(const QByteArray& alt, const QByteArray& url, int left, int top) {
    AreaFields area;
    area.left = left;
    area.top = top;
    area.width = 120;
    area.height = 80;
    area.alt = alt;
    area.url = url;
    return areaLine(area);
}

QByteArray circle(const QByteArray& alt, const QByteArray& url) {
    AreaFields area;
    area.shape = AreaFields::Shape::Circle;
    area.left = 180;
    area.top = 40;
    area.outlineWidth = 90;
    area.alt = alt;
    area.url = url;
    return areaLine(area);
}

QByteArray polygon(const QByteArray& alt, const QByteArray& url) {
    AreaFields area;
    area.shape = AreaFields::Shape::Poly;
    area.points = "300,30,420,60,380,190,290,150";
    area.alt = alt;
    area.url = url;
    return areaLine(area);
}

const QString kSpecial = QString::fromUtf8(
    "Caf\xC3\xA9 <M\xC3\xBC"
    "ller> & \"S\xC3\xB6hne\"");

// A hand-written area whose ALT holds accented letters in the project's encoding,
// as a page document made on a Windows machine holds them.
QByteArray handWrittenArea(Encoding encoding) {
    const QByteArray alt = encoding == Encoding::Windows1252 ? QByteArray(
                                                                   "Gr\xFC\xDF"
                                                                   "e \x93hier\x94")
                                                             : QByteArray(
                                                                   "Gr\xC3\xBC\xC3\x9F"
                                                                   "e \xE2\x80\x9Chier\xE2\x80\x9D");
    return "<area shape=\"rect\" coords=\"10,140,110,210\" href=\"hello.html\" alt=\"" + alt + "\">";
}

QByteArray encoded(const QStringList& lines, Encoding encoding) {
    QStringEncoder cp1252("windows-1252");
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += (encoding == Encoding::Utf8 ? line.toUtf8() : QByteArray(cp1252.encode(line))) + "\r\n";
    return bytes;
}

// Writes the case's project into folder: page document, picture and project file,
// with the accessible page's lines when accessible; the project file's path.
QString writeProject(const Case& c, const QString& folder, bool accessible) {
    QDir().mkpath(folder);
    PageDocument page;
    initmemo(page);
    for (qsizetype i = c.areas.size() - 1; i >= 0; --i)
        insertBelowAreaMarkers(page, c.areas[i]);
    if (c.texts)
        insertBelowAreaMarkers(page, handWrittenArea(c.encoding));
    if (c.ticks.contains(ProjectFile::kFitSmallScreensLine))
        addSmallScreenFit(page);  // as "Done" leaves the page document
    page.saveToFile(folder + "/site.iicr");
    QImage picture(440, 220, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor((x * 3) % 256, (y * 5) % 256, (x + y) % 256));
    JpegCodec::saveToFile(picture, folder + "/site.jpg");
    const QString text = c.texts ? kSpecial : QString();
    QStringList lines = {
        folder + "/site.iicr",
        c.texts ? QString::fromUtf8("Ann \xC3\x85str\xC3\xB6m & Co") : "Ann",
        "Shops",
        c.texts ? QString::fromUtf8("Shoes <b>, \"boots\" & r\xC3\xA9sum\xC3\xA9s") : "Shoes",
        "shoes, boots",
        c.texts ? kSpecial : "Shoe shop",
        "site.jpg",
        c.texts ? QString::fromUtf8("\xC2\xA9 2026 <Ann> & \"Co\"") : "(c) 2026 Ann",
        "ann@example.com"};
    lines += c.ticks;
    if (accessible)
        lines << ProjectFile::kAccessiblePageLine
              << ProjectFile::keyedLine(ProjectFile::kPictureDescriptionKey,
                                        c.texts ? QString::fromUtf8("Schuhe & \"Stiefel\" <f\xC3\xBCr> alle")
                                                : "A shoe shop with three shelves")
              << ProjectFile::keyedLine(ProjectFile::kPageLanguageKey, c.texts ? "de-CH" : "en");
    writeFileBytes(folder + "/site.zdlp", encoded(lines, c.encoding));
    return folder + "/site.zdlp";
}

QString js(const QString& text) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

class AccessiblePageCheckersTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[5] = "test";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    TempFolder folder;
};

TEST_F(AccessiblePageCheckersTest, PublishedPagesPassBothCheckersAndLookTheSame) {
    const QList<QByteArray> shapes = {rect("Shoes", "shoes.html", 20, 20), circle("Boots", "boots.html"),
                                      polygon("Sandals", "sandals.html")};
    const QByteArray one = rect("Shoes", "shoes.html", 20, 20);
    const Case cases[] = {
        {"plain", {}, {one}},
        {"fit", {ProjectFile::kFitSmallScreensLine}, {one}},
        {"outlines", {ProjectFile::kShowAreasLine}, {one}},
        {"tooltips", {ProjectFile::kAltTooltipsLine}, {one}},
        {"all-ticks",
         {ProjectFile::kFitSmallScreensLine, ProjectFile::kShowAreasLine, ProjectFile::kAltTooltipsLine},
         shapes},
        {"shapes", {}, shapes},
        {"windows-1252-texts", {ProjectFile::kAltTooltipsLine}, shapes, Encoding::Windows1252, true},
        {"utf-8-texts", {ProjectFile::kAltTooltipsLine}, shapes, Encoding::Utf8, true},
    };
    PageCheckers checkers;
    ASSERT_TRUE(checkers.start()) << qPrintable(checkers.error());
    HeadlessChromium& browser = checkers.browser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = folder.path() + "/" + c.name;
        const QString plainPage = ProjectPublisher::publish(writeProject(c, base + "/plain", false)).page;
        const QString accessiblePage =
            ProjectPublisher::publish(writeProject(c, base + "/accessible", true)).page;
        const QByteArray plain = fileBytes(plainPage);
        const QByteArray accessible = fileBytes(accessiblePage);

        // Unticked: the page as published before (the texts the tick needs change nothing).
        EXPECT_EQ(plain, fileBytes(QStringLiteral(ZENDOLYN_TEST_DATA "/published/%1.html").arg(c.name)));
        QStringList lines = ProjectFile::decode(fileBytes(base + "/accessible/site.zdlp"));
        lines.removeAll(ProjectFile::kAccessiblePageLine);
        writeFileBytes(base + "/accessible/site.zdlp", encoded(lines, c.encoding));
        EXPECT_EQ(fileBytes(ProjectPublisher::publish(base + "/accessible/site.zdlp").page), plain);
        // Publish the ticked page once more for the checks below.
        ProjectPublisher::publish(writeProject(c, base + "/accessible", true));
        ASSERT_EQ(fileBytes(accessiblePage), accessible);

        const std::optional<QJsonArray> axe = checkers.axeViolations(accessiblePage);
        ASSERT_TRUE(axe) << qPrintable(checkers.error());
        EXPECT_TRUE(axe->isEmpty()) << qPrintable(PageCheckers::describe(*axe));
        const std::optional<QJsonArray> nu = checkers.nuErrors({accessiblePage});
        ASSERT_TRUE(nu) << qPrintable(checkers.error());
        EXPECT_TRUE(nu->isEmpty()) << qPrintable(PageCheckers::describe(*nu));
        // The page without the tick does not pass: the checkers are not idle.
        const std::optional<QJsonArray> plainAxe = checkers.axeViolations(plainPage);
        ASSERT_TRUE(plainAxe) << qPrintable(checkers.error());
        EXPECT_FALSE(plainAxe->isEmpty());

        // What the browser makes of the ticked page: standards mode, UTF-8, the
        // language, the picture's description and the areas' texts as typed.
        ASSERT_TRUE(checkers.open(accessiblePage)) << qPrintable(checkers.error());
        EXPECT_EQ(browser.evaluate("document.compatMode").toString(), "CSS1Compat");
        EXPECT_EQ(browser.evaluate("document.characterSet").toString(), "UTF-8");
        EXPECT_EQ(browser.evaluate("document.documentElement.lang").toString(), c.texts ? "de-CH" : "en");
        EXPECT_EQ(browser.evaluate("document.images[0].alt").toString(),
                  c.texts ? QString::fromUtf8("Schuhe & \"Stiefel\" <f\xC3\xBCr> alle")
                          : "A shoe shop with three shelves");
        if (c.texts) {
            EXPECT_EQ(browser.evaluate("document.title").toString(), kSpecial);
            EXPECT_EQ(browser.evaluate("document.querySelector('area').alt").toString(),
                      QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                        "e \xE2\x80\x9Chier\xE2\x80\x9D"));
        }
        // The areas' shapes and links, and their texts but on a page written in
        // Windows-1252 with tooltips: there the page without the tick has its
        // tooltips written from the ALT text read as UTF-8, which loses the accents.
        const bool sameTexts =
            !(c.encoding == Encoding::Windows1252 && c.ticks.contains(ProjectFile::kAltTooltipsLine));
        const QString areas = QStringLiteral(
                                  "Array.from(document.querySelectorAll('area')).map(function (a) {"
                                  " return [%1 a.coords, a.href.replace(/^.*\\//, '')].join('|'); })"
                                  ".join('\\n')")
                                  .arg(sameTexts ? "a.alt, a.title," : "");
        const QString accessibleAreas = browser.evaluate(areas).toString();

        // It looks as the page without the tick does, also with an area outlined under
        // the pointer, and its areas are the same.
        const auto look = [&](const QString& page) {
            EXPECT_TRUE(checkers.open(page)) << qPrintable(checkers.error());
            browser.evaluate(
                "new Promise(function (done) { var i = document.images[0];"
                " if (i.complete) done(true); else i.onload = function () { done(true); }; })");
            QList<QImage> shots = {browser.screenshot()};
            const QRectF box = browser.pictureBox();
            browser.moveMouse(int(box.left() + box.width() * 0.15), int(box.top() + box.height() * 0.3));
            shots << browser.screenshot();
            browser.moveMouse(0, int(box.bottom() + 40));
            return shots;
        };
        const QList<QImage> ticked = look(accessiblePage);
        const QList<QImage> unticked = look(plainPage);
        EXPECT_EQ(browser.evaluate(areas).toString(), accessibleAreas);
        ASSERT_EQ(ticked.size(), unticked.size());
        // With the outlines the area under the pointer is outlined, on both pages.
        if (c.ticks.contains(ProjectFile::kShowAreasLine))
            EXPECT_FALSE(ticked[0] == ticked[1]);
        for (qsizetype i = 0; i < ticked.size(); ++i) {
            ASSERT_FALSE(ticked[i].isNull());
            EXPECT_TRUE(ticked[i] == unticked[i]) << "screenshot " << i << " differs";
        }
    }
}

}  // namespace
