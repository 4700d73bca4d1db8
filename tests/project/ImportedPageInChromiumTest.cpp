#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "project/WebPageImport.h"
#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"

// A page with an image map written by hand is imported, published, and both pages
// are clicked in a real browser at a grid of points: every click follows the same
// link on both.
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
};

ZENDOLYN_QTEST_MAIN(ImportedPageInChromiumTest)
#include "ImportedPageInChromiumTest.moc"
