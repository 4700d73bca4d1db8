#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/ViewZoom.h"
#include "areas/AreaListModel.h"
#include "base/PictureView.h"
#include "links/AreaEditor.h"
#include "links/AreaShaper.h"
#include "links/CoordSpin.h"
#include "links/KeyboardCursor.h"
#include "links/LinkWindow.h"
#include "links/OverlayShape.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"
#include "web/WebBrowser.h"

// The main job without a mouse: every step is a key pressed where the keyboard is.
class KeyboardOutlineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }
    KeyboardCursor& cursor() { return *f().Keyboard; }

    // A key pressed and let go where the keyboard is.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QTest::keyClick(focused, k, modifiers);
        }
    }
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Tab until the control has the keyboard.
    void tabTo(QWidget* target) {
        for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
    }
    void pressButton(QWidget* button) {
        tabTo(button);
        key(Qt::Key_Space);
    }
    // The link window has the keyboard in its URL box: the URL, Tab, the ALT text,
    // Enter; then the picture has the keyboard again.
    void link(const QString& url, const QString& alt) {
        QVERIFY(link().isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(link().Edit1));
        type(url);
        tabTo(link().Edit2);
        type(alt);
        key(Qt::Key_Return);
        QVERIFY(!link().isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f().Image1));
    }
    QString rect(QPoint at, QSize size) {
        return QString("%1,%2,%3,%4")
            .arg(at.x())
            .arg(at.y())
            .arg(at.x() + size.width())
            .arg(at.y() + size.height());
    }

private slots:
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
        f().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f()));
    }
    void cleanup() { app.reset(); }

    // Open a picture, draw a rectangle, a circle and a polygon, link each and publish,
    // all from the keyboard; the published page has the three AREA lines, newest first.
    void theMainJobWithoutAMouse() {
        QImage photo(440, 220, QImage::Format_RGB888);
        photo.fill(QColor(30, 90, 160));
        const QString picture = app->folder.file("photo.png");
        QVERIFY(photo.save(picture));
        f().SpeedButton16->setFocus(Qt::TabFocusReason);

        app->dialogs.fileNames << picture;
        pressButton(f().SpeedButton11);
        QCOMPARE(f().Image1->picture().size(), QSize(440, 220));

        // Rectangle: Enter sets the first corner, the arrows draw, Enter the second.
        pressButton(f().SpeedButton2);
        QCOMPARE(f().ToolMode, 1);
        tabTo(f().Image1);
        QTRY_VERIFY(cursor().shown());
        key(Qt::Key_Left, Qt::ShiftModifier, 15);
        key(Qt::Key_Up, Qt::ShiftModifier, 8);
        const QPoint r = cursor().position();
        QCOMPARE(f().Zoom->PointerLine->text(), QString("%1, %2").arg(r.x()).arg(r.y()));
        key(Qt::Key_Return);
        key(Qt::Key_Right, Qt::ShiftModifier, 6);
        key(Qt::Key_Down, Qt::ShiftModifier, 4);
        key(Qt::Key_Down, Qt::NoModifier, 2);
        QCOMPARE(cursor().position(), r + QPoint(60, 42));
        QVERIFY(f().Shape1->isVisible());
        key(Qt::Key_Space);
        // As the mouse: the pressed column, the row below it, the outline's size.
        link("a.html", "Alpha");
        const QString rectLine =
            QString(R"(<AREA SHAPE="RECT" ALT="Alpha" COORDS="%1" HREF="a.html" TARGET="_self" >)")
                .arg(rect(r + QPoint(0, 1), QSize(58, 40)));

        // Circle: the diameter is the horizontal distance plus 8, as with the mouse.
        pressButton(f().SpeedButton1);
        QCOMPARE(f().ToolMode, 2);
        tabTo(f().Image1);
        key(Qt::Key_Right, Qt::ShiftModifier, 2);
        const QPoint c = cursor().position();
        key(Qt::Key_Return);
        key(Qt::Key_Right, Qt::ShiftModifier, 4);
        key(Qt::Key_Down, Qt::ShiftModifier, 1);
        QSignalSpy navigating(link().WebBrowser1, &WebBrowser::BeforeNavigate2);
        key(Qt::Key_Return);
        // That Enter is let go in the URL box it brought the keyboard to: it is not the
        // box's own Enter, and the browser stays.
        QTest::keyRelease(link().Edit1, Qt::Key_Return);
        QCOMPARE(navigating.count(), 0);
        link("b.html", "Beta");
        const QString circleLine =
            QString(R"(<AREA SHAPE="CIRCLE" ALT="Beta" COORDS="%1,%2,24" HREF="b.html" TARGET="_self" >)")
                .arg(c.x() + 24)
                .arg(c.y() + 1 + 24);

        // Polygon: each Enter lays a point, Ctrl+Enter finishes it.
        pressButton(f().SpeedButton3);
        QCOMPARE(f().ToolMode, 3);
        tabTo(f().Image1);
        const QPoint p = cursor().position();
        key(Qt::Key_Return);
        key(Qt::Key_Left, Qt::ShiftModifier, 5);
        key(Qt::Key_Return);
        key(Qt::Key_Up, Qt::ShiftModifier, 3);
        key(Qt::Key_Return);
        QCOMPARE(f().PolyPointCount, 3);
        key(Qt::Key_Return, Qt::ControlModifier);
        const QString points = QString("%1,%2,%3,%4,%5,%6")
                                   .arg(p.x())
                                   .arg(p.y())
                                   .arg(p.x() - 50)
                                   .arg(p.y())
                                   .arg(p.x() - 50)
                                   .arg(p.y() - 30);
        QCOMPARE(link().Edit3->text(), points);
        link("c.html", "Gamma");

        // "HTML Menu", "Done", "Save as web page".
        const QString projects = f().ProjectsFolder;
        pressButton(f().Label4);
        QTRY_VERIFY(!f().Timer2->isActive());
        app->dialogs.answers << Dialogs::Ok;
        app->dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app->dialogs.fileNames << projects + "keys.jpg";
        pressButton(f().PageInfo->Button2);
        QVERIFY(f().Panel4->isHidden());
        pressButton(f().bwebsave);
        QFile page(projects + "keys.html");
        QVERIFY(page.open(QIODevice::ReadOnly));
        QList<QByteArray> areaLines;
        for (const QByteArray& line : page.readAll().split('\n'))
            if (line.startsWith("<AREA"))
                areaLines << line.trimmed();
        const QString polyLine =
            QString(R"(<AREA SHAPE="POLY" ALT="Gamma" COORDS=%1 HREF="c.html" TARGET="_self" >)").arg(points);
        QCOMPARE(areaLines,
                 (QList<QByteArray>{polyLine.toLatin1(), circleLine.toLatin1(), rectLine.toLatin1()}));
    }

    // The cursor moves one picture pixel a press (ten with Shift) at any zoom, stays on
    // the picture, and a rectangle drawn with it at 400 % is the one drawn at 100 %.
    void movesInPicturePixelsAtAnyZoom() {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        f().Image1->setFocus(Qt::TabFocusReason);
        QVERIFY(cursor().shown());
        QByteArray lines[2];
        for (int i = 0; i < 2; ++i) {
            f().Zoom->zoomTo(i == 0 ? 100 : 400);
            cursor().setPosition({40, 30});
            f().Image1->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Return);
            key(Qt::Key_Right, Qt::NoModifier, 3);
            key(Qt::Key_Right, Qt::ShiftModifier, 5);
            key(Qt::Key_Down, Qt::ShiftModifier, 2);
            QCOMPARE(cursor().position(), QPoint(93, 50));
            key(Qt::Key_Return);
            QVERIFY(link().isVisible());
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(link().Edit1));
            key(Qt::Key_Return);
            // The newest area stands first.
            for (const QByteArray& line : f().Memo1.lines())
                if (line.startsWith("<AREA") && lines[i].isEmpty())
                    lines[i] = line;
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f().Image1));
        }
        QVERIFY(lines[0].contains(R"(COORDS="40,31,91,49")"));
        QCOMPARE(lines[1], lines[0]);

        cursor().setPosition({5, 5});
        key(Qt::Key_Left, Qt::ShiftModifier, 3);
        key(Qt::Key_Up);
        QCOMPARE(cursor().position(), QPoint(0, 4));
        key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(cursor().position(), QPoint(0, 0));
        cursor().setPosition({10000, 10000});
        QCOMPARE(cursor().position(), QPoint(441, 221));
    }

    // Escape between the corners drops the outline; a mouse press puts the cursor
    // away, and the mouse outlines as before.
    void escapeDropsTheOutlineAndTheMouseTakesOver() {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        f().Image1->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        key(Qt::Key_Right, Qt::ShiftModifier, 3);
        QVERIFY(f().Shape1->isVisible());
        key(Qt::Key_Escape);
        QVERIFY(f().Shape1->isHidden());
        QCOMPARE(f().Dragging, 0);
        QVERIFY(!link().isVisible());
        QCOMPARE(f().ToolMode, 1);  // Escape did not switch to the select tool

        QTest::mousePress(f().Image1, Qt::LeftButton, {}, QPoint(100, 50));
        QVERIFY(!cursor().shown());
        QTest::mouseMove(f().Image1, QPoint(180, 90));
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, QPoint(180, 90));
        QCOMPARE(link().SpinEdit5->value(), 100);
        QCOMPARE(link().SpinEdit6->value(), 51);
        QCOMPARE(link().SpinEdit7->value(), 78);
        QCOMPARE(link().SpinEdit8->value(), 38);
    }

    // The select tool: Enter selects the area under the cursor, the arrows move it
    // (and the cursor with it), Enter again lets go of it.
    void selectToolTakesTheAreaUnderTheCursor() {
        f().Memo1.setLines(
            {"<MAP NAME=\"DOC1\">", "<! area tags >",
             R"(<AREA SHAPE="RECT" ALT="A" COORDS="100,50,200,100" HREF="a.html" TARGET="_self" >)",
             "</MAP>"});
        QCOMPARE(f().Areas->model().rowCount(), 1);
        f().Areas->Shaper->choose();
        cursor().setPosition({150, 70});
        f().Image1->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QCOMPARE(f().Areas->selected(), 0);
        key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(cursor().position(), QPoint(160, 70));
        QVERIFY(f().Memo1.lines().contains(
            R"(<AREA SHAPE="RECT" ALT="A" COORDS="110,50,210,100" HREF="a.html" TARGET="_self" >)"));
        key(Qt::Key_Return);
        QCOMPARE(f().Areas->selected(), -1);
        key(Qt::Key_Right);
        QCOMPARE(cursor().position(), QPoint(161, 70));
        QVERIFY(f().Memo1.lines().contains(
            R"(<AREA SHAPE="RECT" ALT="A" COORDS="110,50,210,100" HREF="a.html" TARGET="_self" >)"));
    }
};

ZENDOLYN_QTEST_MAIN(KeyboardOutlineTest)
#include "KeyboardOutlineTest.moc"
