#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/WebPageImport.h"
#include "links/AreaEditor.h"
#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"

// A page with an image map written by hand is imported, published, and both pages
// are clicked in a real browser at a grid of points: every click follows the same
// link on both. Areas that would run script, imported and pasted, reach the
// published page without it.
class ImportedPageInChromiumTest : public QObject {
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // The picture's top-left corner in the page's viewport.
    static QPointF pictureOrigin(HeadlessChromium& chromium) {
        const QRectF box = chromium.pictureBox();
        return QPointF(box.left(), box.top());
    }

    // The link a click at a point of the picture follows: the fragment it reaches;
    // "" when it stays on the page (no area there, or one without a link, which the
    // published page writes with an empty HREF and so reloads the page itself).
    static QString linkAt(HeadlessChromium& chromium, const QString& pageUrl, QPointF origin, QPoint at) {
        const QString start = pageUrl + "#start";
        chromium.evaluate("history.replaceState(null, '', '#start'), 1");
        if (!chromium.click(qRound(origin.x() + at.x()), qRound(origin.y() + at.y())))
            return "(click failed)";
        const QString reached = chromium.location(start, 400);
        if (reached == start || reached == pageUrl)
            return QString();
        const QUrl url(reached);
        return url.adjusted(QUrl::RemoveFragment).toString() == pageUrl ? url.fragment() : reached;
    }

private slots:
    void clicksFollowTheSameLinksAsOnTheOriginal() {
        AppFixture app;
        app.showMainWindow();
        TForm1& form = app.form1();
        const QString folder = app.folder.file("site") + "/";
        QVERIFY(QDir().mkpath(folder));
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(200, 220, 240));
        QVERIFY(picture.save(folder + "map.png"));
        // Overlapping areas in the spellings found in the wild: the first in the page
        // wins where they overlap; one links nowhere, one is left out (DEFAULT would
        // cover the rest of the picture, which the published page does not).
        const QByteArray original = R"(<!DOCTYPE html>
<html><head><title>Hand-made map</title></head>
<body style="margin:0">
<img src="map.png" width="440" height="220" usemap="#hand" alt="map">
<map name="hand">
  <area shape="circle" coords="100,100,60" href="#circle" alt="Circle">
  <AREA SHAPE=RECT COORDS="60 60 260 160" HREF='#rect' title="Over the circle's right half">
  <area shape="polygon" coords="250,10 430,10 430,210 300,150" href="#poly">
  <area shape="rect" coords="0,170,120,220" nohref alt="Nothing here">
  <area shape="rect" coords="0,160,200,220" href="#under">
  <area shape="rectangle" coords="330,120,440,220" href="#corner">
</map>
</body></html>
)";
        writeFile(folder + "original.html", original);

        const QString projects = form.ProjectsFolder;
        app.dialogs.expect("6 areas imported (1 without a link)");
        app.dialogs.fileNames << folder + "original.html" << projects + "imported.zdlp"
                              << projects + "imported.jpg";
        form.Import->ImportAction->trigger();

        form.PageInfo->Label4Click();
        app.dialogs.answers = {Dialogs::Ok};
        app.dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app.dialogs.fileNames = {projects + "published.jpg"};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
        QVERIFY2(QFile::exists(projects + "published.html"), qPrintable(app.dialogs.texts().join('\n')));

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        const QString originalUrl = QUrl::fromLocalFile(folder + "original.html").toString();
        const QString publishedUrl = QUrl::fromLocalFile(projects + "published.html").toString();
        QVERIFY(chromium.navigate(originalUrl));
        const QPointF originalOrigin = pictureOrigin(chromium);
        QVERIFY(chromium.navigate(publishedUrl));
        const QPointF publishedOrigin = pictureOrigin(chromium);

        // The grid: every 30 pixels, off the areas' edges.
        QStringList seen;
        for (int y = 5; y < 220; y += 30) {
            for (int x = 5; x < 440; x += 30) {
                QVERIFY(chromium.navigate(originalUrl));
                const QString before = linkAt(chromium, originalUrl, originalOrigin, {x, y});
                QVERIFY(chromium.navigate(publishedUrl));
                const QString after = linkAt(chromium, publishedUrl, publishedOrigin, {x, y});
                QVERIFY2(before == after, qPrintable(QStringLiteral("at %1,%2: original %3, published %4")
                                                         .arg(x)
                                                         .arg(y)
                                                         .arg(before, after)));
                if (!seen.contains(before))
                    seen << before;
            }
        }
        // Every area was reached somewhere, and so was a point outside them all.
        seen.sort();
        QCOMPARE(seen, QStringList({"", "circle", "corner", "poly", "rect", "under"}));
    }

    // Hostile areas come in through an imported page and through the clipboard (in
    // other spellings and in the program's own form); the page published from them
    // holds, as a real browser reads it, every area but no event handler, no link
    // that runs script and no script element, and nothing of theirs has run.
    void hostileAreasReachThePublishedPageWithoutScript() {
        AppFixture app;
        app.showMainWindow();
        TForm1& form = app.form1();
        const QString folder = app.folder.file("hostile") + "/";
        QVERIFY(QDir().mkpath(folder));
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(240, 220, 200));
        QVERIFY(picture.save(folder + "map.png"));
        const QByteArray original = R"(<!DOCTYPE html>
<html><head><title>Hostile map</title></head>
<body style="margin:0">
<img src="map.png" width="440" height="220" usemap="#m">
<map name="m">
  <area shape="rect" coords="0,0,100,100" href="#a" onclick="window.ran='click'" onmouseover="window.ran='over'" title="A">
  <area shape="rect" coords="100,0,200,100" href="javascript:window.ran='link'" alt="B">
  <area shape="circle" coords="250,50,40" href="  JaVaScRiPt:window.ran='spaces'">
  <area shape="rect" coords="300,0,400,100" href="&#x6A;ava&#x09;script&colon;window.ran='refs'">
  <area shape="rect" coords="0,100,100,200" href="vbscript:msgbox">
  <area shape="rect" coords="100,100,200,200" href="data:text/html,&lt;script&gt;parent.ran='data'&lt;/script&gt;" class="d">
  <area shape="poly" coords="200,100,300,100,250,200" href="#poly" onfocus="window.ran='focus'" srcdoc="x" lang="en">
</map>
</body></html>
)";
        writeFile(folder + "original.html", original);

        const QString projects = form.ProjectsFolder;
        app.dialogs.expect(
            "7 areas imported (5 without a link); removed: event handlers from 2 areas, a script link "
            "(javascript:, vbscript: or data:) from 5 areas, unknown attributes from 1 area");
        app.dialogs.fileNames << folder + "original.html" << projects + "hostile.zdlp"
                              << projects + "hostile.jpg";
        form.Import->ImportAction->trigger();

        QGuiApplication::clipboard()->setText(
            QString::fromUtf8("<AREA SHAPE=\"RECT\" COORDS=\"10,150,60,200\" "
                              "HREF=\"javascript:window.ran='own'\" TARGET=\"_self\" >\n"
                              "<AREA SHAPE=\"POLY\" COORDS=\"1,1,50,1,50,50\" "
                              "onmouseover=\"window.ran='coords'\"><script>window.ran='script'</script><b "
                              "x=\" HREF=\"#x\" TARGET=\"_self\" >\n"
                              "<AREA SHAPE=\"POLY\" COORDS=400,100,440,100,420,150 onclick=window.ran=1 "
                              "HREF=\"#p\" TARGET=\"_self\" >\n"
                              "<area coords=\"400,170,440,220\" href=\" vbscript:x\" "
                              "onmouseout=\"window.ran='out'\" title=\"pasted\">\n"));
        form.Areas->paste();

        form.PageInfo->Label4Click();
        app.dialogs.answers = {Dialogs::Ok};
        app.dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app.dialogs.fileNames = {projects + "published.jpg"};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
        QVERIFY2(QFile::exists(projects + "published.html"), qPrintable(app.dialogs.texts().join('\n')));

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        QVERIFY(chromium.navigate(QUrl::fromLocalFile(projects + "published.html").toString()));
        // Every area is there: the import's seven and three of the four pasted lines
        // (the one whose COORDS end the tag leaves its HREF outside the area).
        QCOMPARE(chromium.evaluate("document.querySelectorAll('area').length").toInt(), 10);
        const QJsonValue found = chromium.evaluate(QStringLiteral(R"(JSON.stringify((() => {
            const found = [];
            for (const e of document.querySelectorAll('*')) {
                for (const a of e.attributes)
                    if (a.name.toLowerCase().startsWith('on'))
                        found.push(e.tagName + ' ' + a.name);
                if ((e.tagName === 'A' || e.tagName === 'AREA') && e.hasAttribute('href') &&
                    /^(javascript|vbscript|data):$/.test(e.protocol))
                    found.push(e.tagName + ' href=' + e.getAttribute('href'));
            }
            for (const s of document.scripts)
                found.push('SCRIPT ' + s.textContent);
            if (window.ran !== undefined)
                found.push('ran ' + window.ran);
            return found;
        })()))"));
        QCOMPARE(found.toString(), QString("[]"));
        // The harmless attributes came along.
        QCOMPARE(chromium.evaluate("document.querySelector('area[title=A]') !== null").toBool(), true);
        QCOMPARE(chromium.evaluate("document.querySelector('area.d') !== null").toBool(), true);
        QCOMPARE(chromium.evaluate("document.querySelector('area[title=pasted]') !== null").toBool(), true);
    }
};

ZENDOLYN_QTEST_MAIN(ImportedPageInChromiumTest)
#include "ImportedPageInChromiumTest.moc"
