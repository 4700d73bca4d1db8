#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "app/AppWindows.h"
#include "app/MainWindowLayout.h"
#include "app/PageInfoPanel.h"
#include "app/StandardCommands.h"
#include "app/TabChain.h"
#include "app/ViewZoom.h"
#include "app/WebPageImport.h"
#include "areas/AreaListModel.h"
#include "base/PictureView.h"
#include "base/QtDialogs.h"
#include "links/AreaEditor.h"
#include "links/AreaShaper.h"
#include "links/AreasWindow.h"
#include "links/KeyboardCursor.h"
#include "links/LinkWindow.h"
#include "links/TraceTool.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"

namespace {

QString accessible(QWidget* w, QAccessible::Text text) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(text) : QString();
}

QString describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName())
        .arg(w->mapTo(w->window(), QPoint(0, 0)).x())
        .arg(w->mapTo(w->window(), QPoint(0, 0)).y())
        .arg(w->width())
        .arg(w->height());
}

// The part of a widget its parents let be seen, in its window's coordinates.
QRect seen(const QWidget* w) {
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        r &= QRect(p->mapTo(w->window(), QPoint(0, 0)), p->size());
    return r & w->window()->rect();
}

}  // namespace

// The habits a desktop user brings: nothing covers anything, every control is named,
// the usual shortcuts, Tab in reading order, Enter in the link window, tidy views.
class DesktopConventionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }

    // What a user clicks or types into: every shown control of the main window.
    QList<QWidget*> controls() {
        QList<QWidget*> found;
        for (QWidget* w : f().findChildren<QWidget*>()) {
            if (w->window() != &f() || !w->isVisibleTo(&f()))
                continue;
            // A combo box's or spin box's text is part of its box.
            if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QComboBox*>(w->parentWidget()) ||
                                                qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
                continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                qobject_cast<QAbstractSlider*>(w) || qobject_cast<ClickLabel*>(w) ||
                qobject_cast<PictureView*>(w))
                found << w;
        }
        return found;
    }

    void activate() {
        f().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f()));
    }

    void outlineRectangle(QPoint from, QPoint to) {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, from);
        QTest::mouseMove(f().Image1, to);
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, to);
        QVERIFY(link().isVisible());
    }

private slots:
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
    }
    void cleanup() { app.reset(); }

    // Every shown control takes a click at its centre: the window hands a click there
    // to the control (or a part of it), at the specified size and larger, with each
    // tool's own controls shown. Nothing specified has moved at 546x606.
    void everyControlTakesAClickAtItsCentre_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("tool");  // 0 none, 3 polygon (its bar shown), 6 trace (its tolerance)
        for (const QSize size : {MainWindowLayout::specifiedWindowSize(), QSize(1000, 800)})
            for (int tool : {0, 3, 6})
                QTest::addRow("%dx%d, tool %d", size.width(), size.height(), tool) << size << tool;
    }
    void everyControlTakesAClickAtItsCentre() {
        QFETCH(QSize, size);
        QFETCH(int, tool);
        f().resize(size);
        f().Work.setPicture(QImage(880, 440, QImage::Format_RGB888));
        if (tool == 3)
            QTest::mouseClick(f().SpeedButton3, Qt::LeftButton);
        if (tool == 6)
            f().Trace->choose();
        QTRY_COMPARE(f().size(), size);
        const QList<QWidget*> all = controls();
        QVERIFY(all.size() > 20);
        for (QWidget* w : all) {
            const QRect r = seen(w);
            QVERIFY2(!r.isEmpty(), qPrintable(describe(w)));
            const QWidget* hit = f().childAt(r.center());
            QVERIFY2(
                hit == w || w->isAncestorOf(hit),
                qPrintable(describe(w) + " is covered by " + (hit ? describe(hit) : QString("nothing"))));
        }
        if (size == MainWindowLayout::specifiedWindowSize()) {
            QCOMPARE(f().SpeedButton15->geometry(), QRect(168, 0, 25, 25));
            QCOMPARE(f().sbut4->geometry(), QRect(464, 1, 25, 25));
            QCOMPARE(f().Panel1->geometry(), QRect(32, 32, 489, 265));
            QCOMPARE(f().bwebsave->geometry(), QRect(328, 300, 161, 35));
        }
        // The top row's additions lie side by side in their room, none over another.
        const QList<QWidget*> row{f().Commands->UndoButton, f().Commands->RedoButton, f().Areas->ListButton,
                                  f().Areas->ShowBox, f().Import->ImportButton};
        for (qsizetype i = 0; i < row.size(); ++i) {
            QVERIFY2(MainWindowLayout::topRowRoom().contains(row[i]->geometry()),
                     qPrintable(describe(row[i])));
            QVERIFY2(row[i]->width() >= row[i]->sizeHint().width() || row[i]->width() == 20,
                     qPrintable(describe(row[i])));
            if (i > 0)
                QVERIFY(row[i - 1]->geometry().right() < row[i]->geometry().left());
        }
    }

    // Every control reaches screen readers with a name; the zoom box is "Zoom" with
    // its zoom as its value, and a few others by name.
    void everyControlIsNamed() {
        f().Trace->choose();  // its tolerance controls shown too
        for (QWidget* w : controls())
            QVERIFY2(!accessible(w, QAccessible::Name).isEmpty(), qPrintable(describe(w)));
        QCOMPARE(accessible(f().Zoom->ZoomBox, QAccessible::Name), QString("Zoom"));
        QCOMPARE(accessible(f().Zoom->ZoomBox, QAccessible::Value), QString("100%"));
        f().Zoom->zoomTo(200);
        QCOMPARE(accessible(f().Zoom->ZoomBox, QAccessible::Name), QString("Zoom"));
        QCOMPARE(accessible(f().Zoom->ZoomBox, QAccessible::Value), QString("200%"));
        const std::pair<QWidget*, const char*> names[] = {{f().Image1, "Picture"},
                                                          {f().Label4, "HTML Menu"},
                                                          {f().Areas->ListButton, "Areas"},
                                                          {f().Commands->UndoButton, "Undo"},
                                                          {f().Commands->RedoButton, "Redo"},
                                                          {f().BitBtn6, "Save Image to Disk"},
                                                          {f().sbut4, "Show or hide the link window"}};
        for (const auto& [w, name] : names)
            QCOMPARE(accessible(w, QAccessible::Name), QString(name));
    }

    // The Undo and Redo buttons are named after the step they undo or redo, and are
    // disabled with nothing to undo or redo; Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y
    // redo.
    void undoAndRedoAreShownAndNamed_data() {
        QTest::addColumn<QKeyCombination>("redo");
        QTest::newRow("Ctrl+Shift+Z") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
        QTest::newRow("Ctrl+Y") << QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    }
    void undoAndRedoAreShownAndNamed() {
        QFETCH(QKeyCombination, redo);
        QToolButton* undoButton = f().Commands->UndoButton;
        QToolButton* redoButton = f().Commands->RedoButton;
        QVERIFY(undoButton->isVisible() && redoButton->isVisible());
        QVERIFY(!undoButton->isEnabled());
        QVERIFY(!redoButton->isEnabled());

        f().Work.setPicture(QImage(880, 440, QImage::Format_RGB888));
        f().Work.history().clear();
        app->dialogs.answers << Dialogs::Yes;
        app->dialogs.expect("Do you want to shrink the image to a size of 440x220 ?");
        QTest::mouseClick(f().SpeedButton12, Qt::LeftButton);
        QCOMPARE(f().Image1->picture().size(), QSize(440, 220));
        QVERIFY(undoButton->isEnabled());
        QCOMPARE(accessible(undoButton, QAccessible::Name), QString("Undo Resize Image"));
        QCOMPARE(undoButton->toolTip(), QString("Undo Resize Image"));
        QVERIFY(!redoButton->isEnabled());

        activate();
        QTest::keyClick(&f(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f().Image1->picture().size(), QSize(880, 440));
        QVERIFY(!undoButton->isEnabled());
        QVERIFY(redoButton->isEnabled());
        QCOMPARE(accessible(redoButton, QAccessible::Name), QString("Redo Resize Image"));

        QTest::keyClick(&f(), redo.key(), redo.keyboardModifiers());
        QCOMPARE(f().Image1->picture().size(), QSize(440, 220));
        QVERIFY(!redoButton->isEnabled());
        // The buttons do what the keys do.
        QTest::mouseClick(undoButton, Qt::LeftButton);
        QCOMPARE(f().Image1->picture().size(), QSize(880, 440));
        QTest::mouseClick(redoButton, Qt::LeftButton);
        QCOMPARE(f().Image1->picture().size(), QSize(440, 220));
    }

    // Ctrl+S runs the start menu's "&Save Project", dialogs and all, exactly as its
    // button does; before there is a project to save it says so.
    void ctrlSSavesTheProject() {
        activate();
        QVERIFY(!f().BitBtn2->isEnabled());
        QTest::keyClick(&f(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(app->dialogs.shown.isEmpty());
        QCOMPARE(f().Label13->text(), StandardCommands::noProjectHint());

        f().BitBtn2->setEnabled(true);
        // The dialogs cancelled, the flow asks the same with the key as with the button.
        QTest::mouseClick(f().BitBtn2, Qt::LeftButton);
        QStringList byButton;
        for (const ScriptedDialogs::Shown& s : app->dialogs.shown)
            byButton << s.kind + ": " + s.text;
        QVERIFY(!byButton.isEmpty());
        app->dialogs.shown.clear();
        activate();
        QTest::keyClick(&f(), Qt::Key_S, Qt::ControlModifier);
        QStringList byKey;
        for (const ScriptedDialogs::Shown& s : app->dialogs.shown)
            byKey << s.kind + ": " + s.text;
        QCOMPARE(byKey, byButton);
    }

    // Enter in the URL box or the ALT box is "Write HTML".
    void enterInTheLinkWindowWritesTheArea_data() {
        QTest::addColumn<bool>("inAlt");
        QTest::newRow("URL box") << false;
        QTest::newRow("ALT box") << true;
    }
    void enterInTheLinkWindowWritesTheArea() {
        QFETCH(bool, inAlt);
        outlineRectangle({100, 50}, {180, 90});
        link().Edit1->setText("page2.html");
        link().Edit2->setText("Home");
        QTest::keyClick(inAlt ? link().Edit2 : link().Edit1, Qt::Key_Return);
        QVERIFY(!link().isVisible());
        QVERIFY(f().Memo1.lines().contains(
            R"(<AREA SHAPE="RECT" ALT="Home" COORDS="100,51,178,89" HREF="page2.html" TARGET="_self" >)"));
        QCOMPARE(f().Areas->model().rowCount(), 1);
    }

    // Tab goes through the controls that can be seen, in reading order, and never
    // stops on one that is hidden or covered; the start menu takes Tab while it is
    // open. A focused control shows its focus.
    void tabFollowsTheReadingOrder() {
        activate();
        const QList<QWidget*> order = TabChain::controls(f());
        const QList<QWidget*> expectedStart{f().SpeedButton16,
                                            f().SpeedButton11,
                                            f().BitBtn6,
                                            f().SpeedButton15,
                                            f().Areas->ListButton,
                                            f().Areas->ShowBox,
                                            f().Import->ImportButton,
                                            f().sbut4,
                                            f().SpeedButton2,
                                            f().SpeedButton1,
                                            f().SpeedButton3};
        QCOMPARE(order.mid(0, expectedStart.size()), expectedStart);
        QVERIFY(order.indexOf(f().SpeedButton12) < order.indexOf(f().Image1));
        QVERIFY(order.indexOf(f().Image1) < order.indexOf(f().Label4));
        QVERIFY(order.indexOf(f().Label4) < order.indexOf(f().Zoom->ZoomBox));
        QVERIFY(!order.contains(f().ScrollBox1));
        for (QWidget* w : order)
            QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(describe(w)));

        // Tab itself walks that order, round the window.
        f().SpeedButton16->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order.last());

        // A tool button shows that it has the keyboard.
        f().SpeedButton1->setFocus(Qt::TabFocusReason);
        const QImage without = f().SpeedButton2->grab().toImage();
        f().SpeedButton2->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), f().SpeedButton2);
        QVERIFY(f().SpeedButton2->grab().toImage() != without);

        // "HTML Menu" from the keyboard: its panel covers the label, and Tab goes into
        // the panel, to its first control.
        f().Label4->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f().Label4, Qt::Key_Space);
        QTRY_VERIFY(!f().Timer2->isActive());
        QVERIFY(f().Panel4->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f().PageInfo->Button7));
        QTest::mouseClick(f().PageInfo->Button7, Qt::LeftButton);

        // With the start menu open only what it leaves uncovered is reached.
        f().Panel3->move(10, 8);
        f().Panel3->show();
        f().Panel3->raise();
        const QList<QWidget*> withMenu = TabChain::controls(f());
        QCOMPARE(withMenu.first(), static_cast<QWidget*>(f().Button1));
        for (QWidget* w : withMenu)
            QVERIFY2(f().Panel3->isAncestorOf(w) || !seen(w).intersects(f().Panel3->geometry()),
                     qPrintable(describe(w)));
        QVERIFY(!withMenu.contains(f().SpeedButton2));
    }

    // Scroll bars show only where the picture does not fit in the view.
    void scrollBarsOnlyWhereThePictureDoesNotFit() {
        QScrollArea* view = f().ScrollBox1;
        QTRY_VERIFY(!view->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(!view->verticalScrollBar()->isVisible());
        // Unzoomed, the picture control still takes clicks all over the view.
        const QPoint corner = view->viewport()->mapTo(
            &f(), QPoint(view->viewport()->width() - 2, view->viewport()->height() - 2));
        QVERIFY(f().childAt(corner) == f().Image1 || f().Image1->isAncestorOf(f().childAt(corner)));
        f().Work.setPicture(QImage(880, 200, QImage::Format_RGB888));
        QTRY_VERIFY(view->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(!view->verticalScrollBar()->isVisible());
        f().Work.setPicture(QImage(880, 440, QImage::Format_RGB888));
        QTRY_VERIFY(view->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(view->verticalScrollBar()->isVisible());
        f().Zoom->zoomTo(25);
        QTRY_VERIFY(!view->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(!view->verticalScrollBar()->isVisible());
    }

    // After a zoom the pointer line tells the pixel now under the pointer, which did
    // not move.
    void pointerLineFollowsAZoom() {
        activate();
        const QPoint at(120, 60);
        QCursor::setPos(f().Image1->mapToGlobal(at));
        QTest::mouseMove(f().Image1, at);
        QTRY_VERIFY(f().Image1->underMouse());
        QCOMPARE(f().Zoom->PointerLine->text(), QString("120, 60"));
        QTest::keyClick(&f(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(f().Image1->zoom(), 200);
        const QPoint pixel = f().Image1->toPicture(f().Image1->mapFromGlobal(QCursor::pos().toPointF()));
        QVERIFY(pixel != QPoint(120, 60));
        QCOMPARE(f().Zoom->PointerLine->text(), QString("%1, %2").arg(pixel.x()).arg(pixel.y()));
    }

    // "Test Link" in the list on a script address says that it does not open it.
    void testLinkSaysItDoesNotRunScript() {
        outlineRectangle({100, 50}, {180, 90});
        link().Edit1->setText("javascript:alert(1)");
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        app->dialogs.expect(TForm2::scriptAddressMessage());
        f().Areas->testLink(0);
        QCOMPARE(app->dialogs.shown.last().caption, QString("Test Link"));
        QVERIFY(!f().Form6->isVisible());
    }

    // The list of areas numbers its rows as the checks name them, and its URL and ALT
    // columns share the room so that a short text is shown whole beside a long one.
    void areasListNumbersItsRowsAndUsesItsRoom() {
        const QByteArray longUrl = "https://example.com/a/rather/long/address/of/a/page/deep/in/a/site.html";
        f().Memo1.setLines(
            {"<MAP NAME=\"DOC1\">", "<! area tags >",
             R"(<AREA SHAPE="RECT" ALT="Shop" COORDS="0,0,100,100" HREF=")" + longUrl +
                 R"(" TARGET="_self" >)",
             R"(<AREA SHAPE="RECT" ALT="Shop" COORDS="0,0,100,100" HREF="b.html" TARGET="_self" >)",
             "</MAP>"});
        f().Areas->openList();
        AreasWindow* w = f().Areas->window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QHeaderView* rows = w->Table->verticalHeader();
        QVERIFY(rows->isVisible());
        QCOMPARE(w->Table->model()->headerData(1, Qt::Vertical).toString(), QString("2"));
        f().Areas->runChecksNow();
        QVERIFY(f().Areas->model()
                    .data(f().Areas->model().index(1, AreaListModel::ChecksColumn))
                    .toString()
                    .contains("Same as area 1"));
        QHeaderView* columns = w->Table->horizontalHeader();
        const int altWanted =
            std::max(static_cast<QAbstractItemView*>(w->Table)->sizeHintForColumn(AreaListModel::AltColumn),
                     columns->sectionSizeHint(AreaListModel::AltColumn));
        QVERIFY(columns->sectionSize(AreaListModel::AltColumn) >= altWanted);
        // What is left goes to the URL, and the columns fill the list.
        int total = 0;
        for (int c = 0; c < columns->count(); ++c)
            total += columns->sectionSize(c);
        QVERIFY(std::abs(total - w->Table->viewport()->width()) <= 2);
        QVERIFY(columns->sectionSize(AreaListModel::UrlColumn) >
                columns->sectionSize(AreaListModel::AltColumn));
    }

    // A message box is wide enough for its caption.
    void messageBoxesShowTheirWholeCaption() {
        QMessageBox box(QMessageBox::Information, QString("Import Web Page"), QString("Done."));
        QtDialogs::makeRoomForCaption(box);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.width() >= QtDialogs::captionRoom("Import Web Page"));
        QVERIFY(QtDialogs::captionRoom("Import Web Page") >
                QFontMetrics(box.font()).horizontalAdvance("Import Web Page"));
    }
};

ZENDOLYN_QTEST_MAIN(DesktopConventionsTest)
#include "DesktopConventionsTest.moc"
