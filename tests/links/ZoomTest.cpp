/*
 * Drives the main window with simulated mouse, wheel and key input and checks what the zoomed
 * picture view shows, reports and writes. Tests call start() first, which builds a new application
 * with a plain 440 by 220 picture; cleanup() destroys it afterwards. Gestures are given in picture
 * pixels and pass through at(), which turns them into view pixels at the current zoom, so the same
 * numbers serve at any zoom. Results are read back from the AREA lines in Memo1, from the zoom's
 * box and pointer line, or from grabbed pixels.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "app/AppWindows.h"
#include "app/Embossing.h"
#include "app/PageInfoPanel.h"
#include "app/ProjectCommands.h"
#include "app/ViewZoom.h"
#include "areas/AreaListModel.h"
#include "base/PictureView.h"
#include "links/AreaEditor.h"
#include "links/AreaShaper.h"
#include "links/AreasOverlay.h"
#include "links/LinkWindow.h"
#include "links/OverlayShape.h"
#include "links/TraceTool.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"

namespace {

// Rectangle, Circle, Polygon and Trace make a new area and then fill in the link window; Move,
// Handle and Nudge change an area that perform() first inserts into the page.
enum class Tool { Rectangle, Circle, Polygon, Move, Handle, Nudge, Trace };

// perform() depends on these coordinates: (60,60) lies inside the rectangle, for moving it, and
// (120,80) is its bottom-right corner, for resizing it.
const QByteArray kArea = R"(<AREA SHAPE="RECT" COORDS="40,40,120,80" HREF="a.html" TARGET="_self" >)";

}  // namespace

// Lets QTest store a Tool in a data column and fetch it again. The macro specializes a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Tool)

// Zooming the picture view: the zoom's controls, and every tool working in picture
// pixels whatever the zoom.
class ZoomTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    TForm1& f() { return app->form1(); }
    ViewZoom& zoom() { return *f().Zoom; }

    // May be called again within a test to begin afresh: assigning the new fixture destroys the
    // previous one, with its page, picture and zoom. References taken from f() or zoom() before
    // that must not be used afterwards.
    void start() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(qRgb(128, 128, 128));
        f().Work.setPicture(picture);
    }
    // The control's pixel that shows the picture pixel.
    QPoint at(QPoint pixel) {
        const QPoint view = f().Image1->toView(pixel);
        // QCOMPARE leaves its function with a plain return, which a function returning QPoint
        // can't do, hence the lambda. A mismatch fails the test, but at() still returns the point.
        // Below 100 % several picture pixels share one view pixel, so not all of them can come
        // back; the gestures run at 50 % use even coordinates, and the click at 25 % uses
        // multiples of 4.
        [&] { QCOMPARE(f().Image1->toPicture(view), pixel); }();
        return view;
    }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, at(from));
        // Multiplies before dividing, so the last step lands exactly on the end point. From
        // (100,50) to (180,90) the moves go to (120,60), (140,70), (160,80) and (180,90).
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(f().Image1, at(from + (to - from) * i / 4));
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, at(to));
    }
    // Completes the link window for the area just drawn. The address is the same for all tools, so
    // areas from two runs can differ only by their shape.
    void writeLink() {
        TForm2& link = app->form2();
        link.Edit1->setText("home.html");
        QTest::mouseClick(link.BitBtn6, Qt::LeftButton);
    }
    // Returns the lines' raw bytes, so comparing two lists compares coordinates, link and spelling
    // alike.
    QList<QByteArray> areaLines() {
        QList<QByteArray> out;
        for (const AreaEntry& e : findAreaLines(f().Memo1))
            out << e.line;
        return out;
    }
    // Carries out one complete gesture at whatever zoom is set. It expects a page without areas,
    // as start() leaves it, and ends with one area there.
    void perform(Tool tool) {
        switch (tool) {
            case Tool::Rectangle:
                QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
                drag({100, 50}, {180, 90});
                writeLink();
                break;
            case Tool::Circle:
                QTest::mouseClick(f().SpeedButton1, Qt::LeftButton);
                drag({200, 60}, {232, 84});
                writeLink();
                break;
            case Tool::Polygon:
                QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
                for (QPoint p : {QPoint(300, 20), QPoint(400, 22), QPoint(350, 100)})
                    QTest::mouseClick(f().Image1, Qt::LeftButton, {}, at(p));
                QTest::mouseClick(f().butfin, Qt::LeftButton);
                writeLink();
                break;
            case Tool::Trace: {
                // A dark five-sided patch on the grey picture, traced from a pixel inside.
                QImage picture = f().Work.picture();
                // The rectangle from (60,40) to (159,119) loses its bottom-right corner where x +
                // y reaches 250: the top row runs to x = 159, the bottom row only to x = 130. The
                // traced pixel (90,70) has the sum 160 and so lies inside.
                for (int y = 40; y < 120; ++y)
                    for (int x = 60; x < 160; ++x)
                        if (x + y < 250)
                            picture.setPixel(x, y, qRgb(30, 40, 50));
                // The painting went into a separate QImage, so it has to be handed back before the
                // trace can see it.
                f().Work.setPicture(picture);
                QTest::mouseClick(f().Trace->TraceButton, Qt::LeftButton);
                QTest::mouseClick(f().Image1, Qt::LeftButton, {}, at({90, 70}));
                writeLink();
                break;
            }
            case Tool::Move:
            case Tool::Handle:
            case Tool::Nudge: {
                const qsizetype marker = f().Memo1.indexOfContaining(areaMarker);
                f().Memo1.insert(marker + 1, kArea);
                QTest::mouseClick(f().Areas->Shaper->SelectButton, Qt::LeftButton);
                // The move shifts the area by (32,8) from a point inside it; the handle drag pulls
                // the corner by (16,16).
                if (tool == Tool::Move)
                    drag({60, 60}, {92, 68});
                else if (tool == Tool::Handle)
                    drag({120, 80}, {136, 96});
                else {
                    // The click selects the area, so that the arrow key has something to act on.
                    QTest::mouseClick(f().Image1, Qt::LeftButton, {}, at({60, 60}));
                    QTest::keyClick(f().Image1, Qt::Key_Right, Qt::ShiftModifier);
                }
                break;
            }
        }
    }
    // Takes a position in the viewport, not in the picture. Qt counts 120 units of angle for one
    // wheel notch; positive notches turn away from the user. The event is delivered before the
    // call returns, so the new zoom can be read at once.
    void wheel(QPoint pos, int notches) {
        QWidget* viewport = f().ScrollBox1->viewport();
        QWheelEvent e(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &e);
    }
    // Mapping from the viewport into Image1 takes the scroll position into account, since
    // scrolling moves Image1 inside the viewport.
    QPoint pictureUnder(QPoint viewportPos) {
        return f().Image1->toPicture(f().Image1->mapFrom(f().ScrollBox1->viewport(), viewportPos));
    }
    // Splits a combined value such as Qt::CTRL | Qt::Key_4 into the key and its modifiers, which
    // QTest takes separately.
    void key(int keys) {
        QTest::keyClick(&f(), Qt::Key(keys & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(keys & Qt::KeyboardModifierMask));
    }

private slots:
    // QTest calls this after each test function and each data row, also after a failed one, so no
    // window outlives its test.
    void cleanup() { app.reset(); }

    void theKeysAndTheBoxSetTheZoom() {
        start();
        const QRect frame = f().Panel1->geometry();
        QComboBox* box = zoom().ZoomBox;
        QCOMPARE(box->accessibleName(), QString("Zoom"));
        QCOMPARE(box->currentText(), QString("100%"));
        QCOMPARE(f().Image1->size(), QSize(1024, 742));  // unchanged until the user zooms
        // Qt triggers a window's shortcuts only while that window is active, so the keys have to
        // wait for it.
        f().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f()));
        const struct {
            int keys;
            int percent;
        } steps[] = {{Qt::CTRL | Qt::Key_Equal, 150}, {Qt::CTRL | Qt::Key_Plus, 200},
                     {Qt::CTRL | Qt::Key_Minus, 150}, {Qt::CTRL | Qt::Key_4, 400},
                     {Qt::CTRL | Qt::Key_2, 200},     {Qt::CTRL | Qt::Key_1, 100}};
        // The order matters, because zooming in and out starts from the zoom the previous step
        // left: 100, 150, 200, 150, then the direct jumps to 400, 200 and 100.
        for (const auto& s : steps) {
            key(s.keys);
            QCOMPARE(f().Image1->zoom(), s.percent);
            QCOMPARE(box->currentText(), QString("%1%").arg(s.percent));
        }
        QCOMPARE(f().Image1->size(), QSize(440, 220));  // the whole picture from now on
        key(Qt::CTRL | Qt::Key_0);
        const QSize room = f().ScrollBox1->viewport()->size() - QSize(13, 13);
        QVERIFY(f().Image1->width() <= room.width() && f().Image1->height() <= room.height());
        // The fitted picture must also be as large as possible: one percent more would overflow in
        // at least one direction. With room for 880 pixels, a width of 880 passes, as 888 is too
        // wide, while 870 would give only 878.
        QVERIFY(f().Image1->width() * 101 / 100 > room.width() ||
                f().Image1->height() * 101 / 100 > room.height());

        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "1200%");
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(f().Image1->zoom(), 1200);
        QCOMPARE(f().Image1->size(), QSize(5280, 2640));
        // Text that is no number must leave the zoom alone, and the box must go back to showing
        // the zoom in force.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "huge");
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(f().Image1->zoom(), 1200);
        QCOMPARE(box->currentText(), QString("1200%"));
        QCOMPARE(f().Panel1->geometry(), frame);
    }

    // Smooth below 100 %, sharp pixels above, and a one-pixel grid from 600 %.
    void showsThePixelsAsTheZoomAsks() {
        start();
        QImage stripes(440, 220, QImage::Format_RGB888);
        for (int x = 0; x < stripes.width(); ++x)
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        f().Work.setPicture(stripes);
        // Gives the grey value, 0 to 255, of one view pixel as painted at that zoom. Scrolling to
        // the origin keeps the sampled pixel in the visible part.
        const auto grey = [this](int percent, QPoint p) {
            zoom().zoomTo(percent);
            zoom().setScroll({0, 0});
            return qGray(f().Image1->grab(QRect(p, QSize(1, 1))).toImage().pixel(0, 0));
        };
        // At 50 % a view pixel covers one black and one white column, so smoothing gives a grey.
        // The wide bounds rule out a picked column without fixing the exact filter.
        const int mixed = grey(50, {20, 20});
        QVERIFY2(mixed > 40 && mixed < 215, qPrintable(QString::number(mixed)));
        // At 400 % picture column 0 fills view columns 0 to 3 and the white column 1 fills 4 to 7.
        // Smooth scaling would blend at column 4, so a pure 255 there shows sharp edges.
        QCOMPARE(grey(400, {2, 2}), 0);      // inside a black pixel
        QCOMPARE(grey(400, {4, 2}), 255);    // the first column of a white one
        QCOMPARE(grey(800, {10, 10}), 255);  // inside a white pixel
        // At 800 % picture column 1 begins at view column 8 and picture row 1 at view row 8; the
        // grid darkens white to 191 there.
        QCOMPARE(grey(800, {8, 10}), 191);   // its first column: the grid
        QCOMPARE(grey(800, {12, 8}), 191);   // its first row
    }

    void ctrlWheelKeepsThePointUnderThePointer() {
        start();
        QImage picture(2000, 1500, QImage::Format_RGB888);
        picture.fill(Qt::gray);
        f().Work.setPicture(picture);
        zoom().zoomTo(100);
        zoom().setScroll({500, 400});
        const QPoint pointer(200, 100);
        const QPoint before = pictureUnder(pointer);
        // All steps are compared with the point noted before the first, so small drifts that add
        // up are caught too. The turns must stay within the zoom's limits, since each has to
        // change the zoom.
        for (int notches : {1, 1, 2, 3, -1, -4, -3}) {
            const int percent = f().Image1->zoom();
            wheel(pointer, notches);
            QVERIFY(f().Image1->zoom() != percent);
            const QPoint now = pictureUnder(pointer);
            // Within a pixel of the view (the scroll position is whole pixels).
            const int slack = 1 + (100 + f().Image1->zoom() - 1) / f().Image1->zoom();
            // The slack is one picture pixel plus those a view pixel covers, rounded up: 2 at 100
            // % and above, 3 at 50 %.
            QVERIFY2(std::abs(now.x() - before.x()) <= slack && std::abs(now.y() - before.y()) <= slack,
                     qPrintable(QString("%1,%2 at %3%").arg(now.x()).arg(now.y()).arg(f().Image1->zoom())));
        }
    }

    void theSameGestureGivesTheSameAreaAtAnyZoom_data() {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<int>("percent");
        const std::pair<const char*, Tool> tools[] = {
            {"rectangle", Tool::Rectangle}, {"circle", Tool::Circle}, {"polygon", Tool::Polygon},
            {"move", Tool::Move},           {"handle", Tool::Handle}, {"nudge", Tool::Nudge},
            {"trace", Tool::Trace}};
        for (const auto& [name, tool] : tools)
            for (int percent : {50, 150, 400, 1600})
                QTest::addRow("%s at %d%%", name, percent) << tool << percent;
    }

    void theSameGestureGivesTheSameAreaAtAnyZoom() {
        QFETCH(Tool, tool);
        QFETCH(int, percent);
        start();
        perform(tool);
        const QList<QByteArray> atFull = areaLines();
        // Without this, two empty lists would compare equal and a gesture that did nothing would
        // pass.
        QCOMPARE(atFull.size(), 1);
        // A fresh application, so that the area from the first run is not in the page being
        // compared.
        start();
        zoom().zoomTo(percent);
        perform(tool);
        QCOMPARE(areaLines(), atFull);
    }

    // The pointer line tells the picture pixel under the pointer, and while an
    // outline is drawn where it starts and its size.
    void thePointerLineShowsPicturePixelsAndTheOutline() {
        start();
        zoom().zoomTo(400);
        QLabel* line = zoom().PointerLine;
        QVERIFY(!line->accessibleName().isEmpty());
        const QPoint over = at({37, 21});
        QMouseEvent move(QEvent::MouseMove, over, f().Image1->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(f().Image1, &move);
        QCOMPARE(line->text(), QString("37, 21"));
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        // The button stays down while the line is read, because the outline's size is only there
        // during the drawing.
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, at({100, 50}));
        QTest::mouseMove(f().Image1, at({140, 70}));
        QCOMPARE(line->text(), QString("140, 70    100, 50  %1 \u00d7 %2")
                                   .arg(f().Shape1->boxWidth())
                                   .arg(f().Shape1->boxHeight()));
        // The comparison above takes its numbers from the shape itself; this fixed value shows
        // that they are not view pixels, in which the 40-pixel drag is 160 long.
        QCOMPARE(f().Shape1->boxWidth(), 38);  // the outline tools' own measure, in picture pixels
        // The link window has to be closed before the next tool is tried.
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, at({140, 70}));
        QTest::mouseClick(app->form2().Button3, Qt::LeftButton);  // "Cancel"

        QTest::mouseClick(f().SpeedButton1, Qt::LeftButton);
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, at({100, 50}));
        QTest::mouseMove(f().Image1, at({120, 60}));
        QVERIFY2(line->text().endsWith(QString("radius %1").arg(f().Shape1->boxWidth() / 2)),
                 qPrintable(line->text()));
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, at({120, 60}));
    }

    // The emboss text is placed on the pressed picture pixel, as at 100 %.
    void placesTheEmbossTextInPicturePixels() {
        start();
        zoom().zoomTo(400);
        QTest::mouseClick(f().Label4, Qt::LeftButton);
        // Processes events until the timer started by the label has stopped; only then is the
        // panel's button clicked.
        QTRY_VERIFY(!f().Timer2->isActive());
        QTest::mouseClick(f().PageInfo->SpeedButton13, Qt::LeftButton);
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, at({100, 50}));
        QTest::mouseMove(f().Image1, at({150, 80}));
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, at({150, 80}));
        // The anchor follows the press, not the release at (150,80), and lies one picture pixel
        // below the pressed one.
        QCOMPARE(f().Emboss->anchor(false), QPoint(100, 51));
    }

    void theViewIsKeptPerProjectInTheSettings() {
        start();
        QTemporaryDir dir;
        QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
        f().rememberSizeIn(&settings);
        ProjectCommands& projects = *f().Projects;
        // The signal is emitted directly, so the project files need not exist; their paths alone
        // tell the views apart.
        emit projects.projectFileChanged(dir.filePath("a.zdlp"));
        QVERIFY(!f().Image1->zoomed());  // nothing kept: nothing changes
        zoom().zoomTo(400);
        // At 400 % the picture is 1760 by 880, large enough to be scrolled this far.
        zoom().setScroll({300, 200});
        // Leaving the first project must keep its view, and a project with nothing kept must not
        // inherit it.
        emit projects.projectFileChanged(dir.filePath("b.zdlp"));
        QCOMPARE(f().Image1->zoom(), 100);
        QCOMPARE(zoom().scroll(), QPoint(0, 0));
        emit projects.projectFileChanged(dir.filePath("a.zdlp"));
        QCOMPARE(f().Image1->zoom(), 400);
        QCOMPARE(zoom().scroll(), QPoint(300, 200));
        QCOMPARE(zoom().ZoomBox->currentText(), QString("400%"));
    }

    // Handles keep their size on screen: at any zoom a press 5 screen pixels off a
    // corner takes the corner, and a tiny area keeps its inside free for moving.
    void handlesAreTakenAtAConstantScreenDistance() {
        for (int percent : {25, 100, 800}) {
            start();
            // The tiny area goes below the large one, which makes it number 1 in the list, counted
            // from 0.
            const qsizetype marker = f().Memo1.indexOfContaining(areaMarker);
            f().Memo1.insert(marker + 1, R"(<AREA SHAPE="RECT" COORDS="40,40,240,200" HREF="a.html" >)");
            f().Memo1.insert(marker + 2, R"(<AREA SHAPE="RECT" COORDS="300,100,303,103" HREF="t.html" >)");
            zoom().zoomTo(percent);
            AreaShaper& shaper = *f().Areas->Shaper;
            QTest::mouseClick(shaper.SelectButton, Qt::LeftButton);
            QTest::mouseClick(f().Image1, Qt::LeftButton, {}, at({60, 60}));
            const QPoint corner = f().Image1->toView({240, 200});
            // Handle 4 is the bottom-right corner, and -1 means no handle. Five view pixels are 20
            // picture pixels at 25 % but less than one at 800 %, so a distance measured in picture
            // pixels would fail here.
            QCOMPARE(shaper.handleAt(corner + QPoint(5, 5)), 4);
            QCOMPARE(shaper.handleAt(corner + QPoint(8, 0)), -1);

            // At 25 % the three-pixel area is less than one view pixel wide and has no inside to
            // press.
            if (percent < 100)
                continue;
            // The tiny area is selected at its middle, and its handles lie outside it.
            const QPoint middle = f().Image1->toView({301, 101}) + QPoint(percent / 200, percent / 200);
            // The added offset is half a picture pixel in view pixels: 4 at 800 %, and 0 at 100 %
            // through integer division.
            QTest::mouseClick(f().Image1, Qt::LeftButton, {}, middle);
            QCOMPARE(f().Areas->selected(), 1);
            QCOMPARE(shaper.handleAt(middle), -1);
        }
    }
};

ZENDOLYN_QTEST_MAIN(ZoomTest)
#include "ZoomTest.moc"
