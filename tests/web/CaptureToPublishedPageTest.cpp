#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "base/PictureView.h"
#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"
#include "web/WebBrowser.h"
#include "web/WebCapture.h"

// A new user's way from a local web page to a published image map: "Convert Web
// Page", "Browse", "Capture WSWG", "Finished Viewing Captured Image", "Make Web Page"
// as a small page with its project and picture saved, one area outlined and linked,
// "HTML Menu", "Done", "Save as web page"; then the published page in a real browser.
// With ZENDOLYN_SCREENSHOTS naming a folder, the capture view is saved there.
class CaptureToPublishedPageTest : public QObject {
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static bool near(QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 &&
               qAbs(qBlue(a) - qBlue(b)) <= 8;
    }

private slots:
    void capturedPagePublishedWithAWorkingArea() {
        AppFixture app;
        TForm1& form = app.form1();
        TForm2& link = app.form2();
        ScriptedDialogs& dialogs = app.dialogs;
        const QString projects = form.ProjectsFolder;

        // The page to capture: a red band over a green and a blue half, with captions.
        const QString source = app.folder.file("offer.html");
        writeFile(
            source,
            "<html><body style=\"margin:0;overflow:hidden;background:#fff;font:bold 40px sans-serif;"
            "color:#fff\">"
            "<div style=\"position:absolute;left:0;top:0;width:880px;height:120px;background:#c00000\">"
            "<div style=\"padding:34px 24px\">Summer offers</div></div>"
            "<div style=\"position:absolute;left:0;top:120px;width:440px;height:320px;"
            "background:#00a000\"><div style=\"padding:16px 24px;font-size:28px\">Garden tools</div></div>"
            "<div style=\"position:absolute;left:440px;top:120px;width:440px;height:320px;"
            "background:#0000c0\"><div style=\"padding:16px 24px;font-size:28px\">Boat trips</div></div>"
            "</body></html>");
        const QString target = QUrl::fromLocalFile(projects + "blue.html").toString();
        writeFile(projects + "blue.html", "<title>blue</title>blue");

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.Timer1->isActive());
        QTest::mouseClick(form.BitBtn5, Qt::LeftButton);  // "Convert Web Page"
        QVERIFY(QTest::qWaitForWindowExposed(&link));

        QSignalSpy complete(link.WebBrowser1, &WebBrowser::NavigateComplete2);
        dialogs.fileNames << source;
        QTest::mouseClick(link.BitBtn1, Qt::LeftButton);  // "Browse"
        QVERIFY(complete.count() > 0 || complete.wait(60000));
        QCOMPARE(link.Edit4->text(), "file://" + source);
        QTRY_VERIFY_WITH_TIMEOUT(
            ScreenReader()
                    .read(QRect(link.WebBrowser1->mapToGlobal(QPoint(10, 300)), QSize(1, 1)), &link)
                    .pixel(0, 0) == qRgb(0, 0xa0, 0),
            20000);

        QTest::mouseClick(link.capbutw, Qt::LeftButton);  // "Capture WSWG"
        qInfo("screen read through the %s path",
              qPrintable(ScreenReader::describe(link.Capture->Screen.path())));
        QVERIFY(link.Image1->isVisible());
        QVERIFY(link.Button1->isVisible());
        QCOMPARE(link.Image1->picture().pixel(300, 300), qRgb(0, 0xa0, 0));
        QTest::qWait(100);
        const QString shots = qEnvironmentVariable("ZENDOLYN_SCREENSHOTS");
        if (!shots.isEmpty()) {
            const QRect window = link.frameGeometry();
            QVERIFY(QGuiApplication::primaryScreen()
                        ->grabWindow(0, window.x(), window.y(), window.width(), 620)
                        .save(QDir(shots).filePath("capture-view.png")));
        }
        QTest::mouseClick(link.Button1, Qt::LeftButton);  // "Finished Viewing Captured Image"

        dialogs.answers = {Dialogs::Yes};
        dialogs.expect("Do you wish to make a small page 440x220 ?");
        dialogs.fileNames = {projects + "offer.zdlp", projects + "offer.jpg"};
        QTest::mouseClick(link.butweb1, Qt::LeftButton);  // "Make Web Page"
        QCOMPARE(form.Image1->picture().size(), QSize(440, 220));
        QVERIFY(QFile::exists(projects + "offer.zdlp"));
        QVERIFY(QFile::exists(projects + "offer.jpg"));
        QVERIFY(!link.isVisible());

        // The blue half of the page: capture x 441..880, y 121..440; half that here.
        QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
        const QPoint from(240, 80), to(420, 200);
        QTest::mousePress(form.Image1, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(form.Image1, from + (to - from) * i / 5);
        QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, to);
        QVERIFY(link.isVisible());
        link.Edit1->clear();
        QTest::keyClicks(link.Edit1, target);
        QTest::keyClicks(link.Edit2, "Blue offer");
        QTest::mouseClick(link.BitBtn6, Qt::LeftButton);  // "Write HTML"

        QTest::mouseClick(form.Label4, Qt::LeftButton);  // "HTML Menu"
        QTRY_VERIFY(!form.Timer2->isActive());
        dialogs.answers = {Dialogs::Ok};
        dialogs.expect("OK to write information beside check marks to HTML Document now?");
        dialogs.fileNames = {projects + "offer.jpg"};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);  // "Done"
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);           // "Save as web page"
        const QString page = projects + "offer.html";
        QVERIFY2(QFile::exists(page), qPrintable(dialogs.texts().join('\n')));

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        const QString pageUrl = QUrl::fromLocalFile(page).toString();
        QVERIFY(chromium.navigate(pageUrl));
        const QRectF box = chromium.pictureBox();
        QCOMPARE(int(box.width()), 440);
        QCOMPARE(int(box.height()), 220);
        const QPoint origin(int(box.left()), int(box.top()));

        // The browser shows the captured page: red band, green and blue halves.
        QTRY_VERIFY(!chromium.screenshot().isNull());
        const QImage shown = chromium.screenshot();
        QVERIFY(near(shown.pixel(origin + QPoint(400, 20)), qRgb(0xc0, 0, 0)));
        QVERIFY(near(shown.pixel(origin + QPoint(100, 150)), qRgb(0, 0xa0, 0)));
        QVERIFY(near(shown.pixel(origin + QPoint(330, 150)), qRgb(0, 0, 0xc0)));

        QVERIFY(chromium.click(origin.x() + 330, origin.y() + 140));
        QCOMPARE(chromium.location(pageUrl, 10000), target);
        QVERIFY(chromium.navigate(pageUrl));
        QVERIFY(chromium.click(origin.x() + 100, origin.y() + 150));
        QCOMPARE(chromium.location(pageUrl, 1500), pageUrl);
    }
};

ZENDOLYN_QTEST_MAIN(CaptureToPublishedPageTest)
#include "CaptureToPublishedPageTest.moc"
