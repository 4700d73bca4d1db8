/*
 * Draws outlines on the main window's picture with simulated mouse events, lets the link window
 * open on them, and checks what the user would then see or get: the window's controls, its spins
 * and hint line, and the AREA line put into the main window's Memo1. Small helpers start each kind
 * of use, and the tests combine them. A new AppFixture is built before each test and each data row
 * and dropped after it, so modes, texts and page lines carry over only within one test. Navigation
 * in the window's browser is asynchronous, so those tests wait on signal spies.
 */
#include <QDragEnterEvent>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "base/PictureView.h"
#include "links/CoordSpin.h"
#include "links/OutlineTools.h"
#include "links/OverlayShape.h"
#include "links/TraceTool.h"
#include "support/AppFixture.h"
#include "support/UnderWindowManager.h"
#include "support/WindowTestMain.h"
#include "web/WebBrowser.h"

// The link window: its modes, spins, the AREA lines it writes, and its browser.
class LinkWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // The forms are asked of the fixture at each use, because init replaces the fixture for every
    // test and data row.
    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }
    OutlineTools& tools() { return *f().Outline; }

    // Tool 1 is the rectangle and 2 the circle, the same numbers ToolMode takes; no other number
    // has a button here. A drag from 100,50 to 180,90 gives a rectangle at 100,51 of size 78x38:
    // one row below the press, and two pixels less than the distance each way. The release opens
    // the link window.
    void outline(int tool, QPoint from, QPoint to) {
        QToolButton* buttons[] = {f().SpeedButton2, f().SpeedButton1};
        QTest::mouseClick(buttons[tool - 1], Qt::LeftButton);
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, from);
        QTest::mouseMove(f().Image1, to);
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, to);
    }
    // Each click lays one point exactly where it falls, without the one-row shift of the dragged
    // shapes, so the points 10,10 60,10 35,50 read back as "10,10,60,10,35,50".
    void polygon(const QList<QPoint>& points) {
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        for (const QPoint& p : points)
            QTest::mouseClick(f().Image1, Qt::LeftButton, {}, p);
        // Laying points does not end a polygon; this button does, and the link window then opens
        // with the points in Edit3.
        QTest::mouseClick(f().butfin, Qt::LeftButton);
    }
    // New areas go in directly below this line, so its index stays right after a write and the
    // newest area is at the index plus one.
    qsizetype markerLine() { return f().Memo1.indexOfContaining("<! area tags >"); }

    // Run where a window manager frames the windows: the link window, first shown
    // near the bottom of the screen, lies wholly on it with its frame.
    void framedNearTheBottom() {
        // Runs only in the copy of the test started under a window manager. Frames arrive there
        // some time after a window is shown, so each step waits for the frame before it relies on
        // a position.
        const QRect screen = f().screen()->availableGeometry();
        // The window manager has framed the main window.
        QTRY_VERIFY_WITH_TIMEOUT(f().frameGeometry() != f().geometry(), 10000);
        // QRect::bottom() is the last row inside the rectangle, hence the plus one: with a last
        // row of 1023 and a frame 600 high the window goes to 424, and 424 + 600 - 1 is 1023
        // again.
        f().move(screen.left() + 20, screen.bottom() - f().frameGeometry().height() + 1);
        QTRY_COMPARE(f().frameGeometry().bottom(), screen.bottom());
        outline(1, {200, 230}, {240, 250});
        QVERIFY(link().isVisible());
        // Until the frame is known, frameGeometry() equals geometry(), and the check below could
        // pass for a window whose title bar is not counted yet.
        QTRY_VERIFY_WITH_TIMEOUT(link().frameGeometry() != link().geometry(), 10000);
        const auto where = [this] {
            const QRect frame = link().frameGeometry();
            return qPrintable(QString("frame at %1,%2, %3x%4")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height()));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(link().frameGeometry()), where(), 5000);
        // It stays there.
        QTest::qWait(300);
        // Checked once more after the pause, without retrying, so a window that drifts off the
        // screen again fails.
        QVERIFY2(screen.contains(link().frameGeometry()), where());
        QVERIFY(link().frameGeometry().top() >= screen.top());
    }

    // One use of the link window as the user starts it.
    void use(const QString& mode) {
        // The trace needs a patch of one colour on a plain ground: the loops fill columns 60 to
        // 259 and rows 60 to 199, and the click at 100,100 falls inside it.
        if (mode == "trace") {
            QImage picture(440, 220, QImage::Format_RGB888);
            picture.fill(qRgb(250, 245, 235));
            for (int y = 60; y < 200; ++y)
                for (int x = 60; x < 260; ++x)
                    picture.setPixel(x, y, qRgb(200, 20, 40));
            f().Work.setPicture(picture);
            // The trace tool stays off while the emboss rectangle holds the picture;
            // another tool lets it go.
            if (f().ToolMode == 4)
                QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
            QTest::mouseClick(f().Trace->TraceButton, Qt::LeftButton);
            QTest::mouseClick(f().Image1, Qt::LeftButton, {}, {100, 100});
        } else if (mode == "polygon") {
            polygon({{10, 10}, {60, 10}, {35, 50}});
        } else if (mode == "rectangle") {
            outline(1, {100, 50}, {180, 90});
        } else if (mode == "emboss") {
            f().PageInfo->SpeedButton13->click();
        } else if (mode == "capture") {
            f().BitBtn5->click();  // "Convert Web Page"
        }
        // Whichever way it was started, the use has to end with the window open; seenControls
        // would otherwise report nothing but the size.
        QVERIFY(link().isVisible());
    }
    // The mode controls the user sees: shown, and not lying under the capture panel.
    QString seenControls() {
        // Gives the names of the controls in sight, in the order of the list below, followed by
        // the window's size, for example "width height write 485x417". One string compares the
        // controls and the layout at once.
        TForm2& w = link();
        const QObjectList stack = w.Panel5->children();
        // isVisible() stays true for a widget covered by a sibling, so stacking is checked as
        // well. Qt paints children in the order of children(), later ones on top; a control counts
        // if its branch comes after Panel2 in that order, lies in Panel2 itself, or Panel2 is not
        // shown.
        const auto seen = [&](QWidget* c) {
            if (!c->isVisible())
                return false;
            QWidget* top = c;
            // Climbs to the direct child of Panel5 that holds the control, as only siblings can be
            // compared by index. Every control in the list must therefore lie inside Panel5, or
            // the climb would run past the top window to a null parent.
            while (top->parentWidget() != w.Panel5)
                top = top->parentWidget();
            return top == w.Panel2 || !w.Panel2->isVisible() || stack.indexOf(top) > stack.indexOf(w.Panel2);
        };
        const QList<std::pair<QString, QWidget*>> controls = {
            {"points", w.Edit3},  {"width", w.SpinEdit7}, {"height", w.Label8}, {"copyright", w.BitBtn2},
            {"email", w.BitBtn3}, {"done", w.Button4},    {"write", w.BitBtn6}, {"capture", w.capbutw}};
        QStringList out;
        // "Write HTML" counts only while it is also enabled, so a greyed button reads the same as
        // a missing one.
        for (const auto& [name, c] : controls)
            if (seen(c) && (c != w.BitBtn6 || c->isEnabled()))
                out << name;
        return out.join(' ') + QString(" %1x%2").arg(w.width()).arg(w.height());
    }
    // The state both "Write HTML" and cancelling must leave behind, so that the next outline
    // starts clean: shapes hidden, Shape1 back at its resting place, no points laid and none left
    // in the edit.
    void verifyOutlineReset() {
        QVERIFY(f().Shape1->isHidden());
        QCOMPARE(tools().viewLeft(f().Shape1), 1);
        QCOMPARE(tools().viewTop(f().Shape1), 2);
        QCOMPARE(f().Shape1->boxWidth(), 10);
        QCOMPARE(f().PolyPointCount, 0);
        QVERIFY(f().Shape2->isHidden());
        QVERIFY(f().butfin->isHidden());
        QVERIFY(f().butstart->isHidden());
        // The link window is closed by now, and isVisible() would be false for anything in it.
        // isHidden() asks whether the control itself was hidden, which is what must hold at the
        // next showing.
        QVERIFY(link().Edit3->isHidden());
        QVERIFY(link().Edit3->text().isEmpty());
    }

private slots:
    // Qt Test calls this before every test function and every data row, and cleanup after each,
    // also when the test failed.
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
    }

    void cleanup() { app.reset(); }

    // The state before any use. The two panels fill the height between them: Panel5 takes rows 0
    // to 136 and Panel1 the 280 from row 137, together 417.
    void startsHiddenWithItsLayout() {
        TForm2& w = link();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.windowTitle(), QString("Zendolyn"));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(w.size(), QSize(485, 417));
        QCOMPARE(w.CaptureMode, 0);
        QCOMPARE(w.Panel5->geometry(), QRect(0, 0, 485, 137));
        QCOMPARE(w.Panel1->geometry(), QRect(0, 137, 477, 280));
        QCOMPARE(w.SpinEdit7->geometry(), QRect(240, 8, 57, 22));
        QCOMPARE(w.Edit1->text(), QString("http://"));
        QCOMPARE(w.Edit3->toolTip(), QString("Define more points xn,yn if you wish"));
        QVERIFY(w.Edit3->isHidden());
        QVERIFY(w.BitBtn2->isHidden() && w.BitBtn3->isHidden() && w.Button4->isHidden());
        QVERIFY(!w.BitBtn5->isEnabled());
        QVERIFY(!w.SpeedButton3->isEnabled());
        QCOMPARE(w.BitBtn6->text(), QString("Write HTML"));
        QCOMPARE(w.BitBtn6->toolTip(), QString("Finished Defining This Outlined Link "));
        QVERIFY(!w.Panel2->isHidden());
        // The capture buttons start disabled, since there is no page to capture yet; browserRules
        // sees two of them come on once a page has loaded.
        QVERIFY(!w.capbutw->isEnabled() && !w.capstw->isEnabled() && !w.butweb1->isEnabled());
        QCOMPARE(w.Edit4->text(), QString("file//"));
        QVERIFY(w.Image1->isHidden());
        QCOMPARE(w.Image1->size(), QSize(880, 440));
        QCOMPARE(w.Memo1->toPlainText().split('\n').size(), 8);
        QCOMPARE(w.Memo1->toPlainText().split('\n').at(3),
                 QString("If your page will not fit, then  make  a second page image."));
    }

    // The layout is chosen when the window is shown, from CaptureMode and the main window's
    // EmbossMode. Each part hides the window before the next, because show() on a visible window
    // does nothing. The controls are first put in the wrong state, so that the showing has
    // something to set right.
    void showModes() {
        TForm2& w = link();
        // Link mode: the capture panels go, the size spins come back.
        w.SpinEdit7->hide();
        w.Label8->hide();
        w.resize(600, 500);
        w.show();
        QVERIFY(w.Panel2->isHidden());
        QVERIFY(w.Panel3->isHidden());
        QCOMPARE(w.size(), QSize(485, 417));
        QVERIFY(w.SpinEdit7->isVisible() && w.Label8->isVisible());
        w.hide();

        // Emboss mode keeps the size spins as the emboss layout left them.
        f().EmbossMode = 1;
        w.SpinEdit7->hide();
        w.show();
        QVERIFY(w.SpinEdit7->isHidden());
        w.hide();
        // Switched off again so that the capture part is decided by CaptureMode alone.
        f().EmbossMode = 0;

        // Capture mode: wide, at the screen's corner, browser panel 898 wide.
        w.CaptureMode = 1;
        w.Panel2->show();
        w.show();
        QCOMPARE(w.pos(), QPoint(1, 1));
        QCOMPARE(w.width(), 900);
        // The height is the screen's less 100, so this number holds on a test screen 1024 high;
        // eachUseShowsOnlyItsOwnControls works it out from the screen instead.
        QCOMPARE(w.height(), 1024 - 100);
        QCOMPARE(w.Panel1->width(), 898);
        QVERIFY(w.Panel2->isVisible());
        QVERIFY(w.Panel3->isHidden());
        QVERIFY(w.Memo1->isVisible());
        // The help button beside the capture buttons shows its picture.
        QVERIFY(w.SpeedButton2->isVisible() && !w.SpeedButton2->icon().isNull());
    }

    // Whatever the window was used for before, and whether it was closed or left
    // open meanwhile, each use shows its own controls and no others.
    void eachUseShowsOnlyItsOwnControls_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("mode");
        const QStringList modes = {"trace", "polygon", "rectangle", "emboss", "capture"};
        // Every ordered pair of different modes, each with the window closed and left open between
        // them: 5 x 4 x 2 = 40 rows.
        for (const QString& before : modes)
            for (const QString& mode : modes)
                for (const bool closed : {false, true})
                    if (before != mode)
                        QTest::addRow("%s, %s, %s", qPrintable(before), closed ? "closed" : "open",
                                      qPrintable(mode))
                            << before << closed << mode;
    }

    void eachUseShowsOnlyItsOwnControls() {
        QFETCH(QString, before);
        QFETCH(bool, closed);
        QFETCH(QString, mode);
        // Both uses run in the same fixture, so whatever the first one leaves shown, hidden or
        // resized is there when the second begins.
        use(before);
        // An emboss pass ends with the page-information panel.
        if (before == "emboss")
            f().PageInfo->Button7->click();
        if (closed)
            link().close();
        use(mode);
        // Only capture mode depends on the screen; the other modes bring back the fixed 485x417,
        // even after a capture has made the window wide.
        const QString height = QString::number(app->form2().screen()->geometry().height() - 100);
        const QMap<QString, QString> expected = {{"trace", "points width height write 485x417"},
                                                 {"polygon", "points width height write 485x417"},
                                                 {"rectangle", "width height write 485x417"},
                                                 {"emboss", "copyright done 485x417"},
                                                 {"capture", "capture 900x" + height}};
        QCOMPARE(seenControls(), expected[mode]);
        // The corners run from the top left down and round to the top right. The far ones are one
        // past the last filled pixel: column 259 gives 260 and row 199 gives 200.
        if (mode == "trace")
            QCOMPARE(link().Edit3->text(), QString("60,60,60,200,260,200,260,60"));
    }

    // Placed beside a click near the screen's edge, the window still lies wholly on
    // the screen, after a rectangle as after a polygon.
    void opensWhollyOnTheScreen() {
        const QRect screen = link().screen()->availableGeometry();
        // Puts the main window in the bottom right corner, so a window placed beside the click
        // would run over the edge on both sides. Its plain size can stand for the frame's, as no
        // window manager adds borders here.
        f().move(screen.right() - f().width() + 1, screen.bottom() - f().height() + 1);
        QTRY_COMPARE(f().frameGeometry().bottomRight(), screen.bottomRight());
        outline(1, {380, 180}, {420, 200});
        QVERIFY(link().isVisible());
        QVERIFY2(
            screen.contains(link().frameGeometry()),
            qPrintable(QString("at %1,%2").arg(link().frameGeometry().x()).arg(link().frameGeometry().y())));
        // Cancelling closes the window and clears the rectangle, so the polygon gets a showing and
        // a placement of its own.
        QTest::mouseClick(link().Button3, Qt::LeftButton);
        polygon({{380, 150}, {420, 150}, {400, 200}});
        QVERIFY(screen.contains(link().frameGeometry()));
    }

    // The same under a window manager, which frames a window some time after it is
    // first shown: the link window's first showing near the bottom of the screen
    // counts its title bar and borders once they are known, and its whole frame lies
    // on the screen. The window manager runs on a display of its own, in a copy of
    // this test, so the other tests see none.
    void opensWhollyOnTheScreenUnderAWindowManager() {
        // This function runs twice: the normal run starts a copy of the test, and in that copy
        // this condition is true and the real checks are made.
        if (underWindowManager()) {
            framedNearTheBottom();
            return;
        }
        // The name must be that of this very function, as it picks what the copy runs. An empty
        // answer means it passed, one beginning with "skip:" that it could not be run, and any
        // other text is the failure to report.
        const QString failed = runUnderWindowManager("opensWhollyOnTheScreenUnderAWindowManager");
        if (failed.startsWith("skip:"))
            QSKIP(qPrintable(failed));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // Closing is not cancelling: the polygon and its points stay, while the emboss pieces, shown
    // here by hand, are put away.
    void closingKeepsTheOutline() {
        polygon({{10, 10}, {60, 10}, {35, 50}});
        link().BitBtn2->show();
        f().Shape12->show();
        link().close();
        QVERIFY(!link().isVisible());
        QVERIFY(link().BitBtn2->isHidden());
        QVERIFY(f().Shape12->isHidden());
        QVERIFY(f().Shape2->isVisible());
        QCOMPARE(link().Edit3->text(), QString("10,10,60,10,35,50"));
    }

    // The spins and the outline are tied one way at a time: the drag fills the spins without
    // moving the shape, and a later change to a spin moves or sizes the shape.
    void spinsFollowTheOutline() {
        // Positions below are measured from Image1->pos(), which moves with the scrolling, so they
        // hold at whatever offset the bars take; setValue() keeps to the bar's range.
        f().ScrollBox1->horizontalScrollBar()->setValue(40);
        f().ScrollBox1->verticalScrollBar()->setValue(20);
        outline(1, {100, 50}, {180, 90});
        QCOMPARE(link().SpinEdit5->value(), 100);
        QCOMPARE(link().SpinEdit6->value(), 51);
        // The transfer did not move the outline.
        QCOMPARE(f().Shape1->geometry().topLeft(), f().Image1->pos() + QPoint(100, 50));

        // A spin puts the shape one pixel before its value: 120 gives 119 and 80 gives 79. Had the
        // drag's own transfer of 100 been followed in this way, the shape would have slipped to
        // 99, which the check above rules out.
        link().SpinEdit5->setValue(120);
        QCOMPARE(f().Shape1->geometry().topLeft(), f().Image1->pos() + QPoint(119, 50));
        link().SpinEdit6->setValue(80);
        QCOMPARE(f().Shape1->geometry().topLeft(), f().Image1->pos() + QPoint(119, 79));
        link().SpinEdit7->setValue(30);
        // A negative size is kept as it is, not raised to zero or turned round.
        link().SpinEdit8->setValue(-5);
        QCOMPARE(f().Shape1->boxWidth(), 30);
        QCOMPARE(f().Shape1->boxHeight(), -5);

        // Unfollowed, the spins leave the outline alone.
        f().OutlineFollowsSpins = 0;
        link().SpinEdit5->setValue(300);
        QCOMPARE(QPoint(f().Shape1->boxLeft(), f().Shape1->boxTop()), f().Image1->pos() + QPoint(119, 79));
    }

    // With tool 4 the same two spins place Shape12 instead of Shape1.
    void spinsPlaceTheEmbossRectangle() {
        f().ToolMode = 4;
        // The view scrolls only where the picture does not fit.
        f().Work.setPicture(QImage(1024, 742, QImage::Format_RGB888));
        f().ScrollBox1->horizontalScrollBar()->setValue(30);
        // The view is scrolled 30 to the right, so the value 210 shows at 180 across; it is not
        // scrolled down, so 210 stays 210 there.
        link().SpinEdit5->setValue(240 - 30);
        link().SpinEdit6->setValue(210);
        QCOMPARE(tools().viewLeft(f().Shape12), 240 - 60);
        QCOMPARE(tools().viewTop(f().Shape12), 210);
        // The picture pixel under the rectangle is the spin value less 13.
        QCOMPARE(f().Shape12->geometry().topLeft(), f().Image1->pos() + QPoint(210 - 13, 210 - 13));
        // Shape1 has not left its resting place, so the link outline is not dragged along.
        QCOMPARE(f().Shape1->boxLeft(), 1);
    }

    // Covers what can be typed on the way to a number. Text made of allowed characters that is no
    // number reads 0, while a character that is not allowed never gets in.
    void spinsAreSignedUnboundedAndReadZeroForOtherText() {
        CoordSpin* s = link().SpinEdit5;
        s->setValue(-2000000000);
        QCOMPARE(s->value(), -2000000000);
        s->setValue(2000000000);
        // One step past 2000000000 shows that no upper limit of that size holds the value back.
        s->stepBy(1);
        QCOMPARE(s->value(), 2000000001);
        for (const char* text : {"-", "", "1-2", "+"}) {
            // Starts from 77 each time, so the 0 can only come from the new text and not from the
            // round before.
            s->setValue(77);
            s->selectAll();
            QTest::keyClicks(s, text);
            // Typing an empty string presses no key and would leave the selected 77 standing;
            // Delete empties the box instead.
            if (QByteArray(text).isEmpty())
                QTest::keyClick(s, Qt::Key_Delete);
            QCOMPARE(s->value(), 0);
        }
        s->setValue(77);
        s->selectAll();
        // The refused letter does not replace the selection either, so both the text and the value
        // stay 77.
        QTest::keyClicks(s, "x");
        QCOMPARE(s->value(), 77);
        QCOMPARE(s->text(), QString("77"));
        s->selectAll();
        QTest::keyClicks(s, "-45");
        QCOMPARE(s->value(), -45);
    }

    void writeHtmlInsertsBelowTheMarkerNewestFirst() {
        const qsizetype marker = markerLine();
        QVERIFY(marker > 0);
        // Each write must add exactly one line, so the count is two higher after the rectangle and
        // the circle.
        const qsizetype lines = f().Memo1.count();

        outline(1, {100, 50}, {180, 90});
        link().Edit1->setText("page2.html");
        link().Edit2->setText("Home");
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        QVERIFY(!link().isVisible());
        // The right and bottom are the corner plus the size: 100 + 78 = 178 and 51 + 38 = 89.
        QCOMPARE(
            f().Memo1.line(marker + 1),
            QByteArray(
                R"(<AREA SHAPE="RECT" ALT="Home" COORDS="100,51,178,89" HREF="page2.html" TARGET="_self" >)"));
        verifyOutlineReset();
        // The texts and the tool stay for the next area.
        QCOMPARE(link().Edit1->text(), QString("page2.html"));
        QCOMPARE(link().Edit2->text(), QString("Home"));
        QCOMPARE(f().ToolMode, 1);

        outline(2, {100, 50}, {140, 70});
        // With no ALT text the whole ALT attribute is left out, not written empty.
        link().Edit2->clear();
        // Resizing the circle with the Width spin does not change the radius written.
        link().SpinEdit7->setValue(90);
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        QCOMPARE(f().Memo1.count(), lines + 2);
        // The diameter is the distance across plus 8, so 40 + 8 = 48 and the radius 24; the centre
        // is 100 + 24 and 51 + 24. The rectangle written before has moved down one line.
        QCOMPARE(f().Memo1.line(marker + 1),
                 QByteArray(R"(<AREA SHAPE="CIRCLE" COORDS="124,75,24" HREF="page2.html" TARGET="_self" >)"));
        QCOMPARE(f().Memo1.line(marker + 2).left(18), QByteArray("<AREA SHAPE=\"RECT\""));
    }

    void writeHtmlTakesThePointsAsTyped() {
        polygon({{10, 10}, {60, 10}, {35, 50}});
        // A fourth point is added by hand after the polygon was finished, and it is the edit's
        // text that is written, not the three points laid with the mouse. In the URL and ALT text,
        // a quote becomes &quot; and the accented letter a numeric reference, so neither can break
        // the line.
        link().Edit3->setText(link().Edit3->text() + ",70,80");
        link().Edit1->setText(QString::fromUtf8("a\"b.html"));
        link().Edit2->setText(QString::fromUtf8("caf\u00e9"));
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        QCOMPARE(f().Memo1.line(markerLine() + 1),
                 QByteArray("<AREA SHAPE=\"POLY\" ALT=\"caf&#233;\" COORDS=10,10,60,10,35,50,70,80 "
                            "HREF=\"a&quot;b.html\" TARGET=\"_self\" >"));
        verifyOutlineReset();
    }

    // Without the marker there is no place for the area: the window says so and
    // keeps its values for when the page has one again.
    void writeHtmlWithoutAMarkerSaysSoAndKeepsTheValues() {
        const qsizetype marker = markerLine();
        // put() replaces the line, so the index stays good for putting the marker back later.
        f().Memo1.put(marker, "<! no tags here >");
        const QList<QByteArray> before = f().Memo1.lines();
        polygon({{10, 10}, {60, 10}, {35, 50}});
        link().Edit1->setText("page2.html");
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        QCOMPARE(f().Memo1.lines(), before);
        QVERIFY(link().isVisible());
        QCOMPARE(link().Label10->text(),
                 QString("This page has no place for link areas: the line \"<! area tags >\" is missing."));
        QCOMPARE(link().Edit3->text(), QString("10,10,60,10,35,50"));
        QCOMPARE(link().Edit1->text(), QString("page2.html"));

        f().Memo1.put(marker, "<! area tags >");
        // The same values are written by a second press, with nothing drawn or typed again; the
        // hint line then goes back to its usual instruction.
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        QCOMPARE(f().Memo1.line(marker + 1),
                 QByteArray(
                     "<AREA SHAPE=\"POLY\" COORDS=10,10,60,10,35,50 HREF=\"page2.html\" TARGET=\"_self\" >"));
        QCOMPARE(link().Label10->text(), TForm2::instruction());
        verifyOutlineReset();
    }

    // The points edit goes into an unquoted COORDS value: only numbers and commas
    // are written, white space dropped; anything else is refused in the hint line.
    void writeHtmlChecksThePolygonPoints_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("coords");  // empty: refused
        QTest::newRow("as laid") << "10,10,60,10,35,50" << QByteArray("10,10,60,10,35,50");
        QTest::newRow("spaces") << " 10, 10 ,60,10,\t35,50 " << QByteArray("10,10,60,10,35,50");
        QTest::newRow("negatives") << "-5,10,60,-10,35,50" << QByteArray("-5,10,60,-10,35,50");
        QTest::newRow("odd count") << "10,10,60,10,35" << QByteArray();
        QTest::newRow("two points") << "10,10,60,10" << QByteArray();
        // The second number of the second point ends in a capital letter O, not a zero.
        QTest::newRow("letters") << "10,10,60,1O,35,50" << QByteArray();
        QTest::newRow("empty number") << "10,,10,60,35,50" << QByteArray();
        QTest::newRow("lone minus") << "10,-,10,60,35,50" << QByteArray();
        // COORDS has no quotes around it, so anything after a space would be read as a further
        // attribute of the tag.
        QTest::newRow("onclick") << "10,10,60,10,35,50 onclick=alert(1)" << QByteArray();
        QTest::newRow("quote") << "10,10,60,10,35,50\" x=\"" << QByteArray();
    }
    // A good triangle is laid first, so the shape is complete and only the typed text can decide
    // between writing and refusing.
    void writeHtmlChecksThePolygonPoints() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, coords);
        polygon({{10, 10}, {60, 10}, {35, 50}});
        link().Edit3->setText(typed);
        link().Edit1->setText("p.html");
        const QList<QByteArray> before = f().Memo1.lines();
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        // A refusal must change nothing: the page lines are the same, the window stays open and
        // both texts stand as typed, ready to be corrected.
        if (coords.isEmpty()) {
            QCOMPARE(f().Memo1.lines(), before);
            QVERIFY(link().isVisible());
            QCOMPARE(link().Label10->text(),
                     QString("The points must be whole numbers x,y separated by commas, "
                             "at least three points: for example 10,10,60,10,35,50"));
            QCOMPARE(link().Edit3->text(), typed);
            QCOMPARE(link().Edit1->text(), QString("p.html"));
            return;
        }
        QCOMPARE(f().Memo1.line(markerLine() + 1),
                 "<AREA SHAPE=\"POLY\" COORDS=" + coords + " HREF=\"p.html\" TARGET=\"_self\" >");
        QVERIFY(!link().isVisible());
    }

    // Starting a second polygon and cancelling it leaves no tool chosen while the link window from
    // the first is still open, which is how "Write HTML" can be pressed with nothing to write. The
    // hint then appears in the main window, where the tools are.
    void writeHtmlWithoutAShapeAsksForOne() {
        polygon({{10, 10}, {60, 10}, {35, 50}});
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        QTest::mouseClick(f().butcancel, Qt::LeftButton);
        QCOMPARE(f().ToolMode, 0);
        const QList<QByteArray> before = f().Memo1.lines();
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        QCOMPARE(f().Memo1.lines(), before);
        QVERIFY(link().isVisible());
        QCOMPARE(f().Label13->text(), QString("Choose a shape tool on the left to outline a link area"));
        QVERIFY(f().Label13->isVisible());
    }

    // Unlike a write, which keeps the URL and ALT text for the next area, cancelling puts both
    // back to their starting values and leaves the page alone.
    void cancelResetsTheTexts() {
        outline(1, {100, 50}, {180, 90});
        link().Edit1->setText("page2.html");
        link().Edit2->setText("Home");
        const QList<QByteArray> before = f().Memo1.lines();
        QTest::mouseClick(link().Button3, Qt::LeftButton);
        QVERIFY(!link().isVisible());
        QCOMPARE(link().Edit1->text(), QString("http://"));
        QVERIFY(link().Edit2->text().isEmpty());
        QCOMPARE(f().Memo1.lines(), before);
        verifyOutlineReset();
    }

    void browserRules() {
        QTemporaryDir dir;
        const QString path = dir.filePath("target.html");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body>target</body></html>");
        file.close();

        TForm2& w = link();
        // Placing the emboss text, where Enter in the URL box is not "Write HTML".
        f().EmbossMode = 1;
        w.show();
        // The focus event is sent directly, so the test does not depend on the window really
        // getting the keyboard. Focus in the URL box is what enables "Test Link".
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(w.Edit1, &focus);
        QVERIFY(w.BitBtn5->isEnabled());

        // Enter navigates without enabling the stop button first; the browser's
        // before-navigate event does.
        bool stopOnStart = false;
        // The buttons have to be looked at while the signal is being sent: once the page is
        // complete both are off again, and a check after the wait would miss that they were ever
        // on.
        connect(w.WebBrowser1, &WebBrowser::BeforeNavigate2, this,
                [&] { stopOnStart = w.SpeedButton3->isEnabled() && w.SpeedButton1->isEnabled(); });
        QSignalSpy complete(w.WebBrowser1, &WebBrowser::NavigateComplete2);
        w.Edit1->setText("file://" + path);
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        // Has to come before the wait, during which the navigation starts and turns the button on.
        QVERIFY(!w.SpeedButton3->isEnabled());
        QVERIFY(complete.wait(60000));
        QVERIFY(stopOnStart);
        QVERIFY(!w.SpeedButton3->isEnabled());
        QVERIFY(!w.SpeedButton1->isEnabled());
        QCOMPARE(w.Edit1->text(), QUrl::fromLocalFile(path).toString());
        QVERIFY(w.capbutw->isEnabled() && w.capstw->isEnabled());

        // "Test Link" enables the stop button itself.
        QTest::mouseClick(w.BitBtn5, Qt::LeftButton);
        QVERIFY(w.SpeedButton3->isEnabled());
        QVERIFY(complete.wait(60000));

        // "Browse" shows a chosen local file.
        app->dialogs.fileNames << path;
        // Disabled by hand, so that it can be seen that "Browse" enables it.
        w.BitBtn5->setEnabled(false);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QVERIFY(w.BitBtn5->isEnabled());
        QCOMPARE(app->dialogs.shown.last().kind, QString("open"));
        QCOMPARE(app->dialogs.shown.last().request.filter, QString("All Files (*.*)|*.*"));
        QCOMPARE(w.Edit4->text(), "file://" + path);
        // Enter, "Test Link" and "Browse" make three completions. wait() only notices a signal
        // sent after it is called, so the count is read first in case the third has already come.
        QVERIFY(complete.count() == 3 || complete.wait(60000));
    }

    // An address typed into the link window is written exactly as typed, but "Test
    // Link" (and Enter) never runs one that is script in the page the browser shows.
    void testLinkNeverRunsAScriptAddress() {
        QTemporaryDir dir;
        const QString path = dir.filePath("shown.html");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><head><title>shown</title></head><body>shown</body></html>");
        file.close();

        TForm2& w = link();
        w.show();
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(w.Edit1, &focus);
        QVERIFY(w.BitBtn5->isEnabled());
        QSignalSpy complete(w.WebBrowser1, &WebBrowser::NavigateComplete2);
        w.Edit1->setText("file://" + path);
        QTest::mouseClick(w.BitBtn5, Qt::LeftButton);
        QVERIFY(complete.wait(60000));
        // The title shows whether a script ran, as most of the addresses below would change it to
        // "ran". If the script call gives no value, the title reads as empty and the comparison
        // fails.
        const auto title = [&w] {
            return w.WebBrowser1->runScript("document.title", 10000).value_or(QVariant());
        };
        QCOMPARE(title().toString(), QString("shown"));

        // Made only after the first page has loaded, so its count must stay at zero through all
        // the refusals.
        QSignalSpy starting(w.WebBrowser1, &WebBrowser::BeforeNavigate2);
        // Browsers ignore the case of a scheme, blanks before it and tabs within it, so these
        // spellings all count as the plain one, and a check of the first letters as typed would
        // let them through.
        const QStringList scripts = {"javascript:document.title='ran'", " JavaScript:document.title='ran'",
                                     "java\tscript:document.title='ran'", "vbscript:msgbox(1)",
                                     "data:text/html,<title>ran</title>"};
        // Each refusal is said, not passed over in silence.
        app->dialogs.expect(TForm2::scriptAddressMessage(), int(scripts.size()));
        for (const QString& typed : scripts) {
            w.Edit1->setText(typed);
            QTest::mouseClick(w.BitBtn5, Qt::LeftButton);
            // A navigation starts some time after the press, so the pause gives a wrongly accepted
            // address time to show its effect.
            QTest::qWait(300);
            QCOMPARE(title().toString(), QString("shown"));
            QVERIFY(!w.SpeedButton3->isEnabled());
            QTest::keyClick(w.Edit1, Qt::Key_Return);
            QTest::qWait(300);
            QCOMPARE(title().toString(), QString("shown"));
            QCOMPARE(w.Edit1->text(), typed);
        }
        QCOMPARE(starting.count(), 0);
        QCOMPARE(app->dialogs.shown.last().caption, QString("Test Link"));
        QCOMPARE(w.WebBrowser1->LocationURL(), QUrl::fromLocalFile(path).toString());

        // Written as typed: the address is the user's own.
        w.hide();
        outline(1, {100, 50}, {180, 90});
        link().Edit1->setText("javascript:go()");
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        // The raw string has a delimiter of its own because the address ends in a bracket followed
        // by a quote, which would end a plain raw string early.
        QCOMPARE(
            f().Memo1.line(markerLine() + 1),
            QByteArray(
                R"-(<AREA SHAPE="RECT" COORDS="100,51,178,89" HREF="javascript:go()" TARGET="_self" >)-"));
    }

    // The browser takes no drops until a drag first enters it, and that enter event both turns the
    // setting on and is accepted, so the same drag can go on to a drop.
    void dragOverTheBrowserSwitchesItsDropTargetOn() {
        TForm2& w = link();
        QVERIFY(!w.WebBrowser1->RegisterAsDropTarget());
        QMimeData data;
        data.setUrls({QUrl("http://example.org/")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w.WebBrowser1, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(w.WebBrowser1->RegisterAsDropTarget());
    }
};

// Makes the program's main function for this class. The moc file after it is needed because a
// Q_OBJECT class declared in a source file has no header for moc's code to be built from.
ZENDOLYN_QTEST_MAIN(LinkWindowTest)
#include "LinkWindowTest.moc"
