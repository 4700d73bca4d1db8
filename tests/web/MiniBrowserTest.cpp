/*
 * Drives the small browser window through its controls and checks its layout, status line, address
 * field, file dialog, skins, hand-over to the link window and behaviour without an engine. Each
 * test works on a fresh AppFixture, whose folder holds the pages and pictures it writes and whose
 * scripted dialogs take file names and expected messages before the action that needs them.
 * Navigation ends later than the call that starts it, so results are polled with a time limit.
 * Tests about the program's start put their files or settings in place first and then restart the
 * program within the same fixture.
 */
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include "app/AppWindows.h"
#include "base/FittingLabel.h"
#include "support/AppFixture.h"
#include "support/EngineView.h"
#include "support/ShownToolTip.h"
#include "support/WindowTestMain.h"
#include "web/WebBrowser.h"

class MiniBrowserTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // Asked of the fixture at each call instead of being kept, so it can be used again after
    // app->restart() and never refers to a window of an earlier test.
    TForm6& browser() { return app->form6(); }

    QString writePage(const QString& name, const QByteArray& html) {
        const QString path = app->folder.file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(html);
        return path;
    }

    // One colour fills the picture and BMP keeps it without loss, so a test may compare any pixel
    // exactly.
    QString writeBitmap(const QString& name, const QColor& colour) {
        QImage image(40, 30, QImage::Format_RGB888);
        image.fill(colour);
        const QString path = app->folder.file(name);
        image.save(path, "BMP");
        return path;
    }

    void pressEnter() { QTest::keyClick(browser().Edit1, Qt::Key_Return); }

private slots:
    // Qt Test calls this before each test function and also before each data row, so rows do not
    // share a window or a folder.
    void init() {
        app = std::make_unique<AppFixture>();
        browser().show();
    }

    // Runs after a failed test too, so the old program is gone before init makes the next one.
    void cleanup() { app.reset(); }

    void layout() {
        QCOMPARE(browser().windowTitle(), QString("Zendolyn Browser"));
        QCOMPARE(browser().size(), QSize(527, 351));
        QVERIFY(browser().windowFlags() & Qt::Tool);
        QCOMPARE(browser().Edit1->geometry(), QRect(40, 8, 385, 21));
        QCOMPARE(browser().BitBtn1->text(), QString("Browse"));
        QVERIFY(browser().SpeedButton1->isEnabled());
        QVERIFY(browser().StatusText->text().isEmpty());
        QVERIFY(browser().skin().isNull());
    }

    // The status line shows its whole text at the window's size at start and in a
    // larger window: in the window's font where there is room, a little smaller where
    // there is not. Only a text too long for the window is cut, with "…", and is then
    // its tooltip. What is painted is looked at too: the text's right end lies inside
    // the window, where the whole text in that font ends.
    void statusLineShowsItsWholeText_data() {
        // "whole" says that nothing is cut, "ownFont" that the text keeps the window's font size.
        // A cut line has both false, because the font is made smaller before anything is cut.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("ownFont");
        const QString hint = "RIGHT CLICK ON YOUR NEW WEB PAGE TO MAKE IT A DESKTOP ITEM";
        const QString hidden = " - 1 area is hidden by areas in front";
        const QString missing = " - 3 areas link to missing files";
        const QString small = " - 12 areas are smaller than 24x24 px";
        const QString every = hint + " - 2 areas have no ALT text" + hidden + small +
                              " - 1 area links to a missing file - 1 area is the same as an earlier one" +
                              " - 1 area links to an address on this computer only";
        // At a width of 527 the limit of the window's own font lies between these rows: the hint
        // has 58 characters, with the missing files finding 90, which fit, and with the hidden or
        // the small areas finding 95, which need a smaller font.
        QTest::newRow("the hint at start") << hint << 527 << true << true;
        QTest::newRow("a finding at start") << hint + hidden << 527 << true << false;
        QTest::newRow("another finding at start") << hint + missing << 527 << true << true;
        QTest::newRow("a third finding at start") << hint + small << 527 << true << false;
        QTest::newRow("two findings, wider") << hint + hidden + small << 800 << true << true;
        QTest::newRow("every finding at start") << every << 527 << false << false;
        QTest::newRow("every finding, wide") << every << 1270 << true << false;
        // The tooltip of a cut line shows its text as it stands, never as markup.
        QTest::newRow("a cut text like markup")
            << hint + hidden + small + " <b>&amp;</b>" << 527 << false << false;
    }
    void statusLineShowsItsWholeText() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, whole);
        QFETCH(bool, ownFont);
        TForm6& w = browser();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(width, 351);
        // The resize may take effect later than the call, so the width is awaited before anything
        // is measured against it.
        QTRY_COMPARE(w.width(), width);
        w.setStatusText(text);
        FittingLabel* line = w.StatusText;
        QCOMPARE(line->text(), text);
        // The label's rectangle in window coordinates, so that a label reaching past the window's
        // edge is noticed even if its own size looks right.
        const QRect onWindow(line->mapTo(&w, QPoint(0, 0)), line->size());
        QVERIFY(QRect(QPoint(0, 0), w.size()).contains(onWindow));
        // The line has to use nearly the full width: at 527 it is at least 523 wide. Otherwise a
        // text could be shrunk or cut although there was room.
        QVERIFY(line->width() >= width - 4);
        QCOMPARE(line->shownFont().pointSizeF() == w.font().pointSizeF(), ownFont);
        QVERIFY(line->shownFont().pointSizeF() >= FittingLabel::smallestPointSize);
        // Measured in the font actually shown, so it holds for the shrunk and the cut text as
        // well.
        const int advance = QFontMetrics(line->shownFont()).horizontalAdvance(line->shownText());
        QVERIFY(advance <= line->contentsRect().width());
        if (whole) {
            QCOMPARE(line->shownText(), text);
            QVERIFY(!line->elided());
            QVERIFY(line->toolTip().isEmpty());
        } else {
            QVERIFY(line->elided());
            QVERIFY(line->shownText().endsWith(u'…'));
            // Without its last character, the ellipsis, the shown text must be an unchanged
            // beginning of the full one.
            QVERIFY(text.startsWith(line->shownText().chopped(1)));
            QCOMPARE(shownToolTip(line->toolTip()), text);
        }
        // The painted text ends where the text shown ends, inside the line.
        const QImage painted = line->grab().toImage();
        // A pixel counts as ink when it is darker than halfway between the text colour and white.
        // With black text the limit is (0 + 255) / 2 = 127, which leaves out the faint edges of
        // smoothed letters.
        const QColor ink = line->palette().color(QPalette::WindowText);
        // Stays -1 when nothing was painted, which then fails the lower limit below.
        int right = -1;
        for (int x = 0; x < painted.width(); ++x)
            for (int y = 0; y < painted.height(); ++y)
                if (qGray(painted.pixel(x, y)) < (qGray(ink.rgb()) + 255) / 2)
                    right = x;
        // The last letter may end a little before its advance width, hence the 4 pixels of
        // tolerance.
        QVERIFY2(right >= advance - 4 && right < line->width(),
                 qPrintable(QString("ink up to %1, text %2 wide").arg(right).arg(advance)));

        // A text that fits once the window is larger shows whole again.
        w.resize(1270, 351);
        // In this width even the longest row fits, so the rows that were cut must lose both the
        // ellipsis and the tooltip.
        QTRY_COMPARE(w.width(), 1270);
        QCOMPARE(line->shownText(), text);
        QVERIFY(line->toolTip().isEmpty());
    }

    // What the window is made larger by goes to the page view; the address row
    // stays, the line of text stays below the page, and it never gets smaller than
    // at start.
    void pageViewGrowsWithTheWindow() {
        TForm6& w = browser();
        QCOMPARE(w.WebBrowser1->geometry(), QRect(2, 2, 490, 272));
        w.resize(1000, 700);
        QTRY_COMPARE(w.size(), QSize(1000, 700));
        // The window grew by 1000 - 527 = 473 in width and 700 - 351 = 349 in height, and the view
        // and its panel take both in full.
        QCOMPARE(w.WebBrowser1->size(), QSize(490 + 473, 272 + 349));
        QCOMPARE(w.Panel1->geometry(), QRect(16, 40, 497 + 473, 278 + 349));
        QCOMPARE(w.Edit1->geometry(), QRect(40, 8, 385, 21));
        QCOMPARE(w.BitBtn1->geometry(), QRect(424, 8, 75, 25));
        QCOMPARE(w.Label1->pos(), QPoint(16, 320 + 349));
        QCOMPARE(w.StatusBar1->geometry(), QRect(0, 700 - 19, 1000, 19));
        // The background picture covers all but the 19 pixels of the status bar, here 681 in
        // height.
        QCOMPARE(w.Image1->size(), QSize(1000, 700 - 19));
        // A request below the starting size is raised to it, and the controls must return to
        // exactly their first places.
        w.resize(300, 200);
        QTRY_COMPARE(w.size(), QSize(527, 351));
        QCOMPARE(w.WebBrowser1->size(), QSize(490, 272));
        QCOMPARE(w.Label1->pos(), QPoint(16, 320));
    }

    void enterWithAFileAddressOpensThatFile() {
        const QString page = writePage("one.html", "<title>one</title><p>one");
        browser().Edit1->setText("file://" + page);
        pressEnter();
        QCOMPARE(browser().Edit1->text(), "file://" + page);
        QTRY_COMPARE_WITH_TIMEOUT(browser().WebBrowser1->LocationURL(), "file://" + page, 20000);
        // SpeedButton1 is enabled at the start and while a page loads, and disabled once the load
        // is over. Waiting for that shows that the finished load leaves the address field as it
        // was.
        QTRY_VERIFY_WITH_TIMEOUT(!browser().SpeedButton1->isEnabled(), 20000);
        QCOMPARE(browser().Edit1->text(), "file://" + page);
    }

    void enterWithAnotherTextPassesItUnchanged() {
        const QString page = writePage("two.html", "<p>two");
        // Text before "file://" is dropped; what follows is opened.
        browser().Edit1->setText("see file://" + page);
        pressEnter();
        QCOMPARE(browser().Edit1->text(), "file://" + page);
        QTRY_COMPARE_WITH_TIMEOUT(browser().WebBrowser1->LocationURL(), "file://" + page, 20000);

        browser().Edit1->setText("about:blank");
        // The letter lands in the field, which shows that it was handled as plain typing and did
        // not start a navigation.
        QTest::keyClick(browser().Edit1, Qt::Key_A);  // any other key does nothing
        QCOMPARE(browser().Edit1->text(), QString("about:blanka"));
        browser().Edit1->setText("about:blank");
        pressEnter();
        // Checked without waiting: the button must be enabled as soon as Enter has started the
        // load.
        QVERIFY(browser().SpeedButton1->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(browser().WebBrowser1->LocationURL(), QString("about:blank"), 20000);
    }

    void browseCancelledChangesNothingAndAFileIsShown() {
        // No file name is queued, so the scripted dialog counts as cancelled.
        QTest::mouseClick(browser().BitBtn1, Qt::LeftButton);
        QCOMPARE(app->dialogs.shown.size(), 1);
        QCOMPARE(app->dialogs.shown[0].request.filter, QString("All Files (*.*)|*.*"));
        QVERIFY(browser().Edit1->text().isEmpty());
        QVERIFY(browser().WebBrowser1->LocationURL().isEmpty());

        const QString page = writePage("three.html", "<p>three");
        app->dialogs.fileNames = {page};
        QTest::mouseClick(browser().BitBtn1, Qt::LeftButton);
        QCOMPARE(browser().Edit1->text(), "file://" + page);
        QTRY_COMPARE_WITH_TIMEOUT(browser().WebBrowser1->LocationURL(), "file://" + page, 20000);
    }

    void skinsTakeABitmapAndKeepItForTheNextStart() {
        const QString red = writeBitmap("red.bmp", Qt::red);
        app->dialogs.fileNames = {red};
        browser().Skins1->trigger();
        // The dialog proposes the place where the skin is kept.
        QCOMPARE(app->dialogs.shown[0].request.fileName, browser().skinPath());
        QCOMPARE(browser().skin().pixelColor(0, 0), QColor(Qt::red));
        // Read back from disk, since the skin shown in the window does not prove that the file for
        // the next start was written.
        QCOMPARE(QImage(browser().skinPath()).pixelColor(5, 5), QColor(Qt::red));

        // Another extension is refused and the skin stays.
        const QString png = app->folder.file("blue.png");
        // The pixels are left unset because this picture is only there to be refused.
        QImage(10, 10, QImage::Format_RGB888).save(png);
        app->dialogs.fileNames = {png};
        app->dialogs.expect("Skins must be in Windows Bitmap format");
        browser().Skins1->trigger();
        QCOMPARE(app->dialogs.texts(), QStringList{"Skins must be in Windows Bitmap format"});
        QCOMPARE(browser().skin().pixelColor(0, 0), QColor(Qt::red));

        // Cancelled: nothing happens.
        app->dialogs.reset();
        // The reset before this emptied the record of dialogs, so a message found afterwards can
        // only come from the cancelled choice.
        browser().Skins1->trigger();
        QCOMPARE(browser().skin().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(app->dialogs.texts().isEmpty());

        // The next start reads the kept skin.
        app->restart();
        // Polled, as the skin need not be loaded yet when restart() returns.
        QTRY_VERIFY(!app->form6().skin().isNull());
        QCOMPARE(app->form6().skin().pixelColor(1, 1), QColor(Qt::red));
    }

    void aSkinFileThatCannotBeReadIsReportedAtStart_data() {
        QTest::addColumn<QByteArray>("bytes");
        // A size of 0 leaves the file as long as its bytes; a larger one extends it to that
        // length.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");  // %1 is the skin file
        QTest::newRow("no bitmap") << QByteArray("not a bitmap") << qint64(0)
                                   << QString("Bitmap image is not valid.");
        // A bitmap header claiming 30000x30000 pixels in a file of 70 bytes.
        QByteArray bomb(70, '\0');
        // The fields follow the BMP format, little-endian: header size at offset 14, width at 18,
        // height at 22, planes at 26 and bits per pixel at 28. 30000 x 30000 is 900 megapixels,
        // well over the 200 named in the message.
        bomb[0] = 'B';
        bomb[1] = 'M';
        qToLittleEndian<quint32>(40, bomb.data() + 14);
        qToLittleEndian<qint32>(30000, bomb.data() + 18);
        qToLittleEndian<qint32>(30000, bomb.data() + 22);
        qToLittleEndian<quint16>(1, bomb.data() + 26);
        qToLittleEndian<quint16>(24, bomb.data() + 28);
        QTest::newRow("header claiming 30000x30000")
            << bomb << qint64(0)
            << QString("The picture %1 is too large to open: 30000x30000 pixels (at most 200 megapixels).");
        // The same header in a file of 64 MiB and one byte.
        qToLittleEndian<qint32>(4000, bomb.data() + 18);
        // 4000 x 4000 is only 16 megapixels, so the dimensions are acceptable and the file's
        // length alone must cause the refusal. The row added before keeps its own header, because
        // QByteArray detaches when data() is called for writing.
        qToLittleEndian<qint32>(4000, bomb.data() + 22);
        // 64 << 20 is 67108864 bytes; one more is the smallest length over the limit.
        QTest::newRow("larger than 64 MiB")
            << bomb << (qint64(64) << 20) + 1 << QString("Cannot open file %1.");
    }

    void aSkinFileThatCannotBeReadIsReportedAtStart() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        // The file must lie at this name in the program folder before the restart, because the
        // skin is looked for there at the start.
        QFile bad(app->folder.file("skin.bmp"));
        bad.open(QIODevice::WriteOnly);
        bad.write(bytes);
        if (size > 0)
            bad.resize(size);  // sparse: takes no disk space
        // Closed before the restart, so that the program finds all bytes and the final length.
        bad.close();
        if (message.contains("%1"))
            message = message.arg(app->folder.file("skin.bmp"));
        // Announced before the restart, since the report may already appear while the program
        // starts.
        app->dialogs.expect(message);
        app->restart();
        QTRY_COMPARE(app->dialogs.texts().size(), 1);
        QCOMPARE(app->dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY(app->form6().skin().isNull());
    }

    void shrinkWebpageNeedsAnAddress() {
        // With no address the command must stop at the message: the link window stays hidden and
        // its capture mode stays 0.
        app->dialogs.expect("Load a webpage first");
        browser().ShrinkWebpage1->trigger();
        QCOMPARE(app->dialogs.texts(), QStringList{"Load a webpage first"});
        QCOMPARE(app->dialogs.shown[0].caption, QString("Error"));
        QVERIFY(!app->form2().isVisible());
        QCOMPARE(app->form2().CaptureMode, 0);
    }

    void shrinkWebpageOpensTheLinkWindowInCaptureMode() {
        const QString page = writePage("four.html", "<p>four");
        browser().loadwebfile(page);
        // Triggered without waiting for the page, as the command needs only the address; the link
        // window then loads the page in its own view.
        browser().ShrinkWebpage1->trigger();
        TForm2& link = app->form2();
        QCOMPARE(link.Edit1->text(), "file://" + page);
        QCOMPARE(link.CaptureMode, 1);
        QVERIFY(link.isVisible());
        QVERIFY(link.capbutw->isEnabled() && link.capstw->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(link.WebBrowser1->LocationURL(), "file://" + page, 20000);
    }

    // Without the engine library the program runs: the browser area says why it shows
    // nothing, and each navigation ends in the general error report.
    // A page's TITLE texts, as the ALT tooltips of a published page are written,
    // show in the tooltip literally, markup, ampersand and quotes as they are.
    void aTooltipShowsThePagesTextLiterally() {
        // The box is larger than the view, so the pointer is over it wherever it is moved. The
        // entities stand for the characters that must appear in the tooltip.
        const QString page =
            writePage("tip.html",
                      "<body style=\"margin:0\"><div title=\"Red box &lt;b&gt; &amp; &quot;quotes&quot;\" "
                      "style=\"width:2000px;height:2000px\"></div>");
        browser().Edit1->setText("file://" + page);
        pressEnter();
        QTRY_VERIFY_WITH_TIMEOUT(!browser().SpeedButton1->isEnabled(), 20000);
        browser().WebBrowser1->waitForFrame();
        QWidget* view = engineView(*browser().WebBrowser1);
        QVERIFY(view);
        // The engine's view may pass its input to an inner widget, its focus proxy, and the mouse
        // moves have to go there.
        QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Each poll moves the pointer to a new x from 60 to 99, because a move to the same
                // spot might not count as movement and the tooltip would not come.
                QTest::mouseMove(surface, QPoint(60 + QRandomGenerator::global()->bounded(40), 60));
                return !view->toolTip().isEmpty();
            }(),
            10000);
        QCOMPARE(shownToolTip(view->toolTip()), QString("Red box <b> & \"quotes\""));
    }

    void withoutTheEngineLibraryNavigationIsReported() {
        // The library path belongs to the class and outlives this test, so the guard remembers the
        // built one before it is changed and puts it back even when a check fails early.
        const auto restore =
            qScopeGuard([built = WebBrowser::engineLibrary()] { WebBrowser::setEngineLibrary(built); });
        WebBrowser::setEngineLibrary(app->folder.file("libmissing_engine.so"));
        // The browser has to be created after the path was changed, so that it finds the library
        // missing from the start.
        app->restart();
        browser().show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser()));
        auto* why = browser().WebBrowser1->findChild<QLabel*>();
        QVERIFY(why && why->isVisible());
        QVERIFY2(why->text().startsWith("The web browser is not available: "), qPrintable(why->text()));
        QCOMPARE(why->text(), "The web browser is not available: " +
                                  app->folder.file("libmissing_engine.so") + " is missing.");

        // The page itself exists, so the one report expected here can only be due to the engine.
        const QString page = writePage("three.html", "<p>three");
        app->dialogs.expect(why->text());
        browser().Edit1->setText("file://" + page);
        pressEnter();
        browser().Edit1->setText("about:blank");
        QTest::mouseClick(browser().BitBtn1, Qt::LeftButton);       // cancelled file dialog
        QTest::mouseClick(browser().SpeedButton1, Qt::LeftButton);  // nothing to stop
        // Exactly one report: Enter caused it, while the new text, the cancelled dialog and the
        // stop button added none.
        QCOMPARE(app->dialogs.texts(), QStringList{why->text()});
        QCOMPARE(browser().WebBrowser1->LocationURL(), QString());
        // The rest of the program goes on: the main window works as before.
        app->showMainWindow();
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
ZENDOLYN_QTEST_MAIN(MiniBrowserTest)
#include "MiniBrowserTest.moc"
