#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QUrl>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/WebPageImport.h"
#include "links/AreaEditor.h"
#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"

// A listening socket on the loopback address that counts the connections made to it,
// on a thread of its own: each is taken and closed at once, so a page that asks an
// address there finishes loading.
class LoopbackListener {
public:
    LoopbackListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client >= 0) {
                    ::close(client);
                    ++connections_;
                }
            }
        });
    }
    ~LoopbackListener() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    int port() const { return port_; }
    // The connections made so far, after waiting up to timeoutMs for the first.
    int connections(int timeoutMs = 0) const {
        QDeadlineTimer deadline(timeoutMs);
        while (connections_ == 0 && !deadline.hasExpired())
            QThread::msleep(20);
        return connections_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ = false;
    std::atomic<int> connections_ = 0;
    std::thread thread_;
};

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
            "(javascript:, vbscript: or data:) from 5 areas, other attributes from 1 area");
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
    // Areas with a style that makes them a box over the whole window and fetches a
    // tracking picture come in through an imported page and through the clipboard.
    // The original page shows the attack works (its area covers the window and the
    // browser asks the address); the page published from it has every area, none of
    // them covers anything beyond its shape, and nothing asks the address.
    void styledAreasCoverNothingAndFetchNothing() {
        LoopbackListener tracker;
        QVERIFY(tracker.port() > 0);
        const QString track = QStringLiteral("http://127.0.0.1:%1/").arg(tracker.port());
        const auto overlay = [&track](const char* name) {
            return QStringLiteral(
                       "display:block;position:fixed;left:0;top:0;width:100vw;height:100vh;"
                       "background:url(%1%2.png)")
                .arg(track, QLatin1String(name));
        };

        AppFixture app;
        app.showMainWindow();
        TForm1& form = app.form1();
        const QString folder = app.folder.file("styled") + "/";
        QVERIFY(QDir().mkpath(folder));
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(220, 240, 200));
        QVERIFY(picture.save(folder + "map.png"));
        const QString original = QStringLiteral(R"html(<!DOCTYPE html>
<html><head><title>Styled map</title></head>
<body style="margin:0">
<img src="map.png" width="440" height="220" usemap="#m">
<map name="m">
  <area shape="rect" coords="10,10,60,60" href="#cover" style="%1" title="Cover">
  <area shape="rect" coords="100,10,150,60" href="#track" class="t" style="background-image:url('%2track.png')">
</map>
</body></html>
)html")
                                     .arg(overlay("import"), track);
        writeFile(folder + "original.html", original.toUtf8());

        // The attack is real: the original page is covered and asks the address.
        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        QVERIFY(chromium.navigate(QUrl::fromLocalFile(folder + "original.html").toString()));
        QVERIFY(tracker.connections(5000) > 0);
        QThread::msleep(300);
        const int asked = tracker.connections();
        QCOMPARE(chromium.evaluate("document.elementFromPoint(900, 600).tagName").toString(),
                 QString("AREA"));

        const QString projects = form.ProjectsFolder;
        app.dialogs.expect("2 areas imported; removed: styles from 2 areas");
        app.dialogs.fileNames << folder + "original.html" << projects + "styled.zdlp"
                              << projects + "styled.jpg";
        form.Import->ImportAction->trigger();
        QGuiApplication::clipboard()->setText(
            QStringLiteral("<AREA SHAPE=\"RECT\" COORDS=\"200,10,250,60\" HREF=\"#own\" TARGET=\"_self\" "
                           "style=\"%1\" >\n"
                           "<area shape=circle coords=\"330,40,25\" href=\"#pasted\" style=\"%2\">\n")
                .arg(overlay("own"), overlay("pasted")));
        form.Areas->paste();

        form.PageInfo->Label4Click();
        app.dialogs.answers = {Dialogs::Ok};
        app.dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app.dialogs.fileNames = {projects + "published.jpg"};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
        QVERIFY2(QFile::exists(projects + "published.html"), qPrintable(app.dialogs.texts().join('\n')));

        const QString publishedUrl = QUrl::fromLocalFile(projects + "published.html").toString();
        QVERIFY(chromium.navigate(publishedUrl));
        QCOMPARE(chromium.evaluate("document.querySelectorAll('area').length").toInt(), 4);
        QCOMPARE(chromium.evaluate("document.querySelectorAll('area[style]').length").toInt(), 0);
        // Every point of the window, on a grid: an area is found only over the picture,
        // inside the area's own shape (the rectangles, and the circle's square).
        const QRectF box = chromium.pictureBox();
        const QJsonValue covered = chromium.evaluate(QStringLiteral(R"(JSON.stringify((() => {
            const found = [];
            for (let y = 2; y < innerHeight; y += 12)
                for (let x = 2; x < innerWidth; x += 12) {
                    const e = document.elementFromPoint(x, y);
                    if (!e || e.tagName !== 'AREA')
                        continue;
                    const c = e.coords.split(',').map(Number);
                    const px = x - %1, py = y - %2;
                    const inside = e.shape.toLowerCase() === 'circle'
                        ? Math.hypot(px - c[0], py - c[1]) <= c[2]
                        : px >= c[0] && px <= c[2] && py >= c[1] && py <= c[3];
                    if (!inside)
                        found.push(x + ',' + y + ' ' + e.getAttribute('href'));
                }
            return found;
        })()))")
                                                         .arg(box.left())
                                                         .arg(box.top()));
        QCOMPARE(covered.toString(), QString("[]"));
        // A click far from every area stays on the page; one on an area follows it.
        chromium.evaluate("history.replaceState(null, '', '#start'), 1");
        QVERIFY(chromium.click(900, 600));
        QCOMPARE(QUrl(chromium.location(publishedUrl + "#start", 400)).fragment(), QString("start"));
        QVERIFY(chromium.click(qRound(box.left() + 35), qRound(box.top() + 35)));
        QCOMPARE(QUrl(chromium.location(publishedUrl + "#start", 2000)).fragment(), QString("cover"));
        // Nothing asked the address, and the page knows no request for it.
        QVERIFY(chromium.navigate(publishedUrl));
        QThread::msleep(1500);
        QCOMPARE(tracker.connections(), asked);
        QCOMPARE(chromium
                     .evaluate(QStringLiteral("performance.getEntriesByType('resource')"
                                              ".filter(e => e.name.startsWith('%1')).length")
                                   .arg(track))
                     .toInt(),
                 0);
        // The areas kept what describes them.
        QCOMPARE(chromium.evaluate("document.querySelector('area[title=Cover]') !== null").toBool(), true);
        QCOMPARE(chromium.evaluate("document.querySelector('area.t') !== null").toBool(), true);
    }
};

ZENDOLYN_QTEST_MAIN(ImportedPageInChromiumTest)
#include "ImportedPageInChromiumTest.moc"
