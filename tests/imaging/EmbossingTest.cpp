#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/Embossing.h"
#include "app/PageInfoPanel.h"
#include "base/PictureView.h"
#include "imaging/Emboss.h"
#include "links/CoordSpin.h"
#include "links/OutlineTools.h"
#include "links/OverlayShape.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"

// Embossing through the windows: the emboss layout of the link window, the imprint
// buttons with their progress bar, the end of the layout, and "Undo Emboss".
class EmbossingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // The accessors return references into the fixture, so they are valid only between init and
    // cleanup.
    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }
    PageInfoPanel& panel() { return *f().PageInfo; }
    Embossing& emboss() { return *f().Emboss; }
    OutlineTools& tools() { return *f().Outline; }
    const QImage& picture() { return f().Image1->picture(); }

    // A page-size picture whose every pixel differs from its neighbours, so a pass
    // laid one pixel off gives a different result.
    static QImage patternPicture() {
        // Red runs over 20..219, green over 30..229 and blue over 0..255. Darkening by 38
        // therefore reaches the lower limit in all three channels, and lightening by 12 reaches
        // the upper one in blue.
        QImage picture(880, 440, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor((x * 7) % 200 + 20, (y * 5) % 200 + 30, (x + y) % 256));
        return picture;
    }

    // The fonts the two boxes emboss in, as given for them: 9-pixel "MS Serif" and
    // 11-pixel "MS Sans Serif".
    static QFont boxFont(int textSelector) {
        QFont font(textSelector == Embossing::copyrightText ? QStringLiteral("MS Serif")
                                                            : QStringLiteral("MS Sans Serif"));
        font.setPixelSize(textSelector == Embossing::copyrightText ? 9 : 11);
        return font;
    }

    // Checks one press by its rule, pixel by pixel, without the pass functions: every
    // picture pixel under a text pixel of the mask laid at anchor is darkened by 38 in
    // each channel, then every one under the mask laid one pixel right and one up is
    // lightened by 12 (each channel kept within 0..255); every other pixel stays. The
    // mask must hold text, so the check cannot pass by changing nothing.
    static void verifyPress(const QImage& before, const QImage& after, const QString& text, int textSelector,
                            QPoint anchor) {
        // The mask is drawn black on white, and whatever is not pure white counts as text,
        // including grey edge pixels if the font is smoothed. The checks in this helper return
        // only from the helper itself, so a caller that goes on to do more has to ask whether the
        // test has already failed.
        const QImage mask = embossTextMask(text, boxFont(textSelector), Qt::black);
        QCOMPARE(mask.size(), QSize(200, 50));
        // Most picture pixels map to a point outside the 200x50 mask. The bounds test comes first
        // because pixelColor is valid only for coordinates inside the image.
        auto isText = [&mask](QPoint p) {
            return mask.rect().contains(p) && mask.pixelColor(p) != QColor(Qt::white);
        };
        QCOMPARE(after.size(), before.size());
        int shadowed = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const QPoint p(x, y);
                const bool shadow = isText(p - anchor);
                // Subtracting (1, -1) looks up the mask as if laid one right and one up. With the
                // anchor at 240,210, mask pixel 5,5 shadows picture pixel 245,215 and highlights
                // 246,214.
                const bool highlight = isText(p - anchor - QPoint(1, -1));
                shadowed += shadow;
                // Darkening has to come before lightening, because the limits make the order
                // visible: a channel of 20 under both goes to 0 and then 12, while the reverse
                // order would give 32 and then 0.
                auto channel = [&](int value) {
                    if (shadow)
                        value = qMax(value - 38, 0);
                    if (highlight)
                        value = qMin(value + 12, 255);
                    return value;
                };
                const QColor was = before.pixelColor(p);
                const QColor want(channel(was.red()), channel(was.green()), channel(was.blue()));
                QVERIFY2(after.pixelColor(p) == want,
                         qPrintable(QString("pixel %1,%2 is %3, not %4 (was %5)")
                                        .arg(x)
                                        .arg(y)
                                        .arg(after.pixelColor(p).name(), want.name(), was.name())));
            }
        }
        // Counts shadow pixels that fall on the picture, so a mask with text only beyond the
        // picture's edge fails as well.
        QVERIFY2(shadowed > 0, "no text pixel of the mask lies on the picture");
    }

    void openPanel() {
        QTest::mouseClick(f().Label4, Qt::LeftButton);
        QTRY_VERIFY(!f().Timer2->isActive());
    }
    // The view scrolls only where the picture does not fit: a picture as large as the
    // picture control gives it the scroll range of the empty control.
    void makeRoomToScroll() {
        if (f().Image1->picture().width() < 1024)
            f().Work.setPicture(QImage(1024, 742, QImage::Format_RGB888));
    }
    void scrollTo(int h, int v) {
        makeRoomToScroll();
        f().ScrollBox1->horizontalScrollBar()->setValue(h);
        f().ScrollBox1->verticalScrollBar()->setValue(v);
        QCOMPARE(tools().scrollH(), h);
        QCOMPARE(tools().scrollV(), v);
    }
    QString snapshot() { return f().WorkFolder + "temp$_$52$$0$.bmp"; }

private slots:
    // Runs before every test function and every data row, so no picture, mode or window position
    // carries over from one to the next.
    void init() {
        app = std::make_unique<AppFixture>();
        f().Work.setPicture(patternPicture());
        app->showMainWindow();
    }

    // Qt Test calls this after a failed test too, so the old windows are gone before init builds
    // new ones.
    void cleanup() { app.reset(); }

    void copyrightLayoutOpens() {
        // Brings up butfin first, so that finding it hidden later shows that opening the layout
        // hid it.
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        QVERIFY(f().butfin->isVisible());
        openPanel();
        QTest::mouseClick(panel().SpeedButton13, Qt::LeftButton);

        QVERIFY(f().butfin->isHidden());
        QCOMPARE(f().ToolMode, 4);
        QCOMPARE(f().EmbossMode, 1);
        TForm2& w = link();
        QVERIFY(w.isVisible());
        QCOMPARE(w.pos(), f().pos() + QPoint(440, 400));
        QCOMPARE(w.size(), QSize(485, 417));
        QCOMPARE(w.SpinEdit5->value(), 240);
        QCOMPARE(w.SpinEdit6->value(), 210);
        QVERIFY(w.SpinEdit5->isVisible() && w.SpinEdit6->isVisible());
        // The casts give the list a single element type, which the braces need because the spin
        // boxes and labels are of different classes.
        for (QWidget* hidden : {static_cast<QWidget*>(w.SpinEdit7), static_cast<QWidget*>(w.SpinEdit8),
                                static_cast<QWidget*>(w.Label7), static_cast<QWidget*>(w.Label8)})
            QVERIFY(hidden->isHidden());
        QVERIFY(w.BitBtn2->isVisible());
        QVERIFY(w.BitBtn3->isHidden());
        QVERIFY(w.Button4->isVisible());
        QVERIFY(!w.BitBtn6->isEnabled());
        QVERIFY(w.Panel2->isHidden());
        QVERIFY(f().Shape12->isVisible());
        QCOMPARE(tools().viewLeft(f().Shape12), 240);
        QCOMPARE(tools().viewTop(f().Shape12), 210);
        // The picture lies at 13,13 in the scroll area: the rectangle is drawn from
        // picture pixel 227,197 while the text is laid from 240,210.
        QCOMPARE(f().Shape12->geometry().topLeft(), f().Image1->pos() + QPoint(227, 197));
        QCOMPARE(emboss().anchor(false), QPoint(240, 210));
        // The highlight anchor is one pixel right and one up from the shadow anchor, the same
        // offset verifyPress applies.
        QCOMPARE(emboss().anchor(true), QPoint(241, 209));
    }

    void emailLayoutOpensInsideTheScreen() {
        // A fixed width makes the result independent of the real screen. The window is 485 wide,
        // so its left edge is expected at 515, with the right edge just at 1000; the vertical
        // offset of 400 is the same as for the other layout.
        emboss().screenWidth = [] { return 1000; };
        openPanel();
        QTest::mouseClick(panel().SpeedButton14, Qt::LeftButton);
        TForm2& w = link();
        QCOMPARE(f().ToolMode, 5);
        QCOMPARE(w.pos(), QPoint(1000 - 485, f().y() + 400));
        QCOMPARE(w.SpinEdit5->value(), 240);
        QCOMPARE(w.SpinEdit6->value(), 20);
        QVERIFY(w.BitBtn3->isVisible());
        QVERIFY(w.BitBtn2->isHidden());
        QCOMPARE(emboss().anchor(false), QPoint(240, 20));
    }

    void embossButtonsAreOneGroupOfToggles() {
        openPanel();
        QToolButton* copyright = panel().SpeedButton13;
        QToolButton* email = panel().SpeedButton14;
        QVERIFY(copyright->isCheckable() && copyright->autoRaise());
        QTest::mouseClick(copyright, Qt::LeftButton);
        QVERIFY(copyright->isChecked() && !email->isChecked());
        QTest::mouseClick(email, Qt::LeftButton);
        QVERIFY(!copyright->isChecked() && email->isChecked());
        // Releasing the down button leaves both up, and still opens its layout.
        QTest::mouseClick(email, Qt::LeftButton);
        QVERIFY(!copyright->isChecked() && !email->isChecked());
        QCOMPARE(f().ToolMode, 5);
        QVERIFY(link().BitBtn3->isVisible());
    }

    void pressEmbossesAtTheAnchor_data() {
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("scrollH");
        QTest::addColumn<int>("scrollV");
        QTest::addColumn<QPoint>("anchor");
        QTest::newRow("copyright") << int(Embossing::copyrightText) << 0 << 0 << QPoint(240, 210);
        QTest::newRow("e-mail") << int(Embossing::emailText) << 0 << 0 << QPoint(240, 20);
        // The anchor is the unscrolled place plus the scroll, 240 + 30 and 210 + 40, while the
        // spins show it minus the scroll, 210 and 170. The two differ by twice the scroll until a
        // spin is changed.
        QTest::newRow("copyright, scrolled") << int(Embossing::copyrightText) << 30 << 40 << QPoint(270, 250);
    }
    void pressEmbossesAtTheAnchor() {
        QFETCH(int, selector);
        QFETCH(int, scrollH);
        QFETCH(int, scrollV);
        QFETCH(QPoint, anchor);
        const QString text = selector == Embossing::copyrightText ? f().Edit7->text() : f().Edit8->text();
        // Scrolling has to precede opening the layout, because the expected spin values and anchor
        // depend on the scroll positions at that moment.
        scrollTo(scrollH, scrollV);
        openPanel();
        QToolButton* open =
            selector == Embossing::copyrightText ? panel().SpeedButton13 : panel().SpeedButton14;
        QTest::mouseClick(open, Qt::LeftButton);
        // Opened on a scrolled view, the spins read the place less the scroll
        // positions while the text goes to the place plus them.
        QCOMPARE(link().SpinEdit5->value(), 240 - scrollH);
        QCOMPARE(link().SpinEdit6->value(), (selector == Embossing::copyrightText ? 210 : 20) - scrollV);
        QCOMPARE(emboss().anchor(false), anchor);

        // picture() returns a reference to the live picture. Taking a copy keeps the old pixels,
        // as QImage shares data only until one side is written.
        const QImage before = picture();
        QPushButton* imprint = selector == Embossing::copyrightText ? link().BitBtn2 : link().BitBtn3;
        QTest::mouseClick(imprint, Qt::LeftButton);
        const QImage once = picture();
        verifyPress(before, once, text, selector, anchor);
        // A failed check inside verifyPress ends only that helper, so the test has to stop here
        // itself.
        if (QTest::currentTestFailed())
            return;

        // The first spin change puts the text where the spins say.
        link().SpinEdit5->setValue(300);
        link().SpinEdit6->setValue(100);
        // No scroll is added any more: in the row scrolled by 30,40 the anchor is 300,100 too, not
        // 330,140.
        QCOMPARE(emboss().anchor(false), QPoint(300, 100));
        QTest::mouseClick(imprint, Qt::LeftButton);
        // The first imprint stays in the picture, so the second is measured against the picture
        // that already holds it.
        verifyPress(once, picture(), text, selector, QPoint(300, 100));
    }

    void draggingPlacesTheText() {
        openPanel();
        QTest::mouseClick(panel().SpeedButton13, Qt::LeftButton);
        // Scrolled after the layout opens, so the drag shows whether scroll positions leak into
        // the anchor. Mouse points are relative to Image1, and the expected 100,51 contains
        // neither the 20 nor the 10.
        scrollTo(20, 10);
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mouseMove(f().Image1, QPoint(150, 80));
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, QPoint(150, 80));
        // The release hands over Left = pressed column and Top = the row below.
        QCOMPARE(emboss().anchor(false), QPoint(100, 51));
        const QImage before = picture();
        QTest::mouseClick(link().BitBtn2, Qt::LeftButton);
        verifyPress(before, picture(), f().Edit7->text(), Embossing::copyrightText, QPoint(100, 51));
    }

    void passShowsProgressAndIgnoresAPressMeanwhile() {
        openPanel();
        QTest::mouseClick(panel().SpeedButton13, Qt::LeftButton);
        QProgressBar* bar = f().bg1;
        QCOMPARE(bar->geometry(), QRect(32, 520, 489, 17));
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->value(), 0);
        QSignalSpy progress(bar, &QProgressBar::valueChanged);
        // Both flags start false and are set only by the timer callback, so they also prove that
        // the pass processes events before the click returns.
        bool shownDuringPass = false;
        bool runningDuringPass = false;
        // Runs in the first pump of the pass: another press then is ignored.
        QTimer::singleShot(0, this, [&] {
            shownDuringPass = bar->isVisible();
            runningDuringPass = emboss().passRunning();
            QTest::mouseClick(link().BitBtn2, Qt::LeftButton);
        });
        const QImage before = picture();
        QTest::mouseClick(link().BitBtn2, Qt::LeftButton);
        QVERIFY(shownDuringPass);
        QVERIFY(runningDuringPass);
        // A second press that got through would darken the text by 38 twice, which this check for
        // a single press would report.
        verifyPress(before, picture(), f().Edit7->text(), Embossing::copyrightText, QPoint(240, 210));

        // Each of the two passes steps the bar to 49, then puts it back to 0.
        QList<int> expected;
        // The bar starts at 0 and signals only changes, so the first value seen is 1. Two passes
        // of 49 steps and one reset give 100 signals.
        for (int pass = 0; pass < 2; ++pass) {
            for (int v = 1; v <= 49; ++v)
                expected << v;
            expected << 0;
        }
        QList<int> seen;
        for (const QList<QVariant>& signal : progress)
            seen << signal.at(0).toInt();
        QCOMPARE(seen, expected);
        QVERIFY(bar->isHidden());
        QVERIFY(!emboss().passRunning());
    }

    void emptyTextChangesNoPixel() {
        openPanel();
        // Cleared before the layout opens, so the mask is blank. verifyPress cannot be used here,
        // since it insists on text pixels.
        f().Edit8->clear();
        QTest::mouseClick(panel().SpeedButton14, Qt::LeftButton);
        QSignalSpy progress(f().bg1, &QProgressBar::valueChanged);
        const QImage before = picture();
        QTest::mouseClick(link().BitBtn3, Qt::LeftButton);
        QCOMPARE(picture(), before);
        // Both passes still run in full without text: 49 steps and a reset each.
        QCOMPARE(progress.size(), 2 * 50);
    }

    void textPartlyOutsideThePictureChangesOnlyPixelsInside() {
        // With the anchor at 240,210 only the mask's first 60 columns and 5 rows fall inside this
        // picture for the shadow, and 59 columns and 6 rows for the highlight. The long row of
        // wide letters is there to put text into that corner.
        QImage small(300, 215, QImage::Format_RGB888);
        small.fill(QColor(128, 128, 128));
        f().Work.setPicture(small);
        openPanel();
        QTest::mouseClick(panel().SpeedButton13, Qt::LeftButton);
        f().Edit7->setText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
        QTest::mouseClick(link().BitBtn2, Qt::LeftButton);
        QCOMPARE(picture().size(), QSize(300, 215));
        verifyPress(small, picture(), f().Edit7->text(), Embossing::copyrightText, QPoint(240, 210));
    }

    void linkWindowDoneAndThePanelEndTheLayout() {
        openPanel();
        QTest::mouseClick(panel().SpeedButton13, Qt::LeftButton);
        QTest::mouseClick(link().Button4, Qt::LeftButton);
        QVERIFY(!link().isVisible());
        // Once the window is closed, isVisible is false for all its children. isHidden looks at a
        // widget's own state, so it can still tell which buttons were put away.
        QVERIFY(link().BitBtn2->isHidden() && link().BitBtn3->isHidden());
        QVERIFY(f().Shape12->isHidden());
        // Until the panel's "Done" or "Cancel" the emboss state stays.
        QCOMPARE(f().EmbossMode, 1);
        QCOMPARE(f().ToolMode, 4);
        QVERIFY(!link().Button4->isHidden());
        QVERIFY(!link().BitBtn6->isEnabled());
        QTest::mouseClick(panel().Button7, Qt::LeftButton);
        QCOMPARE(f().EmbossMode, 0);
        QVERIFY(link().Button4->isHidden());
        QVERIFY(link().BitBtn6->isEnabled());
        // ToolMode keeps its value after the emboss state has ended; EmbossMode is the one that
        // returns to 0.
        QCOMPARE(f().ToolMode, 4);

        // The panel's "Done" while placing leaves the link window open with its
        // imprint button and the rectangle.
        openPanel();
        QTest::mouseClick(panel().SpeedButton14, Qt::LeftButton);
        // The answer has to be queued before the click, because the question is asked while the
        // click is being handled. Emboss mode ends even though the answer is Cancel.
        app->dialogs.answers = {Dialogs::Cancel};
        app->dialogs.expect("OK to write information beside check marks to HTML Document now?");
        QTest::mouseClick(panel().Button2, Qt::LeftButton);
        QCOMPARE(f().EmbossMode, 0);
        QVERIFY(link().Button4->isHidden());
        QVERIFY(link().BitBtn6->isEnabled());
        QVERIFY(link().isVisible());
        QVERIFY(link().BitBtn3->isVisible());
        QVERIFY(f().Shape12->isVisible());
    }

    void undoReturnsToTheLatestOpening() {
        openPanel();
        QTest::mouseClick(panel().SpeedButton13, Qt::LeftButton);
        QTest::mouseClick(link().BitBtn2, Qt::LeftButton);
        const QImage afterFirst = picture();
        openPanel();  // a new snapshot, the first emboss included
        // The link window is still open from the first layout, so its button can be pressed
        // without choosing the layout again.
        QTest::mouseClick(link().BitBtn2, Qt::LeftButton);
        QVERIFY(picture() != afterFirst);
        // Swapping in a picture of another size shows that undo restores the whole stored picture,
        // dimensions included, and does not merely reverse the last imprint.
        f().Work.setPicture(QImage(100, 50, QImage::Format_RGB888));
        QTest::mouseClick(panel().Button5, Qt::LeftButton);
        QCOMPARE(picture(), afterFirst);
        QVERIFY(app->dialogs.shown.isEmpty());
    }

    void undoWithoutASnapshotReportsAndKeepsThePicture() {
        openPanel();
        // Deleted only after the panel has opened, since opening writes it. The check on remove
        // also proves that the file was there.
        QVERIFY(QFile::remove(snapshot()));
        QTest::mouseClick(panel().SpeedButton13, Qt::LeftButton);
        QTest::mouseClick(link().BitBtn2, Qt::LeftButton);
        const QImage embossed = picture();
        app->dialogs.expect("Cannot open file " + snapshot() + ".");
        QTest::mouseClick(panel().Button5, Qt::LeftButton);
        // Comparing the whole list proves that exactly one message appeared.
        QCOMPARE(app->dialogs.texts(), QStringList{"Cannot open file " + snapshot() + "."});
        QCOMPARE(app->dialogs.shown[0].caption, QString("Zendolyn"));
        QCOMPARE(app->dialogs.shown[0].icon, Dialogs::Icon::Error);
        QCOMPARE(picture(), embossed);
    }
};

ZENDOLYN_QTEST_MAIN(EmbossingTest)
#include "EmbossingTest.moc"
