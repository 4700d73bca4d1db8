/*
 * Checks the state the main window starts in and what its start menu, tool buttons and "Convert
 * Web Page" do. Each test gets an AppFixture of its own from init() and reaches the windows
 * through it, then acts by mouse clicks or by calling a handler directly and reads the widgets and
 * fields afterwards. Message texts are announced to the fixture's scripted dialogs before the
 * action and read back from their list of shown dialogs. Showing the window starts the slide of
 * the start menu, so a test that needs the menu at rest waits until Timer1 has stopped.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/AppWindows.h"
#include "base/PictureView.h"
#include "links/OverlayShape.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"

namespace {

// The warning "Convert Web Page" gives once on a screen lower than 768 pixels.
const QString kLowScreenWarning =
    "This program requires a screen size of 1024x768 to function properly. Please adjust your "
    "desktopsettings by right clicking on your desktop and choosing properties.";

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    TForm1& form1() { return app->form1(); }

private slots:
    // QTest calls this before each test function and cleanup() after it, also when a check failed.
    // Fields, dialogs and windows changed by one test therefore do not reach the next.
    void init() { app = std::make_unique<AppFixture>(); }

    void cleanup() { app.reset(); }

    // The main window is not shown here. Showing it would bring in the start menu and start
    // Timer1, and the checks on hidden panels and idle timers would no longer hold.
    void startUpState() {
        TForm1& f = form1();
        QCOMPARE(QCoreApplication::applicationName(), QString("Zendolyn"));
        QCOMPARE(f.FirstProjectSave, 1);
        QCOMPARE(f.EmbossMode, 0);
        QCOMPARE(f.HalfScaleLoad, 0);
        QCOMPARE(f.ProjectName, QString("Project1"));
        QCOMPARE(f.ProjectOpen, 0);
        QCOMPARE(f.PageChanged, 0);
        QCOMPARE(f.SlideStep, 0);
        QCOMPARE(f.OutlineWidth, 1);
        QCOMPARE(f.LastPointX, 1);
        QCOMPARE(f.LastPointY, 1);
        QCOMPARE(f.PolyPointCount, 0);
        QCOMPARE(f.OutlineFollowsSpins, 0);
        QCOMPARE(f.ToolMode, 0);
        QCOMPARE(f.Dragging, 0);
        QCOMPARE(f.ProgramFolder, app->folder.programFolder());
        // Both folder names end in a separator, so a file name can be appended directly, as in
        // WorkFolder + "bit.bmp".
        QCOMPARE(f.WorkFolder, app->folder.programFolder() + "bin" + QDir::separator());
        QCOMPARE(f.ProjectsFolder, app->folder.programFolder() + "Projects" + QDir::separator());

        QCOMPARE(f.windowTitle(), QString("Zendolyn"));
        QCOMPARE(f.size(), QSize(546, 606));
        QCOMPARE(f.Image1->picture().size(), QSize(442, 222));
        // The view is larger than the 442x222 picture in it and also larger than the 480x256
        // scroll box around it. Its size therefore says nothing about the size of the picture.
        QCOMPARE(f.Image1->geometry(), QRect(13, 13, 1024, 742));
        QCOMPARE(f.ScrollBox1->geometry(), QRect(1, 1, 480, 256));
        QCOMPARE(f.Memo1.count(), 35);
        QCOMPARE(f.Memo1.line(24), QByteArray("<MAP NAME=\"DOC1\"> "));

        QCOMPARE(f.SpeedButton16->text(), QString("&Menu"));
        QCOMPARE(f.SpeedButton11->toolTip(), QString("Open image file from disk"));
        QCOMPARE(f.BitBtn6->toolTip(), QString("Save Image to Disk"));
        QCOMPARE(f.SpeedButton15->toolTip(), QString("My Little Browser"));
        QCOMPARE(f.SpeedButton12->toolTip(), QString("Resize the image to 440x220"));
        QCOMPARE(f.SpeedButton2->geometry(), QRect(0, 32, 30, 29));
        QCOMPARE(f.bwebsave->text(), QString("Save as web page"));
        QVERIFY(!f.bwebsave->isEnabled());
        QVERIFY(f.RadioButton1->isChecked());
        QVERIFY(!f.RadioButton1->isEnabled() && !f.RadioButton2->isEnabled());
        QVERIFY(f.Label1->isVisibleTo(&f));
        // isVisibleTo() asks whether a widget would appear if the window were shown. Plain
        // isVisible() would be false for every child of a window not yet shown, and the check
        // would prove nothing.
        const QList<QWidget*> hidden = {f.Label13,   f.Label2,    f.Label17, f.Label18,  f.Panel4,
                                        f.Panel3,    f.bg1,       f.Edit6,   f.ListBox1, f.CheckBox11,
                                        f.SpinEdit1, f.SpinEdit4, f.Shape1,  f.Shape12,  f.butfin,
                                        f.butstart,  f.butcancel};
        for (QWidget* w : hidden)
            QVERIFY(!w->isVisibleTo(&f));
        QVERIFY(!f.CheckBox11->isChecked());
        QCOMPARE(f.BitBtn1->text(), QString("&New Web Page Project"));
        QCOMPARE(f.BitBtn3->text(), QString("&Open Existing Project"));
        QCOMPARE(f.BitBtn2->text(), QString("&Save Project"));
        QVERIFY(!f.BitBtn2->isEnabled());
        QCOMPARE(f.BitBtn5->text(), QString("Convert Web Page"));
        QCOMPARE(f.Button1->text(), QString("Cancel"));
        QCOMPARE(f.Button13->text(), QString("&Exit"));
        for (QTimer* t : {f.Timer1, f.Timer2, f.Timer3})
            QVERIFY(!t->isActive());
        QCOMPARE(f.Timer1->interval(), 10);
        QCOMPARE(f.Timer3->interval(), 1000);

        QCOMPARE(app->form2().windowTitle(), QString("Zendolyn"));
        QCOMPARE(app->form2().size(), QSize(485, 417));
        QCOMPARE(app->form2().CaptureMode, 0);
        QCOMPARE(app->form6().windowTitle(), QString("Zendolyn Browser"));
        QCOMPARE(app->form6().size(), QSize(527, 351));
        QVERIFY(!app->form2().isVisible() && !app->form6().isVisible());
    }

    void startMenuSlidesInAndComesToRestAtEight() {
        TForm1& f = form1();
        f.show();
        QVERIFY(f.Panel3->isVisible());
        QVERIFY(f.Timer1->isActive());
        // The menu starts above the window and travels from -220 to 8, which is 228 pixels.
        QCOMPARE(f.Panel3->pos(), QPoint(10, -220));
        QTRY_VERIFY(!f.Timer1->isActive());
        QCOMPARE(f.Panel3->y(), 8);
        QCOMPARE(f.SlideStep, 0);
        // Several times Timer1's interval of 10 ms, so a tick still running after the rest
        // position would be seen as a move.
        QTest::qWait(60);
        QCOMPARE(f.Panel3->y(), 8);
    }

    // The start menu's buttons lie over its banner. Under them and in the gaps
    // between them the banner shows only its backdrop, one colour along each row;
    // its drawing lies where no button is.
    void startMenuBannerLiesAroundItsButtons() {
        TForm1& f = form1();
        // One fixed format with an opaque alpha lets the pixels be compared as plain QRgb numbers.
        const QImage banner = f.Image2->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        QList<QRect> buttons;
        // The buttons are brought into the banner's own coordinates, since both positions are
        // relative to the same parent. The list type is spelled out because the buttons' pointer
        // types may differ and would not be deduced.
        for (QWidget* b : std::initializer_list<QWidget*>{f.BitBtn1, f.BitBtn3, f.BitBtn2, f.BitBtn5,
                                                          f.Button1, f.Button13})
            buttons << QRect(b->pos() - f.Image2->pos(), b->size());
        int drawnElsewhere = 0;
        for (int y = 0; y < banner.height(); ++y) {
            // left becomes the left edge of the leftmost button that crosses row y, not below 0.
            // In a row without a button it stays at the banner's width, which makes the whole row
            // free for drawing.
            int left = banner.width(), right = banner.width() - 1;
            for (const QRect& r : buttons)
                if (y >= r.top() && y <= r.bottom())
                    left = std::min(left, std::max(0, r.left()));
            // The colour is taken at the leftmost button's edge, or at the last column when no
            // button crosses the row, where left would lie one past the end.
            const QRgb backdrop = banner.pixel(std::min(left, right), y);
            // With a leftmost button at 20, columns 0 to 19 may hold drawing and are counted,
            // while column 20 up to the right edge must match the backdrop. That range takes in
            // the gaps between buttons and the strip to the right of them.
            for (int x = 0; x < banner.width(); ++x) {
                if (x < left)
                    drawnElsewhere += banner.pixel(x, y) != backdrop;
                else
                    QVERIFY2(banner.pixel(x, y) == backdrop,
                             qPrintable(QString("drawing under the buttons at %1,%2").arg(x).arg(y)));
            }
        }
        // Without a minimum, a banner of nothing but backdrop would pass the loop above.
        QVERIFY(drawnElsewhere >= 200);
    }

    // A button that shows only a picture says what it does in its tooltip and in
    // the name read out to those who cannot see it.
    void pictureOnlyButtonsAreNamed() {
        for (QWidget* window : std::initializer_list<QWidget*>{&form1(), &app->form2(), &app->form6()})
            for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                // Check boxes and radio buttons are QAbstractButtons too, but one without a text
                // shows an indicator and not a picture, so they are passed over.
                if (!b->text().isEmpty() || qobject_cast<const QCheckBox*>(b) ||
                    qobject_cast<const QRadioButton*>(b))
                    continue;
                const QString which =
                    QString("%1 in %2").arg(b->objectName(), window->metaObject()->className());
                // The position is part of the message because an object name may be empty and
                // would not tell which button failed.
                QVERIFY2(!b->toolTip().isEmpty(), qPrintable(which + " at " + QString::number(b->x()) + "," +
                                                             QString::number(b->y()) + " has no tooltip"));
                QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->toolTip() + ": no accessible name"));
            }
    }

    // With ZENDOLYN_SCREENSHOTS naming a folder, the main window with its start menu
    // at rest is saved there.
    void screenshotWhenAsked() {
        const QString shots = qEnvironmentVariable("ZENDOLYN_SCREENSHOTS");
        if (shots.isEmpty())
            QSKIP("ZENDOLYN_SCREENSHOTS is not set");
        TForm1& f = form1();
        f.show();
        QTRY_VERIFY(!f.Timer1->isActive());
        QVERIFY(f.grab().save(shots + "/main-window.png"));
    }

    // The step count survives a press of the menu button while the panel's position does not. The
    // panel goes back to the top and makes only the ticks that were left, so it rests higher than
    // 8.
    void menuPressedWhileSlidingRestsWhereTheRemainingTicksEnd() {
        TForm1& f = form1();
        f.show();
        f.Timer1->stop();  // the five ticks below stand for the timer's own
        for (int i = 0; i < 5; ++i)
            f.Timer1Timer();
        QCOMPARE(f.SlideStep, 5);
        f.SpeedButton16Click();
        QCOMPARE(f.Panel3->y(), -220);
        QCOMPARE(f.SlideStep, 5);
        QTRY_VERIFY(!f.Timer1->isActive());
        // A full slide covers 228 pixels and this one 133, from -220 to -87. The missing 95 pixels
        // are the five ticks already counted, at 19 pixels each; the seven left give 7 * 19 = 133.
        QCOMPARE(f.Panel3->y(), -87);
        QCOMPARE(f.SlideStep, 0);
    }

    void cancelHidesTheMenuOnly() {
        TForm1& f = form1();
        f.show();
        QTRY_VERIFY(!f.Timer1->isActive());
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QVERIFY(!f.Panel3->isVisible());
        QVERIFY(app->dialogs.shown.isEmpty());
    }

    void convertWebPageWarnsOnceOnALowScreen() {
        TForm1& f = form1();
        TForm2& link = app->form2();
        // The window asks this function for the screen height, so the result does not depend on
        // the screen the test runs on.
        f.screenHeight = [] { return 600; };
        // This file appears together with the warning. It holds the start-up picture of 442x222,
        // and at the second press below, when it already exists, no warning comes.
        const QString marker = f.WorkFolder + "bit.bmp";
        app->dialogs.expect(kLowScreenWarning);
        f.BitBtn5Click();
        QCOMPARE(app->dialogs.shown.size(), 1);
        QCOMPARE(app->dialogs.shown[0].caption, QString("Problem"));
        QCOMPARE(app->dialogs.shown[0].icon, Dialogs::Icon::None);
        QVERIFY(QFile::exists(marker));
        QCOMPARE(QImageReader(marker).format(), QByteArray("bmp"));
        QCOMPARE(QImage(marker).size(), QSize(442, 222));
        QCOMPARE(link.CaptureMode, 1);
        QCOMPARE(link.height(), 600);
        QCOMPARE(link.width(), 900);
        QCOMPARE(link.Panel1->width(), 898);
        QVERIFY(link.isVisible());
        QVERIFY(!link.Panel3->isVisibleTo(&link));
        QVERIFY(link.Panel2->isVisibleTo(&link));
        QVERIFY(f.BitBtn2->isEnabled());

        // The window is hidden first so that the check after the second press shows it was opened
        // again and not merely left open.
        link.hide();
        f.BitBtn5Click();
        QCOMPARE(app->dialogs.shown.size(), 1);
        QVERIFY(link.isVisible());
    }

    void convertWebPageOnALargeScreenWarnsNot() {
        TForm1& f = form1();
        // The limit itself is high enough: the warning is for heights below 768, and without the
        // warning no bit.bmp is written.
        f.screenHeight = [] { return 768; };
        f.BitBtn5Click();
        QVERIFY(app->dialogs.shown.isEmpty());
        QVERIFY(!QFile::exists(f.WorkFolder + "bit.bmp"));
        QCOMPARE(app->form2().height(), 768 - 100);  // the capture layout leaves room below
    }

    // CheckBox11 is hidden but carries the on and off state of the button, so it has to change
    // together with the link window.
    void linkWindowToggle() {
        TForm1& f = form1();
        QTest::mouseClick(f.sbut4, Qt::LeftButton);
        QVERIFY(f.CheckBox11->isChecked());
        QVERIFY(app->form2().isVisible());
        QTest::mouseClick(f.sbut4, Qt::LeftButton);
        QVERIFY(!f.CheckBox11->isChecked());
        QVERIFY(!app->form2().isVisible());
    }

    void browserButtonShowsTheBrowserWindow() {
        TForm1& f = form1();
        QTest::mouseClick(f.SpeedButton15, Qt::LeftButton);
        QVERIFY(app->form6().isVisible());
        QCOMPARE(app->form6().windowState(), Qt::WindowNoState);
    }

    void failureInAHandlerReachesTheErrorReport() {
        TForm1& f = form1();
        f.show();
        QTRY_VERIFY(!f.Timer1->isActive());
        // With the work folder gone, bit.bmp cannot be created. The low height below is needed as
        // well, because on a higher screen the file is not written at all.
        QVERIFY(QDir(f.WorkFolder).removeRecursively());
        f.screenHeight = [] { return 600; };
        app->dialogs.expect(kLowScreenWarning);
        app->dialogs.expect("Cannot create file " + f.WorkFolder + "bit.bmp.");
        QTest::mouseClick(f.BitBtn5, Qt::LeftButton);
        QCOMPARE(app->dialogs.shown.size(), 2);
        const ScriptedDialogs::Shown& report = app->dialogs.shown[1];
        QCOMPARE(report.caption, QString("Zendolyn"));
        QCOMPARE(report.icon, Dialogs::Icon::Error);
        QCOMPARE(report.text, "Cannot create file " + f.WorkFolder + "bit.bmp.");
        // The rest of the operation did not run, and the program goes on.
        QVERIFY(!f.BitBtn2->isEnabled());
        // In a successful run BitBtn2 is enabled and the link window shown, so both checks prove
        // that the handler stopped at the failed file.
        QVERIFY(!app->form2().isVisible());
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QVERIFY(!f.Panel3->isVisible());
    }
};

ZENDOLYN_QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
