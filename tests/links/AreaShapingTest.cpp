#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include <random>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "areas/AreaListModel.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "links/AreaEditor.h"
#include "links/AreaShaper.h"
#include "links/AreasOverlay.h"
#include "links/AreasWindow.h"
#include "links/LinkWindow.h"
#include "links/OverlayShape.h"
#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"

namespace {

// The area lines are compared byte for byte, so their spacing, quotes and attribute order matter.
// The character references in the circle's HREF and the polygon's ALT, and the unquoted polygon
// COORDS, also show whether changing the numbers leaves the rest of a line as it was.
const QByteArray kRect =
    R"(<AREA SHAPE="RECT" ALT="Rect" COORDS="20,20,100,80" HREF="r.html" TARGET="_self" >)";
const QByteArray kCircle =
    R"(<AREA SHAPE="CIRCLE" COORDS="200,60,30" HREF="c.html?a=1&amp;b=2" TARGET="_self" >)";
const QByteArray kPoly =
    R"(<AREA SHAPE="POLY" ALT="caf&#233;" COORDS=300,20,400,20,380,100,320,100 HREF="p.html" TARGET="_self" >)";
// Lies wholly inside the rectangle, which comes before it.
const QByteArray kInner = R"(<AREA SHAPE="RECT" COORDS="30,30,60,60" HREF="i.html" TARGET="_self" >)";
// What drawing from 100,50 to 180,90 writes. Moving it by 20,10 gives 120,61,198,99, and pulling
// the corner at 198,99 to 220,120 gives the numbers of kShaped.
const QByteArray kDrawn =
    R"(<AREA SHAPE="RECT" ALT="Home" COORDS="100,51,178,89" HREF="home.html" TARGET="_self" >)";
const QByteArray kShaped =
    R"(<AREA SHAPE="RECT" ALT="Home" COORDS="120,61,220,120" HREF="home.html" TARGET="_self" >)";
// Pasted as HTML reads it: the reference decoded, the apostrophe written as it is.
const QByteArray kPasted =
    R"(<AREA SHAPE="RECT" ALT="It's" COORDS="5,5,15,15" HREF="x.html" TARGET="_self" >)";
// Three corners, the fewest a polygon can have, so deleting one must be refused.
const QByteArray kTriangle =
    R"(<AREA SHAPE="POLY" COORDS=300,20,400,20,350,100 HREF="t.html" TARGET="_self" >)";
// Two numbers where a rectangle takes four. The line still counts as a row in the list, but it has
// no shape to pick, move or copy.
const QByteArray kUnreadable = R"(<AREA SHAPE="RECT" COORDS="1,2" HREF="bad.html" >)";

// Works on a copy, as replace() changes the array in place. Text that does not occur leaves the
// line as it was without any error, so from must match the line's spelling exactly.
QByteArray withCoords(const QByteArray& line, const QByteArray& from, const QByteArray& to) {
    QByteArray out = line;
    return out.replace(from, to);
}

// Names the user action of a data row. A new value needs both a case in perform() and a row with
// the expected lines in the _data function.
enum class Gesture {
    MoveRect,
    RectCorner,
    RectEdge,
    CircleRadius,
    PolyPoint,
    InsertPoint,
    DeletePoint,
    Nudge,
    ShiftNudge,
    BringToFront,
    SendToBack,
    Duplicate,
    Paste,
    Cut,
    EditCoordinates,
};

}  // namespace

// Lets a Gesture travel in a QVariant, which is how QTest::addColumn and QFETCH pass it. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Gesture)

// The select tool and the changes of the areas' shapes, order and copies, driven
// through the running program with real mouse and key events.
class AreaShapingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // These accessors reach through app, which is filled only between init() and cleanup(); a
    // reference taken from them must not outlive the test function.
    TForm1& f() { return app->form1(); }
    AreaEditor& areas() { return *f().Areas; }
    AreaShaper& shaper() { return *areas().Shaper; }
    AreaListModel& list() { return areas().model(); }
    QByteArray bytes() { return f().Memo1.toBytes(); }

    // The page's area lines, in order, below the marker.
    QList<QByteArray> areaLines() {
        QList<QByteArray> out;
        for (const AreaEntry& e : findAreaLines(f().Memo1))
            out << e.line;
        return out;
    }
    // The start-up page with the given area lines below its marker.
    QByteArray pageWith(const QList<QByteArray>& lines) {
        PageDocument doc;
        for (const QByteArray& l : f().Memo1.lines())
            doc.append(l);
        // Removing a line shifts the indexes of those after it, so the area lines are searched
        // again on each pass and the first one is taken. The marker is looked up only after that,
        // for the same reason.
        for (qsizetype n = findAreaLines(doc).size(); n > 0; --n)
            doc.remove(findAreaLines(doc).first().lineIndex);
        const qsizetype marker = doc.indexOfContaining(areaMarker);
        for (qsizetype i = 0; i < lines.size(); ++i)
            doc.insert(marker + 1 + i, lines[i]);
        return doc.toBytes();
    }
    // Writes straight into the memo and adds to the areas already there instead of replacing them.
    // Line i lands at marker + 1 + i, so the order of the list is the order in the page and the
    // row numbers used by the tests.
    void setAreas(const QList<QByteArray>& lines) {
        const qsizetype marker = f().Memo1.indexOfContaining(areaMarker);
        for (qsizetype i = 0; i < lines.size(); ++i)
            f().Memo1.insert(marker + 1 + i, lines[i]);
    }
    // The even grey lets a test recognise an outline as any pixel that is not 128,128,128. The
    // default 440 by 220 is the size that the clamped coordinates and the Chromium comparison rely
    // on.
    void setPicture(int w = 440, int h = 220) {
        QImage picture(w, h, QImage::Format_RGB888);
        picture.fill(qRgb(128, 128, 128));
        f().Work.setPicture(picture);
    }
    void click(QPoint p) { QTest::mouseClick(f().Image1, Qt::LeftButton, {}, p); }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, from);
        // Moves in quarters, so that the tool sees a drag under way and not one jump. Multiplying
        // before dividing makes the last step, i = 4, land exactly on the end point.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(f().Image1, from + (to - from) * i / 4);
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, to);
    }
    // Shortcuts depend on which window is active, so the window is activated and waited for first.
    // A failed QVERIFY here returns only from this helper, and the calling test goes on.
    void shortcut(QWidget* window, int key) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // key holds a key code and its modifiers in one number; the mask splits them, so Qt::CTRL
        // | Qt::Key_D becomes Key_D with the control modifier.
        QTest::keyClick(window, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    }
    AreasWindow& openList() {
        areas().openList();
        AreasWindow* w = areas().window();
        // On failure QVERIFY executes a plain return, which a function returning a reference
        // cannot contain, hence the lambda. The failure is recorded, but openList() still returns
        // the window.
        [w] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
        return *w;
    }
    void editCell(AreasWindow& w, int row, int column, const QString& text) {
        w.Table->setCurrentIndex(list().index(row, column));
        QTest::keyClick(w.Table, Qt::Key_F2);
        // The table creates its editor as a child of the viewport when F2 is pressed. findChild()
        // would also find an editor left from an earlier edit, which is why this function clears
        // deferred deletions before it ends.
        auto* editor = w.Table->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the text on the next turn of the event loop and
        // deletes the editor later.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // RGB32 gives opaque pixel values, so pixel() can be compared directly with qRgb() and
    // QColor::rgb().
    QImage shot() { return f().Image1->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The points assume the start areas kRect, kCircle and kPoly, in that order, and the select
    // tool already chosen. Most cases click inside an area first, since the handles and keys act
    // on the selected one.
    void perform(Gesture g) {
        switch (g) {
            case Gesture::MoveRect:
                drag({50, 50}, {60, 45});
                break;
            case Gesture::RectCorner:
                click({50, 50});
                drag({100, 80}, {120, 100});
                break;
            case Gesture::RectEdge:
                click({50, 50});
                drag({60, 20}, {60, 10});
                break;
            case Gesture::CircleRadius:
                click({200, 60});
                // The new radius is the distance from the centre 200,60 to the release point
                // 240,62: the root of 1604, about 40.05, written as 40.
                drag({230, 60}, {240, 62});
                break;
            case Gesture::PolyPoint:
                click({350, 50});
                drag({400, 20}, {410, 30});
                break;
            case Gesture::InsertPoint:
                click({350, 50});
                // The point 350,20 lies on the top edge between the corners 300,20 and 400,20, so
                // the new corner goes between those two in COORDS.
                QTest::mouseDClick(f().Image1, Qt::LeftButton, {}, {350, 20});
                break;
            case Gesture::DeletePoint:
                click({350, 50});
                click({320, 100});  // selects the corner
                // Corners count from 0, so 320,100, the fourth pair of kPoly, is 3. Without a
                // selected corner, Delete would not be aimed at this point.
                QCOMPARE(shaper().selectedPoint(), 3);
                QTest::keyClick(f().Image1, Qt::Key_Delete);
                break;
            case Gesture::Nudge:
                click({50, 50});
                QTest::keyClick(f().Image1, Qt::Key_Right);
                break;
            case Gesture::ShiftNudge:
                click({50, 50});
                QTest::keyClick(f().Image1, Qt::Key_Down, Qt::ShiftModifier);
                break;
            case Gesture::BringToFront:
                click({350, 50});
                areas().BringToFrontAction->trigger();
                break;
            case Gesture::SendToBack:
                click({50, 50});
                areas().SendToBackAction->trigger();
                break;
            case Gesture::Duplicate:
                click({200, 60});
                shortcut(&f(), Qt::CTRL | Qt::Key_D);
                break;
            case Gesture::Paste:
                // The tag is in lower case, wrapped in a map, with spaces in its coords and single
                // quotes around its alt. The expected kPasted shows it rewritten in the program's
                // own form.
                QGuiApplication::clipboard()->setText(
                    "<map>\n<area shape=\"rect\" coords=\"5, 5, 15, 15\" href=\"x.html\" "
                    "alt='It&apos;s'>\n</map>");
                shortcut(&f(), Qt::CTRL | Qt::Key_V);
                break;
            case Gesture::Cut:
                click({200, 60});
                shortcut(&f(), Qt::CTRL | Qt::Key_X);
                QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(kCircle + "\n"));
                break;
            case Gesture::EditCoordinates: {
                AreasWindow& w = openList();
                editCell(w, 0, AreaListModel::CoordsColumn, "1,2,30,40");
                break;
            }
        }
    }

    // The picture takes the keyboard from Tab or Shift+Tab (the list's window is the
    // active one, so the focus event is sent as the main window would send it).
    void arriveByTab(Qt::FocusReason reason) {
        f().Image1->setFocus(reason);
        QFocusEvent in(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(f().Image1, &in);
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so a gesture row
    // starts with a new window, an empty clipboard of areas in the page and the grey picture.
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
        setPicture();
    }

    void cleanup() { app.reset(); }

    void theToolSitsBelowThePolygonToolAndIsChosenByVAndEscape() {
        QToolButton* select = shaper().SelectButton;
        QCOMPARE(select->geometry(), QRect(0, 128, 30, 29));
        QCOMPARE(select->accessibleName(), QString("Select and shape areas"));
        QVERIFY(select->toolTip().startsWith("Select and shape areas"));
        QCOMPARE(f().SpeedButton3->geometry(), QRect(0, 96, 30, 29));
        QCOMPARE(f().SpeedButton12->geometry(), QRect(0, 192, 33, 33));
        QVERIFY(!select->isChecked());  // unused, the window starts as before

        shortcut(&f(), Qt::Key_V);
        QVERIFY(select->isChecked());
        QVERIFY(shaper().isActive());
        // The select tool keeps its own active state and leaves ToolMode at 0; the rectangle tool
        // below sets it to 1.
        QCOMPARE(f().ToolMode, 0);

        // The drawing tools work as before once chosen; Escape returns.
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        QVERIFY(!select->isChecked());
        QCOMPARE(f().ToolMode, 1);
        shortcut(&f(), Qt::Key_Escape);
        QVERIFY(select->isChecked());

        // Not while an outline waits in the link window for "Write HTML".
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        // Finishing an outline opens the link window. Until that is cancelled, Escape must leave
        // the drawing tool chosen, or the pending outline would lose its tool.
        drag({10, 10}, {60, 40});
        QVERIFY(app->form2().isVisible());
        shortcut(&f(), Qt::Key_Escape);
        QVERIFY(!select->isChecked());
        QCOMPARE(f().ToolMode, 1);
        QTest::mouseClick(app->form2().Button3, Qt::LeftButton);  // "Cancel"
        shortcut(&f(), Qt::Key_Escape);
        QVERIFY(select->isChecked());

        // Not while a polygon is being laid.
        QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        click({10, 10});
        shortcut(&f(), Qt::Key_Escape);
        QVERIFY(!select->isChecked());
        QCOMPARE(f().PolyPointCount, 1);
        // Unlike Escape, a click on the button does leave the polygon tool. It drops the corner
        // already laid and hides butfin, so no half-made polygon stays behind.
        QTest::mouseClick(select, Qt::LeftButton);
        QVERIFY(shaper().isActive());
        QCOMPARE(f().PolyPointCount, 0);
        QVERIFY(f().butfin->isHidden());
    }

    // A click on the chosen tool's button keeps it chosen, as the shape tools' do.
    void aClickOnTheChosenSelectButtonKeepsItChosen() {
        setAreas({kRect});
        QToolButton* select = shaper().SelectButton;
        QTest::mouseClick(select, Qt::LeftButton);
        QTest::mouseClick(select, Qt::LeftButton);
        QVERIFY(select->isChecked());
        QVERIFY(shaper().isActive());
        click({50, 50});
        QCOMPARE(areas().selected(), 0);
    }

    // Escape in the Areas list closes the list and leaves the tools alone; in the main
    // window it returns to the select tool.
    void escapeBelongsToTheActiveWindow() {
        // Qt only prints a warning, and runs neither action, when two enabled shortcuts claim the
        // same key. Turning that warning into a failure catches an Escape that both windows claim.
        QTest::failOnWarning(QRegularExpression("Ambiguous shortcut"));
        setAreas({kRect});
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        AreasWindow& w = openList();
        shortcut(&w, Qt::Key_Escape);
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!shaper().SelectButton->isChecked());
        QCOMPARE(f().ToolMode, 1);
        shortcut(&f(), Qt::Key_Escape);
        QVERIFY(shaper().SelectButton->isChecked());
    }

    void aPressWithTheSelectToolNeverStartsAnOutline() {
        // No areas are set, so the drag starts on bare picture, the place where a drawing tool
        // would begin an outline.
        shaper().choose();
        const QByteArray before = bytes();
        drag({150, 150}, {200, 190});
        QVERIFY(f().Shape1->isHidden());
        QVERIFY(!app->form2().isVisible());
        QCOMPARE(f().Dragging, 0);
        QVERIFY(f().Label18->isHidden());
        QCOMPARE(bytes(), before);
    }

    // Overlapping areas: the first in the page wins, as in a browser; the list
    // follows the picture and the picture the list; Tab and Shift+Tab step through.
    void selectingFollowsThePageOrderAndTheList() {
        setAreas({kInner, kRect, kCircle, kUnreadable, kPoly});
        shaper().choose();
        click({40, 40});
        QCOMPARE(areas().selected(), 0);  // the inner one is first
        click({90, 70});
        QCOMPARE(areas().selected(), 1);
        click({430, 210});
        QCOMPARE(areas().selected(), -1);

        AreasWindow& w = openList();
        click({200, 60});
        QCOMPARE(w.currentRow(), 2);
        w.selectRow(4);
        QCOMPARE(areas().selected(), 4);
        QCOMPARE(areas().Overlay->selected(), 4);

        // Past the last area Tab goes on to the window's next control; come back by
        // Tab, the next Tab takes the first area, and Shift+Tab the last.
        f().Image1->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(f().Image1, Qt::Key_Tab);
        QCOMPARE(areas().selected(), 4);
        QVERIFY(f().focusWidget() != f().Image1);
        arriveByTab(Qt::TabFocusReason);
        QTest::keyClick(f().Image1, Qt::Key_Tab);
        QCOMPARE(areas().selected(), 0);
        QTest::keyClick(f().Image1, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(areas().selected(), 0);
        QVERIFY(f().focusWidget() != f().Image1);
        arriveByTab(Qt::BacktabFocusReason);
        QTest::keyClick(f().Image1, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(areas().selected(), 4);
        QTest::keyClick(f().Image1, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(areas().selected(), 2);  // over the unreadable line
        QCOMPARE(w.currentRow(), 2);

        // Closing the list keeps the picture's selection with the select tool.
        w.close();
        QCOMPARE(areas().selected(), 2);
    }

    void gesturesAreUndoneAndRedoneByteForByte_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QList<QByteArray>>("after");
        QTest::addColumn<int>("selected");  // the row selected afterwards
        const QList<QByteArray> start{kRect, kCircle, kPoly};
        // Copies the start list and swaps one line, so a row states just the line its gesture
        // changes and the others are still compared.
        auto replaced = [&](int i, const QByteArray& line) {
            QList<QByteArray> l = start;
            l[i] = line;
            return l;
        };
        // The drag from 50,50 to 60,45 shifts both corners by 10,-5: 20,20 becomes 30,15 and
        // 100,80 becomes 110,75.
        QTest::newRow("move") << Gesture::MoveRect
                              << replaced(0, withCoords(kRect, "20,20,100,80", "30,15,110,75")) << 0;
        QTest::newRow("rectangle corner")
            << Gesture::RectCorner << replaced(0, withCoords(kRect, "20,20,100,80", "20,20,120,100")) << 0;
        QTest::newRow("rectangle edge")
            << Gesture::RectEdge << replaced(0, withCoords(kRect, "20,20,100,80", "20,10,100,80")) << 0;
        QTest::newRow("circle radius")
            << Gesture::CircleRadius << replaced(1, withCoords(kCircle, "200,60,30", "200,60,40")) << 1;
        QTest::newRow("polygon corner")
            << Gesture::PolyPoint << replaced(2, withCoords(kPoly, "300,20,400,20,", "300,20,410,30,")) << 2;
        QTest::newRow("corner inserted")
            << Gesture::InsertPoint
            << replaced(2, withCoords(kPoly, "300,20,400,20,", "300,20,350,20,400,20,")) << 2;
        // The pattern takes in the blank after the unquoted COORDS, and the replacement puts it
        // back, so HREF stays separated from the numbers.
        QTest::newRow("corner deleted")
            << Gesture::DeletePoint << replaced(2, withCoords(kPoly, ",320,100 ", " ")) << 2;
        QTest::newRow("nudge") << Gesture::Nudge
                               << replaced(0, withCoords(kRect, "20,20,100,80", "21,20,101,80")) << 0;
        QTest::newRow("nudge by 10") << Gesture::ShiftNudge
                                     << replaced(0, withCoords(kRect, "20,20,100,80", "20,30,100,90")) << 0;
        // The first line in the page is the front one, so bringing to front moves the line to row
        // 0 and sending to back moves it to the last row, 2. The selection follows the line.
        QTest::newRow("bring to front")
            << Gesture::BringToFront << QList<QByteArray>{kPoly, kRect, kCircle} << 0;
        QTest::newRow("send to back") << Gesture::SendToBack << QList<QByteArray>{kCircle, kPoly, kRect} << 2;
        // The copy is shifted by 10,10 and placed directly before its original. It therefore takes
        // row 1 and lies in front, and it is the copy that ends up selected.
        QTest::newRow("duplicate") << Gesture::Duplicate
                                   << QList<QByteArray>{kRect, withCoords(kCircle, "200,60,30", "210,70,30"),
                                                        kCircle, kPoly}
                                   << 1;
        QTest::newRow("paste") << Gesture::Paste << QList<QByteArray>{kPasted, kRect, kCircle, kPoly} << 0;
        // The circle was row 1; after the cut that row holds the polygon, which becomes the
        // selected one.
        QTest::newRow("cut") << Gesture::Cut << QList<QByteArray>{kRect, kPoly} << 1;
        QTest::newRow("coordinates typed")
            << Gesture::EditCoordinates << replaced(0, withCoords(kRect, "20,20,100,80", "1,2,30,40")) << 0;
    }

    void gesturesAreUndoneAndRedoneByteForByte() {
        QFETCH(Gesture, gesture);
        QFETCH(QList<QByteArray>, after);
        QFETCH(int, selected);
        setAreas({kRect, kCircle, kPoly});
        // Cleared after the areas are set, so that the count below covers the gesture alone.
        areas().history().clear();
        const QByteArray start = bytes();
        shaper().choose();
        perform(gesture);
        QCOMPARE(areaLines(), after);
        const QByteArray changed = bytes();
        // pageWith() takes the other lines from the memo as it now stands and puts the areas
        // directly below the marker, so this also checks where the area lines lie, not just their
        // order.
        QCOMPARE(changed, pageWith(after));
        QCOMPARE(areas().history().count(), 1);  // one step
        areas().UndoAction->trigger();
        QCOMPARE(bytes(), start);
        // The selection is checked after this redo, so undoing and redoing must bring it back
        // along with the text.
        areas().RedoAction->trigger();
        QCOMPARE(bytes(), changed);
        // The area changed or added is the one selected.
        QCOMPARE(areas().selected(), selected);
    }

    // A click without a move, a drag that the picture's edge stops at once, and a
    // corner deleted from a triangle change nothing and leave no step behind.
    void gesturesThatChangeNothingLeaveNoStep() {
        // The rectangle touches the left and top edges, so neither the drag by -20,-20 nor the
        // Left key can move it. On the triangle, the second click picks the corner 350,100 before
        // Delete.
        setAreas({withCoords(kRect, "20,20,100,80", "0,0,80,60"), kTriangle});
        areas().history().clear();
        const QByteArray start = bytes();
        shaper().choose();
        click({40, 40});
        drag({40, 40}, {20, 20});
        QTest::keyClick(f().Image1, Qt::Key_Left);
        click({350, 50});
        click({350, 100});
        QTest::keyClick(f().Image1, Qt::Key_Delete);
        QCOMPARE(bytes(), start);
        QCOMPARE(areas().history().count(), 0);
    }

    // A bad Coordinates text is refused in the list's status line; nothing changes.
    // Unreadable lines are not editable, movable or copied.
    void badCoordinatesAndUnreadableLinesChangeNothing() {
        setAreas({kRect, kUnreadable});
        areas().history().clear();
        const QByteArray start = bytes();
        AreasWindow& w = openList();
        editCell(w, 0, AreaListModel::CoordsColumn, "1,2,30");
        QCOMPARE(bytes(), start);
        QCOMPARE(w.StatusLine->text(), QString("A rectangle takes four numbers: left,top,right,bottom."));
        // A blank before a number is refused here, although pasted HTML with blanks in its coords
        // is accepted: typed text is held to a stricter form.
        editCell(w, 0, AreaListModel::CoordsColumn, "1, 2,30,40");
        QVERIFY(w.StatusLine->text().contains("\" 2\" is not a whole number"));
        QCOMPARE(bytes(), start);

        QVERIFY(!(list().flags(list().index(1, AreaListModel::CoordsColumn)) & Qt::ItemIsEditable));
        w.selectRow(1);
        for (QAction* a : {areas().BringToFrontAction, areas().SendToBackAction, areas().DuplicateAction,
                           areas().CutAction, areas().CopyAction}) {
            // trigger() does nothing on a disabled action, so these passes check only the actions.
            // The direct calls after the loop check that the editor's own methods refuse an
            // unreadable line too.
            QVERIFY(!a->isEnabled());
            a->trigger();
        }
        areas().bringToFront(1);
        areas().duplicate(1);
        areas().cut(1);
        QCOMPARE(bytes(), start);
        QCOMPARE(areas().history().count(), 0);
    }

    // An area wholly behind another is marked in the list and dashed in red, and
    // the mark follows every change.
    void anAreaNoClickReachesIsMarkedAndFollowsChanges() {
        setAreas({kRect, kInner});
        AreasWindow& w = openList();
        QCOMPARE(list().data(list().index(1, AreaListModel::ReachColumn)).toString(),
                 QString("Hidden by areas in front"));
        QVERIFY(
            list().data(list().index(1, AreaListModel::ReachColumn), Qt::FontRole).value<QFont>().italic());
        QVERIFY(list()
                    .data(list().index(1, AreaListModel::ReachColumn), Qt::ToolTipRole)
                    .toString()
                    .contains("row 1"));
        QVERIFY(list().data(list().index(0, AreaListModel::ReachColumn)).toString().isEmpty());
        QVERIFY(areas().Overlay->isHidden(1));
        // The selection is cleared in the list and in the editor, because a selected area's
        // outline would be drawn over the dashes that are about to be counted.
        w.selectRow(-1);
        w.close();
        areas().select(-1);
        QApplication::processEvents();
        // The inner rectangle's top edge, outside the selection: red dashes.
        QImage picture = shot();
        // The edge runs over 31 pixels, from x = 30 to 60, but dashes leave gaps and so only part
        // of it is red. The test asks for more than 5 and not for an exact pattern.
        int red = 0;
        for (int x = 30; x <= 60; ++x)
            red += picture.pixel(x, 30) == AreasOverlay::hiddenColor().rgb();
        QVERIFY(red > 5);

        shaper().choose();
        // The press at 90,70 hits only the front rectangle. Moved by 100 to the right it spans x
        // from 120 to 200 and no longer covers the inner one, at 30 to 60.
        drag({90, 70}, {190, 70});  // the front rectangle goes away
        QVERIFY(!areas().Overlay->isHidden(1));
        QVERIFY(list().data(list().index(1, AreaListModel::ReachColumn)).toString().isEmpty());
        areas().UndoAction->trigger();
        QVERIFY(areas().Overlay->isHidden(1));
    }

    // Only the picture's pixels count: cut down to 50x50, the picture keeps only
    // the part of the second area that the first one covers.
    void theCheckFollowsThePictureSize() {
        // At full size the second area reaches to 60, past the first one's edge at 50. On a 50x50
        // picture only its pixels from 40 to 49 remain, and the first area covers those. Setting
        // the picture alone must renew the check, as no area line changes.
        setAreas({withCoords(kRect, "20,20,100,80", "0,0,50,50"),
                  withCoords(kInner, "30,30,60,60", "40,40,60,60")});
        QVERIFY(!areas().Overlay->isHidden(1));
        setPicture(50, 50);
        QVERIFY(areas().Overlay->isHidden(1));
        QCOMPARE(list().data(list().index(1, AreaListModel::ReachColumn)).toString(),
                 QString("Hidden by areas in front"));
    }

    // An area reaching two thousand million pixels past the picture, pasted as the
    // program writes it: its outline is drawn (under the sanitizers, without an int
    // overflowing), and its left handle, a nudge and a copy give numbers that read
    // back as written (the far side clamped to the picture where the dragged one
    // would leave the area too wide to write).
    void anAreaFarOffThePictureNeverWrapsAround() {
        // The right side exceeds the largest 32-bit int, 2147483647, while the width, 2147483657 -
        // 10, is exactly that number. One pixel more in width would no longer fit.
        const QByteArray coords = "10,10,2147483657,50";
        const QByteArray far = withCoords(kRect, "20,20,100,80", coords);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(far + "\n"));
        shortcut(&f(), Qt::CTRL | Qt::Key_V);
        QCOMPARE(areaLines(), QList<QByteArray>{far});
        areas().select(-1);
        const QImage picture = shot();
        int drawn = 0;
        // Looks at 36 rows of the left edge, away from the corners. Columns 9 and 10 are both
        // accepted, as the line may be drawn on either side of the coordinate.
        for (int y = 12; y < 48; ++y)
            drawn +=
                picture.pixel(9, y) != qRgb(128, 128, 128) || picture.pixel(10, y) != qRgb(128, 128, 128);
        QVERIFY(drawn > 30);

        shaper().choose();
        click({50, 30});
        QCOMPARE(areas().selected(), 0);
        // Pulling the left side to 5 would make the width 2147483652, which does not fit an int,
        // so the right side becomes the picture's width, 440.
        drag({10, 10}, {5, 5});
        QCOMPARE(areaLines(), QList<QByteArray>{withCoords(far, coords, "5,5,440,50")});
        areas().UndoAction->trigger();
        QCOMPARE(areaLines(), QList<QByteArray>{far});
        // A nudge moves both sides by one and keeps the width at 2147483647, so nothing has to be
        // clamped.
        QTest::keyClick(f().Image1, Qt::Key_Left);
        const QByteArray nudged = withCoords(far, coords, "9,10,2147483656,50");
        QCOMPARE(areaLines(), QList<QByteArray>{nudged});
        // This copy moves down by 10 but not to the right, unlike the circle's copy in the gesture
        // rows.
        shortcut(&f(), Qt::CTRL | Qt::Key_D);
        QCOMPARE(areaLines(), (QList<QByteArray>{withCoords(far, coords, "9,20,2147483656,60"), nudged}));
    }

    // With ZENDOLYN_SCREENSHOTS naming a folder, the window with the select tool, a
    // selected polygon with its handles and a hidden area is saved there.
    void screenshotWhenAsked() {
        const QString shots = qEnvironmentVariable("ZENDOLYN_SCREENSHOTS");
        if (shots.isEmpty())
            QSKIP("ZENDOLYN_SCREENSHOTS is not set");
        // The inner rectangle comes after the one that covers it, so it is drawn as hidden. The
        // second click below picks the polygon's corner at 400,20.
        setAreas({kPoly, kCircle, kRect, kInner});
        shaper().choose();
        click({350, 50});
        click({400, 20});
        QApplication::processEvents();
        QVERIFY(f().grab().save(shots + "/select-tool.png"));
    }

    void theCursorShowsWhatADragWillDo() {
        setAreas({kRect, kCircle});
        shaper().choose();
        // Selects the rectangle so that its corners and edges answer with resize cursors. The
        // circle stays unselected, and its centre still shows the move cursor.
        click({50, 50});
        const struct {
            QPoint at;
            Qt::CursorShape cursor;
        } cases[] = {{{20, 20}, Qt::SizeFDiagCursor}, {{100, 20}, Qt::SizeBDiagCursor},
                     {{60, 80}, Qt::SizeVerCursor},   {{100, 50}, Qt::SizeHorCursor},
                     {{50, 50}, Qt::SizeAllCursor},   {{200, 60}, Qt::SizeAllCursor},
                     {{300, 200}, Qt::ArrowCursor}};
        for (const auto& c : cases) {
            QTest::mouseMove(f().Image1, c.at);
            // Retries for a while, since the move may be handled only on a later turn of the event
            // loop.
            QTRY_COMPARE(f().Image1->cursor().shape(), c.cursor);
        }
    }

    // A new user outlines a rectangle, links it, then with the select tool moves it
    // and pulls its corner, all with the mouse, and publishes the page.
    void aNewUserDrawsMovesResizesAndPublishes() {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        drag({100, 50}, {180, 90});
        TForm2& link = app->form2();
        QVERIFY(link.isVisible());
        link.Edit1->setText("home.html");
        link.Edit2->setText("Home");
        QTest::mouseClick(link.BitBtn6, Qt::LeftButton);
        QCOMPARE(areaLines(), QList<QByteArray>{kDrawn});

        QTest::mouseClick(shaper().SelectButton, Qt::LeftButton);
        // The first drag starts inside the area and moves it by 20,10, which puts its lower right
        // corner at 198,99. The second drag has to start there to resize it and not move it again.
        drag({140, 70}, {160, 80});
        drag({198, 99}, {220, 120});
        QCOMPARE(areaLines(), QList<QByteArray>{kShaped});

        QTest::mouseClick(f().Label4, Qt::LeftButton);
        // The answers and the file name are queued before the click, because the dialogs ask for
        // them while the click is being handled.
        app->dialogs.answers << Dialogs::Ok;
        app->dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app->dialogs.fileNames << f().ProjectsFolder + "mysite.jpg";
        QTest::mouseClick(f().PageInfo->Button2, Qt::LeftButton);
        QVERIFY(f().bwebsave->isEnabled());
        QTest::mouseClick(f().bwebsave, Qt::LeftButton);
        QFile page(f().ProjectsFolder + "mysite.html");
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        QVERIFY(html.contains(kShaped + "\r\n"));
        // A single area means that the move and the resize rewrote the drawn line and did not add
        // new ones.
        QCOMPARE(html.count("<AREA "), 1);
    }

    // Clicks at every pixel of the picture over overlapping rectangles, circles and polygons
    // (some crossing themselves) of the published page: Chromium follows the area
    // the select tool picks at every point, and real clicks go where it says.
    void clicksFollowTheSameAreaAsInChromium() {
        // The fixed seed repeats the same areas on each run with the same standard library, so a
        // mismatch can be reproduced.
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> x(10, 430);
        std::uniform_int_distribution<int> y(10, 210);
        std::uniform_int_distribution<int> size(6, 70);
        QList<QByteArray> lines;
        for (int i = 0; i < 18; ++i) {
            AreaFields a;
            // The number in the link equals the row in the page, as setAreas() keeps the order. A
            // fragment also lets a click be read from the address without leaving the page.
            a.url = "#a" + QByteArray::number(i);
            a.left = x(rng);
            a.top = y(rng);
            switch (i % 3) {
                case 0:
                    a.shape = AreaFields::Shape::Rect;
                    // Rectangles with an odd number, 3, 9 and 15, get a negative width, as if
                    // drawn from right to left.
                    a.width = size(rng) * (i % 2 ? -1 : 1);
                    a.height = size(rng);
                    break;
                case 1:
                    a.shape = AreaFields::Shape::Circle;
                    a.outlineWidth = size(rng);
                    break;
                default: {
                    a.shape = AreaFields::Shape::Poly;
                    QByteArrayList numbers;
                    // Polygons get 3 to 6 corners: number 8 has 3 + 0 and number 11 has 3 + 3.
                    // Each corner lies -29 to 35 pixels from the start point and is clamped to the
                    // picture; the random order lets edges cross.
                    for (int k = 0; k < 3 + i % 4; ++k)
                        numbers << QByteArray::number(std::clamp(a.left + size(rng) - 35, 0, 440))
                                << QByteArray::number(std::clamp(a.top + size(rng) - 35, 0, 220));
                    a.points = numbers.join(',');
                    break;
                }
            }
            lines << areaLine(a);
        }
        setAreas(lines);
        f().PageInfo->Label4Click();
        app->dialogs.answers = {Dialogs::Ok};
        app->dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app->dialogs.fileNames = {f().ProjectsFolder + "page.jpg"};
        QTest::mouseClick(f().PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(f().bwebsave, Qt::LeftButton);
        const QString page = f().ProjectsFolder + "page.html";
        QVERIFY(QFile::exists(page));

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        // elementFromPoint() finds nothing outside the viewport, so the whole 440 by 220 picture
        // must fit in it without scrolling.
        QVERIFY(chromium.setViewport(800, 600));
        const QString pageUrl = QUrl::fromLocalFile(page).toString();
        QVERIFY(chromium.navigate(pageUrl));
        // For the centre of every pixel, the area hit: 'A' + its number, '.' for none.
        const QString probe = QStringLiteral(
            "(function () { var b = document.images[0].getBoundingClientRect(), out = '';"
            " for (var y = 0; y < 220; y++) for (var x = 0; x < 440; x++) {"
            "  var e = document.elementFromPoint(b.left + x + 0.5, b.top + y + 0.5);"
            "  out += e && e.tagName == 'AREA' ? String.fromCharCode(65 + "
            "parseInt(e.getAttribute('href').slice(2)))"
            " : '.'; }"
            " return out; })()");
        // The string runs row by row, so pixel px,py is at py * 440 + px. The probe cuts "#a" from
        // the link and adds 65 to the number: "#a7" gives 'H'.
        const QString hits = chromium.evaluate(probe).toString();
        QCOMPARE(hits.size(), 440 * 220);
        const QList<AreaEntry> entries = findAreaLines(f().Memo1);
        int mismatches = 0;
        int inAreas = 0;
        for (int py = 0; py < 220; ++py)
            for (int px = 0; px < 440; ++px) {
                const int row = areas().areaAt({px, py});
                const QChar ours = row < 0 ? QChar('.') : QChar(65 + row);
                inAreas += row >= 0;
                // The counter rises only where the two differ, as && stops before it otherwise.
                // The first nine differences are printed, and the rest are only counted.
                if (hits[py * 440 + px] != ours && ++mismatches < 10)
                    qWarning("at %d,%d Chromium follows %c, the select tool picks %c", px, py,
                             hits[py * 440 + px].toLatin1(), ours.toLatin1());
            }
        QCOMPARE(mismatches, 0);
        // Of 96800 pixels more than 10000 must lie in areas; otherwise two nearly empty maps could
        // agree and prove little.
        QVERIFY(inAreas > 10000);

        // Real clicks, at points well inside an area's pixels.
        const QRectF box = chromium.pictureBox();
        const int left = int(box.left()), top = int(box.top());
        int clicked = 0;
        for (int row = 0; row < entries.size() && clicked < 5; ++row) {
            const QRect b = areas().shapeOf(row)->pixelBounds();
            const QPoint c = b.center();
            bool solid = true;
            // All 16 pixels around the centre must belong to this row. That leaves room for the
            // fraction cut from the picture's position and skips areas whose centre is covered or
            // lies outside their shape.
            for (int dy = -2; dy <= 1; ++dy)
                for (int dx = -2; dx <= 1; ++dx)
                    solid = solid && areas().areaAt(c + QPoint(dx, dy)) == row;
            if (!solid)
                continue;
            // Loads the page without a fragment again, so the address read after the click cannot
            // be left over from the previous one.
            QVERIFY(chromium.navigate(pageUrl));
            QVERIFY(chromium.click(left + c.x(), top + c.y()));
            QCOMPARE(chromium.location(pageUrl, 5000), pageUrl + "#a" + QString::number(row));
            ++clicked;
        }
        // Rows without a solid centre are skipped, so this makes sure that enough real clicks took
        // place.
        QVERIFY(clicked >= 3);
    }
};

ZENDOLYN_QTEST_MAIN(AreaShapingTest)
#include "AreaShapingTest.moc"
