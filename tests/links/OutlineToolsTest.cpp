/*
 * Drives the outline tools with mouse events on the picture control and checks what reaches the
 * overlay shapes, the spin boxes and the link window. For a rectangle or circle a press starts the
 * outline, moves size it and the release hands it to the link window; a polygon gathers points
 * click by click until the finish button writes them out as a coordinate list. Tests share no
 * state, since init builds a new fixture for each and cleanup drops it. Most expected numbers are
 * a picture position plus a fixed distance, less the scroll where a position in the view or a
 * window offset is meant.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "base/PictureView.h"
#include "links/CoordSpin.h"
#include "links/OutlineTools.h"
#include "links/OverlayShape.h"
#include "links/PolygonLines.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"

// The outline tools driven by real mouse events on the picture.
class OutlineToolsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // These accessors reach through the fixture, so they may be used only between init and
    // cleanup, while app is set.
    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }
    OutlineTools& tools() { return *f().Outline; }

    // Positions are in the coordinates of the picture control itself, so at 100 % they are picture
    // pixels however far the view is scrolled.
    void press(int px, int py) { QTest::mousePress(f().Image1, Qt::LeftButton, {}, QPoint(px, py)); }
    void drag(int px, int py) { QTest::mouseMove(f().Image1, QPoint(px, py)); }
    // A move of the pointer over the picture with no button held, delivered at once.
    void hover(int px, int py) {
        QMouseEvent move(QEvent::MouseMove, QPointF(px, py), f().Image1->mapToGlobal(QPointF(px, py)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent leaves ownership with the caller, so the event can live on the stack.
        QCoreApplication::sendEvent(f().Image1, &move);
    }
    void release(int px, int py) { QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, QPoint(px, py)); }
    // Press and release on one pixel with no move between: this lays one point with the polygon
    // tool, and gives the smallest outline with the others.
    void click(int px, int py) {
        press(px, py);
        release(px, py);
    }
    // The view scrolls only where the picture does not fit: a picture as large as the
    // picture control gives it the scroll range of the empty control.
    void makeRoomToScroll() {
        // The width test makes this a one-time step: a later scrollTo leaves the picture alone, so
        // a test can scroll between two clicks of a polygon without a new picture coming in
        // halfway. The pixels of the new image are not set, so tests that compare colours bring a
        // filled picture of their own.
        if (f().Image1->picture().width() < 1024)
            f().Work.setPicture(QImage(1024, 742, QImage::Format_RGB888));
    }
    void scrollTo(int h, int v) {
        makeRoomToScroll();
        f().ScrollBox1->horizontalScrollBar()->setValue(h);
        f().ScrollBox1->verticalScrollBar()->setValue(v);
        // A scroll bar clamps setValue to its range, so reading the scroll back shows whether the
        // picture really was large enough for the position asked for.
        QCOMPARE(tools().scrollH(), h);
        QCOMPARE(tools().scrollV(), v);
    }
    // Taken relative to the main window, so the expected values do not depend on where that window
    // stands on the screen.
    QPoint linkOffset() { return link().pos() - f().pos(); }
    // The link window's area in the order left, top, width, height. The top is one more than the
    // pressed row: a press at (100, 50) gives 100 and 51.
    QList<int> spins() {
        return {link().SpinEdit5->value(), link().SpinEdit6->value(), link().SpinEdit7->value(),
                link().SpinEdit8->value()};
    }
    // Chooses the polygon tool, clicks the points and finishes. Choosing the tool begins a new
    // list, so a second call returns only its own points. It needs at least three points, as the
    // finish is refused with fewer and the text is then not written.
    QString layPolygon(const QList<QPoint>& points) {
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        for (const QPoint& p : points)
            click(p.x(), p.y());
        QTest::mouseClick(f().butfin, Qt::LeftButton);
        return link().Edit3->text();
    }

private slots:
    // Qt Test calls init and cleanup around every test function and every data row, so the five
    // rows of the polygon line test each get new windows too.
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
    }

    void cleanup() { app.reset(); }

    // Follows one rectangle from the tool button to the link window, checking after the press,
    // after the move and after the release, since each of them changes different state.
    void rectangleExample() {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        QCOMPARE(f().ToolMode, 1);
        QCOMPARE(f().Label13->text(), QString("CLICK HOLD AND MOVE MOUSE TO OUTLINE RECTANGLE LINK AREA"));
        QVERIFY(f().Label13->isVisible());

        press(100, 50);
        QVERIFY(f().Shape1->isVisible());
        QCOMPARE(f().Shape1->kind(), OverlayShape::Kind::Rectangle);
        // For the outline, view positions are picture positions plus 13 while nothing is scrolled:
        // 100 + 13 = 113 and 50 + 13 = 63.
        QCOMPARE(tools().viewLeft(f().Shape1), 113);
        QCOMPARE(tools().viewTop(f().Shape1), 63);
        QCOMPARE(f().Shape1->boxWidth(), 2);
        QCOMPARE(f().SpinEdit1->value(), 113);
        QCOMPARE(f().SpinEdit2->value(), 63);
        QCOMPARE(f().Dragging, 1);

        drag(180, 90);
        // The size is the distance dragged less 2: 180 - 100 - 2 = 78 wide and 90 - 50 - 2 = 38
        // high.
        QCOMPARE(f().Shape1->boxWidth(), 78);
        QCOMPARE(f().Shape1->boxHeight(), 38);
        QCOMPARE(f().SpinEdit3->value(), 78);
        QCOMPARE(f().SpinEdit4->value(), 38);
        // Drawn over the picture: the outline's top-left sits on the pressed pixel.
        QCOMPARE(f().Shape1->geometry(), QRect(f().Image1->x() + 100, f().Image1->y() + 50, 78, 38));

        // The window must still be hidden here, so that its appearance below can be put down to
        // the release and not to the press or the move.
        QVERIFY(!link().isVisible());
        release(180, 90);
        QCOMPARE(f().OutlineWidth, 78);
        QVERIFY(link().isVisible());
        // The link window opens 40 right of and 40 below the release point: 180 + 40 = 220 and 90
        // + 40 = 130. The last point is kept with other distances, 180 + 81 = 261 and 90 + 31 =
        // 121.
        QCOMPARE(linkOffset(), QPoint(220, 130));
        QCOMPARE(f().LastPointX, 261);
        QCOMPARE(f().LastPointY, 121);
        QCOMPARE(spins(), (QList<int>{100, 51, 78, 38}));
        QCOMPARE(f().Shape1->boxWidth(), 78);
        QCOMPARE(f().Shape1->boxHeight(), 38);
        QCOMPARE(f().Dragging, 0);
        QCOMPARE(f().OutlineFollowsSpins, 1);
        QVERIFY(link().Panel5->isVisible());
        // The release also arms the autosave and asks for the image to be saved.
        QCOMPARE(f().PageChanged, 1);
        QVERIFY(f().Timer3->isActive());
        QVERIFY(f().Label18->isVisible());
    }

    void circleExample() {
        QTest::mouseClick(f().SpeedButton1, Qt::LeftButton);
        QCOMPARE(f().ToolMode, 2);
        QCOMPARE(f().Label13->text(), QString("CLICK HOLD AND MOVE MOUSE TO OUTLINE CIRCLE LINK AREA"));
        press(100, 50);
        QCOMPARE(f().Shape1->kind(), OverlayShape::Kind::Ellipse);
        drag(140, 70);
        // A circle adds 8 to the horizontal distance instead of taking 2 off: 140 - 100 + 8 = 48,
        // used for both width and height.
        QCOMPARE(f().Shape1->boxWidth(), 48);
        QCOMPARE(f().Shape1->boxHeight(), 48);
        // Vertical movement alone does not change the diameter.
        drag(140, 200);
        QCOMPARE(f().Shape1->boxHeight(), 48);
        release(140, 70);
        QCOMPARE(f().OutlineWidth, 48);
        // The distance to the link window is 50 here, not the 40 of a rectangle: 140 + 50 = 190
        // and 70 + 50 = 120.
        QCOMPARE(linkOffset(), QPoint(190, 120));
        QCOMPARE(spins(), (QList<int>{100, 51, 48, 48}));
    }

    void polygonExample() {
        QCOMPARE(layPolygon({{10, 10}, {60, 10}, {35, 50}}), QString("10,10,60,10,35,50"));
        QVERIFY(link().isVisible());
        QVERIFY(link().Edit3->isVisible());
        // The window is placed from the last point laid, (35, 50), not from where the finish
        // button was clicked.
        QCOMPARE(linkOffset(), QPoint(35 + 121, 50 + 71));
        QVERIFY(f().butfin->isHidden());
        QVERIFY(f().butstart->isHidden());
        QVERIFY(f().butcancel->isHidden());
        // Each marker covers its point with its lower-right pixel.
        QCOMPARE(tools().viewLeft(f().Shape2), 18);
        // 18 is 10 + 13 - 5: the view distance, less the five pixels by which a six pixel marker
        // reaches left of and above its point.
        QCOMPARE(tools().viewTop(f().Shape2), 18);
        QCOMPARE(f().Shape4->geometry(), QRect(f().Image1->x() + 35 - 5, f().Image1->y() + 50 - 5, 6, 6));
        QVERIFY(f().Shape4->isVisible());
        QVERIFY(f().Shape5->isHidden());
        QVERIFY(f().Shape1->isHidden());
    }

    // While points are laid, a thin line joins them in order and a rubber line runs
    // from the last one to the pointer, drawn over the picture below the markers; the
    // markers and the point list stay as specified. The lines go when the polygon is
    // finished, cancelled or started over, or another tool is chosen; a withdrawn
    // tenth point takes its line along. At 200 % they follow the zoom.
    void polygonLinesFollowThePointsBeingLaid_data() {
        QTest::addColumn<QString>("end");
        // The row name is also the value the test branches on. A name that none of its comparisons
        // knows ends in the last branch, the emboss one, so a new way to end needs a branch of its
        // own.
        for (const char* end : {"finish", "Cancel", "Start Over", "rectangle tool", "emboss"})
            QTest::newRow(end) << QString(end);
    }
    void polygonLinesFollowThePointsBeingLaid() {
        QFETCH(QString, end);
        const QRgb grey = qRgb(128, 128, 128);
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(grey);
        f().Work.setPicture(picture);
        const PolygonLines* lines = tools().polygonLines();
        // The picture control as painted, lines included (the markers lie above it).
        const auto shown = [&] { return f().Image1->grab().toImage(); };
        // Takes a picture pixel and maps it to the view, so the same check holds at any zoom.
        // Anything that is not the grey of the filled picture counts as drawn.
        const auto ink = [&](const QImage& image, QPoint pixel) {
            return image.pixel(f().Image1->toView(pixel)) != grey;
        };
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        click(10, 10);
        QCOMPARE(lines->points(), QList<QPoint>({{10, 10}}));
        QVERIFY(lines->isVisible());
        click(60, 10);
        click(35, 50);
        QCOMPARE(lines->points(), QList<QPoint>({{10, 10}, {60, 10}, {35, 50}}));
        hover(135, 50);
        QCOMPARE(lines->pointer(), std::optional<QPoint>(QPoint(135, 50)));
        QImage image = shown();
        // Column 35 is the middle of the line from (10, 10) to (60, 10). The line is black with
        // white beside it, so both colours are looked for, one row apart.
        QCOMPARE(image.pixel(35, 10), qRgb(0, 0, 0));  // on the first line
        QCOMPARE(image.pixel(35, 9), qRgb(255, 255, 255));
        // The second line runs from (60, 10) to (35, 50), with its middle at (47.5, 30). A closing
        // line from (35, 50) back to (10, 10) would pass (22.5, 30), which is why (23, 30) must
        // stay grey.
        QVERIFY(ink(image, {48, 30}));   // on the second
        QVERIFY(!ink(image, {23, 30}));  // the polygon is not closed while it is laid
        int dark = 0;
        int light = 0;
        // The rubber line runs along row 50 from 35 to 135. The 90 columns from 40 to 129 keep
        // clear of both ends, and the limits ask for plenty of both colours without fixing where
        // the dashes fall.
        for (int x = 40; x < 130; ++x) {
            dark += image.pixel(x, 50) == qRgb(0, 0, 0);
            light += image.pixel(x, 50) == qRgb(255, 255, 255);
        }
        QVERIFY(dark > 30 && light > 20);  // the rubber line, dashed
        QVERIFY(!ink(image, {200, 150}));
        // The markers and the point list as specified.
        QCOMPARE(f().Shape4->geometry(), QRect(f().Image1->x() + 35 - 5, f().Image1->y() + 50 - 5, 6, 6));
        QVERIFY(f().Shape4->isVisible());
        // The rubber line ends where the pointer leaves the picture.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(f().Image1, &leave);
        QCOMPARE(lines->pointer(), std::nullopt);
        QVERIFY(!ink(shown(), {100, 50}));
        hover(35, 150);

        // Ten points, an eleventh withdraws the tenth with its line.
        for (int i = 4; i <= 10; ++i)
            click(100 + 20 * i, 120);
        // The loop lays points 4 to 10 at x = 180, 200 and so on up to 300, which together with
        // the first three makes the full ten.
        QCOMPARE(lines->points().size(), 10);
        click(400, 200);
        QCOMPARE(f().PolyPointCount, 9);
        QCOMPARE(lines->points().size(), 9);
        // The click that withdraws a point still moves the rubber line's end to where it was made.
        QCOMPARE(lines->pointer(), std::optional<QPoint>(QPoint(400, 200)));
        hover(400, 200);
        // Points 8, 9 and 10 were at x = 260, 280 and 300 on row 120, so 290 lies on the withdrawn
        // line and 270 on the one that stays. The rubber line now leaves point 9 downwards towards
        // (400, 200) and is already below row 120 at x = 290.
        QVERIFY(!ink(shown(), {290, 120}));  // between points 9 and 10
        QVERIFY(ink(shown(), {270, 120}));   // between points 8 and 9
        click(300, 120);
        QCOMPARE(lines->points().size(), 10);

        f().Image1->setZoom(200);
        image = shown();
        // At 200 % picture pixel (35, 10) covers view pixels 70 to 71 and 20 to 21, so its middle
        // is at (71, 21). The same pixel is read again after the polygon has ended, when it must
        // be grey.
        QCOMPARE(image.pixel(71, 21), qRgb(0, 0, 0));  // the first line, through the pixels' middles
        QVERIFY(image.pixel(200, 200) == grey);

        if (end == "finish") {
            QTest::mouseClick(f().butfin, Qt::LeftButton);
            QCOMPARE(link().Edit3->text(),
                     QString("10,10,60,10,35,50,180,120,200,120,220,120,240,120,260,120,280,120,300,120"));
            QVERIFY(f().Shape4->isVisible());  // the markers stay until the area is written
        } else if (end == "Cancel") {
            QTest::mouseClick(f().butcancel, Qt::LeftButton);
        } else if (end == "Start Over") {
            QTest::mouseClick(f().butstart, Qt::LeftButton);
        } else if (end == "rectangle tool") {
            QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        } else {
            QTest::mouseClick(f().Label4, Qt::LeftButton);
            QTest::mouseClick(f().PageInfo->SpeedButton13, Qt::LeftButton);
        }
        QVERIFY(lines->isHidden());
        QVERIFY(lines->points().isEmpty());
        image = shown();
        QVERIFY(image.pixel(71, 21) == grey);
        // Moving the pointer over the picture must not bring the lines back once the polygon has
        // ended.
        hover(100, 100);
        QVERIFY(lines->isHidden());

        // A polygon laid after it draws its own lines from its first point.
        f().Image1->setZoom(100);
        // The emboss row stops here. After a finish the link window is still open and is cancelled
        // before the tool is chosen again.
        if (end != "emboss") {
            if (end == "finish")
                QTest::mouseClick(link().Button3, Qt::LeftButton);  // the link window's "Cancel"
            QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
            click(50, 50);
            click(70, 50);
            QCOMPARE(lines->points(), QList<QPoint>({{50, 50}, {70, 50}}));
            QVERIFY(lines->isVisible());
        }
    }

    void polygonPointsDoNotDependOnScrolling() {
        const QList<QPoint> points{{150, 80}, {300, 90}, {250, 200}};
        const QString unscrolled = layPolygon(points);
        QCOMPARE(unscrolled, QString("150,80,300,90,250,200"));
        const QRect firstMarker = f().Shape2->geometry();

        scrollTo(100, 60);
        QCOMPARE(layPolygon(points), unscrolled);
        // The marker's geometry is given in the same coordinates as the picture control's, so it
        // stays equal while the view scrolls under it.
        QCOMPARE(f().Shape2->geometry(), firstMarker);

        // Scrolled between the clicks.
        scrollTo(0, 0);
        // The steps of layPolygon are written out here because the scrolling has to happen between
        // its clicks.
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        click(150, 80);
        scrollTo(120, 40);
        click(300, 90);
        scrollTo(30, 90);
        click(250, 200);
        QTest::mouseClick(f().butfin, Qt::LeftButton);
        QCOMPARE(link().Edit3->text(), unscrolled);
        QCOMPARE(f().Shape2->geometry(), firstMarker);
    }

    void rectangleOnAScrolledView() {
        scrollTo(100, 60);
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        press(200, 110);
        drag(280, 150);
        release(280, 150);
        // View positions are picture positions less the scroll; the area is not.
        QCOMPARE(tools().viewLeft(f().Shape1), 200 + 13 - 100);
        // Same drag length and same place in the view as in rectangleExample, so the offset is
        // again (220, 130), while the area keeps its picture position, 200 and 111.
        QCOMPARE(linkOffset(), QPoint(280 - 100 + 40, 150 - 60 + 40));
        QCOMPARE(spins(), (QList<int>{200, 111, 78, 38}));
        QCOMPARE(f().Shape1->geometry().topLeft(), f().Image1->pos() + QPoint(200, 110));
    }

    void eleventhAndTwelfthClicks() {
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i)
            click(20 * i, 30);
        QCOMPARE(f().PolyPointCount, 10);
        QVERIFY(f().Shape11->isVisible());
        QCOMPARE(f().LastPointX, 200 + 81);

        click(300, 100);
        // An eleventh click lays no point but takes the tenth away, and its marker, Shape11, with
        // it. The last point's position is left as it was, at 200 + 81.
        QCOMPARE(f().PolyPointCount, 9);
        QVERIFY(f().Shape11->isHidden());
        QVERIFY(f().Shape10->isVisible());
        QCOMPARE(f().Label13->text(), QString("Lay your last point to complete the polygon"));
        QCOMPARE(f().LastPointX, 200 + 81);

        // With nine points left, this click is an ordinary tenth point again, so marker and last
        // point move to (310, 120).
        click(310, 120);
        QCOMPARE(f().PolyPointCount, 10);
        QVERIFY(f().Shape11->isVisible());
        QCOMPARE(f().Shape11->geometry().topLeft(), f().Image1->pos() + QPoint(305, 115));
        QCOMPARE(f().LastPointX, 310 + 81);

        QTest::mouseClick(f().butfin, Qt::LeftButton);
        const QStringList numbers = link().Edit3->text().split(',');
        QCOMPARE(numbers.size(), 20);
        // Two numbers a point, so index 16 is where the ninth point begins: (180, 30) is kept from
        // the first round and (310, 120) has replaced (200, 30).
        QCOMPARE(numbers.mid(16), (QStringList{"180", "30", "310", "120"}));
    }

    void finishingWithFewerThanThreePoints() {
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        click(10, 10);
        click(60, 10);
        QTest::mouseClick(f().butfin, Qt::LeftButton);
        QCOMPARE(f().Label13->text(), QString("Minimum of three points required for polygon link area"));
        // The refusal must not lose the two points, as the third click below builds on them.
        QCOMPARE(f().PolyPointCount, 2);
        QVERIFY(f().butfin->isVisible());
        QVERIFY(!link().isVisible());
        QVERIFY(link().Edit3->text().isEmpty());
        // The polygon stays open: a third point finishes it.
        click(35, 50);
        QTest::mouseClick(f().butfin, Qt::LeftButton);
        QCOMPARE(link().Edit3->text(), QString("10,10,60,10,35,50"));
    }

    void startOverAndCancel() {
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        click(10, 10);
        click(60, 10);
        // Choosing the rectangle keeps the polygon bar but for the finish button.
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        QVERIFY(f().butfin->isHidden());
        QVERIFY(f().butstart->isVisible());
        QVERIFY(!f().SpeedButton3->isChecked());
        // The rectangle tool is chosen at this moment, so starting over has to bring back the
        // polygon tool, mode 3, as well as clear the points.
        QTest::mouseClick(f().butstart, Qt::LeftButton);
        QCOMPARE(f().ToolMode, 3);
        QCOMPARE(f().PolyPointCount, 0);
        QVERIFY(f().Shape2->isHidden());
        QVERIFY(f().Shape3->isHidden());
        click(10, 10);
        QTest::mouseClick(f().butcancel, Qt::LeftButton);
        QCOMPARE(f().ToolMode, 0);
        QCOMPARE(f().PolyPointCount, 0);
        QVERIFY(f().Shape2->isHidden());
        QVERIFY(f().butstart->isHidden());
        QVERIFY(f().butcancel->isHidden());
    }

    void toolButtonsFormAGroupThatMayBeAllUp() {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        QVERIFY(f().SpeedButton2->isChecked());
        QTest::mouseClick(f().SpeedButton1, Qt::LeftButton);
        QVERIFY(f().SpeedButton1->isChecked());
        QVERIFY(!f().SpeedButton2->isChecked());
        // Clicking the down button releases it, yet chooses its tool.
        f().ToolMode = 0;
        QTest::mouseClick(f().SpeedButton1, Qt::LeftButton);
        QVERIFY(!f().SpeedButton1->isChecked());
        // ToolMode was set to 0 by hand, so the 2 can only come from this last click.
        QCOMPARE(f().ToolMode, 2);
    }

    void releaseWithoutATool() {
        // The save button, CaptureMode and the box get values the release must change or pick up;
        // otherwise the checks below could pass without it having done anything.
        f().bwebsave->setEnabled(true);
        link().CaptureMode = 1;
        f().Shape1->resizeBox(33, 10);
        press(50, 50);
        release(50, 50);
        QCOMPARE(f().Label13->text(), QString("Choose a shape tool on the left to outline a link area"));
        QVERIFY(f().Label18->isVisible());
        QVERIFY(!f().bwebsave->isEnabled());
        QCOMPARE(link().CaptureMode, 0);
        // The release takes the width from the box as it stands, here the 33 set above, even with
        // no tool chosen.
        QCOMPARE(f().OutlineWidth, 33);
        QCOMPARE(f().PageChanged, 1);
        QVERIFY(f().Timer3->isActive());
        QVERIFY(!link().isVisible());
        QVERIFY(f().Shape1->isHidden());
        // With a tool in use the position would have become 50 + 81 = 131.
        QCOMPARE(f().LastPointX, 1);
    }

    void pressAndReleaseOnOnePixel() {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        click(70, 40);
        // OutlineWidth holds the 2 the box got at the press, while the area handed over is worked
        // out from the distance: 70 - 70 - 2 = -2. The box then takes that negative size. The
        // circle below stays at 2 throughout.
        QCOMPARE(f().OutlineWidth, 2);
        QCOMPARE(spins(), (QList<int>{70, 41, -2, -2}));
        QCOMPARE(f().SpinEdit3->value(), -2);
        QCOMPARE(f().Shape1->boxWidth(), -2);

        QTest::mouseClick(f().SpeedButton1, Qt::LeftButton);
        click(70, 40);
        QCOMPARE(f().OutlineWidth, 2);
        QCOMPARE(f().Shape1->boxWidth(), 2);
        QCOMPARE(f().Shape1->boxHeight(), 2);
    }

    void leftwardDragKeepsNegativeSize() {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        press(200, 100);
        drag(150, 60);
        release(150, 60);
        // Left and top stay at the pressed point and the size carries the direction: 150 - 200 - 2
        // = -52 and 60 - 100 - 2 = -42.
        QCOMPARE(spins(), (QList<int>{200, 101, -52, -42}));
        // Drawn between its corners all the same.
        QVERIFY(f().Shape1->width() > 0);
    }

    void moveOffThePictureEndsTheDrag() {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        press(100, 50);
        drag(150, 70);
        // The pointer reaches another control with no release, which must end the drag. The later
        // move back over the picture then leaves the width at 150 - 100 - 2 = 48.
        QTest::mouseMove(f().Panel1, QPoint(486, 262));
        QCOMPARE(f().Dragging, 0);
        drag(250, 150);
        QCOMPARE(f().Shape1->boxWidth(), 48);
        press(100, 50);
        // The same again, this time leaving onto the main window itself instead of the panel.
        QTest::mouseMove(&f(), QPoint(540, 600));
        QCOMPARE(f().Dragging, 0);
    }

    void placementModesSizeTheEmbossRectangleToTheText() {
        f().Edit7->setText("Copyright (c) 2026 Somebody");
        f().Edit8->setText("me@example.org");
        QSize sizes[2];
        for (int mode : {4, 5}) {
            f().ToolMode = quint8(mode);
            press(100, 50);
            const QString text = mode == 4 ? f().Edit7->text() : f().Edit8->text();
            // Font metrics depend on the resolution of the device painted on, so they are taken
            // for the picture and not for the screen.
            const QFontMetrics metrics(f().Image1->font(), &f().Image1->picture());
            sizes[mode - 4] = QSize(f().Shape12->boxWidth(), f().Shape12->boxHeight());
            QCOMPARE(sizes[mode - 4], QSize(metrics.horizontalAdvance(text), metrics.height()));
            drag(180, 90);
            // Shape12 follows the pointer itself, without the 13 that Shape1 has in the view,
            // while Shape1 is sized by the same drag as a rectangle would be.
            QCOMPARE(tools().viewLeft(f().Shape12), 180);
            QCOMPARE(tools().viewTop(f().Shape12), 90);
            QCOMPARE(f().Shape1->boxWidth(), 78);
            release(180, 90);
            // The release places the window and transfers as for a rectangle; the
            // emboss rectangle ends at the transferred Left and Top.
            QCOMPARE(linkOffset(), QPoint(220, 130));
            QCOMPARE(spins(), (QList<int>{100, 51, 78, 38}));
            QCOMPARE(f().Shape12->boxLeft(), 100);
            QCOMPARE(f().Shape12->boxTop(), 51);
            link().hide();
        }
        // The first text is the longer one, so equal widths would mean that both modes had
        // measured the same text.
        QVERIFY(sizes[0].width() > sizes[1].width());
    }
};

ZENDOLYN_QTEST_MAIN(OutlineToolsTest)
#include "OutlineToolsTest.moc"
