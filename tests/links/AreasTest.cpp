#include <numeric>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include "app/AccessiblePageTexts.h"
#include "app/AppWindows.h"
#include "app/MainWindowLayout.h"
#include "app/PageInfoPanel.h"
#include "app/PagePublisher.h"
#include "app/ProjectCommands.h"
#include "areas/AreaChecks.h"
#include "areas/AreaListModel.h"
#include "areas/HiddenAreas.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "links/AreasOverlay.h"
#include "links/AreasWindow.h"
#include "links/OverlayShape.h"
#include "project/ProjectFile.h"
#include "support/AppFixture.h"
#include "support/ShownToolTip.h"
#include "support/WindowTestMain.h"
#include "web/MiniBrowserWindow.h"
#include "web/WebBrowser.h"

namespace {

// Equal channels make this gray fail both tinted() and blackOrWhite(), so a bare picture pixel
// cannot be taken for an outline or a highlight.
const QRgb kGray = qRgb(128, 128, 128);

// Spans 20,20 to 100,80, so 60,50 is its centre and 20,50 lies on its left side; the pixel probes
// use both points.
const QByteArray kRect =
    R"(<AREA SHAPE="RECT" ALT="Rect" COORDS="20,20,100,80" HREF="r.html" TARGET="_self" >)";
// Carries no ALT attribute, which is what makes the list show "No ALT text" for it. Its rightmost
// point is 200 + 30 = 230 at height 60.
const QByteArray kCircle = R"(<AREA SHAPE="CIRCLE" COORDS="200,60,30" HREF="c.html" TARGET="_self" >)";
// The COORDS value has no quotes and the ALT text holds a numeric entity. The list has to show the
// entity decoded, while an edit of the URL has to leave both spellings in the line alone.
const QByteArray kPoly =
    R"(<AREA SHAPE="POLY" ALT="caf&#233;" COORDS=300,20,400,20,350,100 HREF="p.html" TARGET="_self" >)";

// The page as the fixed flow below publishes it, and what the user was told.
struct Published {
    // Stays empty when a file could not be opened, so a caller has to rule out an empty page
    // before it compares two results.
    QByteArray page;
    QString status;
    // Read right after the second link is written, before the areas window is opened, so it shows
    // what the writing alone told the user.
    QString hint;
};

}  // namespace

// The written areas on the picture, in the "Areas" list and in the undo history,
// driven through the running program.
class AreasTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // Looked up through the fixture at each call instead of being kept, so it gives the right
    // window after app->restart() too.
    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }
    AreaEditor& areas() { return *f().Areas; }
    AreaListModel& list() { return areas().model(); }
    QByteArray bytes() { return f().Memo1.toBytes(); }

    // Takes the form as an argument because publish() drives a fixture of its own. Both points are
    // in the coordinates of Image1, and the tool button is clicked first because it decides the
    // shape drawn.
    static void outline(TForm1& form, QToolButton* tool, QPoint from, QPoint to) {
        QTest::mouseClick(tool, Qt::LeftButton);
        QTest::mousePress(form.Image1, Qt::LeftButton, {}, from);
        QTest::mouseMove(form.Image1, to);
        QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, to);
    }
    // One click lays one point; the closing click on butfin ends the shape, after which the link
    // window can be filled in.
    static void polygon(TForm1& form, const QList<QPoint>& points) {
        QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
        for (const QPoint& p : points)
            QTest::mouseClick(form.Image1, Qt::LeftButton, {}, p);
        QTest::mouseClick(form.butfin, Qt::LeftButton);
    }
    // A failed QVERIFY returns from this helper alone, so the calling test goes on and fails again
    // at its next comparison.
    static void writeLink(TForm2& link, const QString& url, const QString& alt) {
        QVERIFY(link.isVisible());
        link.Edit1->setText(url);
        link.Edit2->setText(alt);
        QTest::mouseClick(link.BitBtn6, Qt::LeftButton);
    }
    // Shortcuts fire in the active window, so the window is activated and waited for before the
    // key is sent. Control is the default modifier because the shortcuts used here are mostly Ctrl
    // combinations.
    void key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, k, modifiers);
    }
    // Opens the list with Ctrl+L as a user does. A missing window ends the run with qFatal, since
    // there would be nothing for the returned reference to refer to.
    AreasWindow& openList() {
        key(&f(), Qt::Key_L);
        AreasWindow* w = areas().window();
        if (!w)
            qFatal("Ctrl+L opened no areas window");
        // QVERIFY contains a plain return, which would not compile in a function that returns a
        // reference; the void lambda gives it a place to return from.
        [w] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
        return *w;
    }
    // The Delete key acts through a shortcut of the table, which needs the keyboard
    // focus in an active window, as when the user has clicked a row.
    void focusTable(AreasWindow& w) {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Table->setFocus();
        QTRY_VERIFY(w.Table->hasFocus());
    }
    // Types into a cell as a user would, so the text passes through the delegate and the model's
    // own write path. The editor is the first QLineEdit found below the viewport, so no other cell
    // may be in editing when this is called.
    void editInPlace(AreasWindow& w, int row, int column, const QString& text) {
        const QModelIndex index = list().index(row, column);
        w.Table->setCurrentIndex(index);
        QTest::keyClick(w.Table, Qt::Key_F2);
        auto* editor = w.Table->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // With the old text selected, the typed text replaces it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the text on the next turn of the event loop.
        QApplication::processEvents();
    }
    // The size holds the shapes probed here, which reach 400,100, and the small squares of the
    // large-page test, which reach 424,204.
    void setGrayPicture() {
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(kGray);
        f().Work.setPicture(picture);
    }
    // Grabbing the widget also renders its children, so outlines laid over the picture are in the
    // result. The fixed format makes pixel values comparable with those of qRgb().
    QImage picture() { return f().Image1->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Strictly falling red, green and blue, the look of a highlighted outline. Gray, black and
    // white have equal channels and so fail.
    static bool tinted(QRgb c) { return qRed(c) > qGreen(c) && qGreen(c) > qBlue(c); }
    static bool blackOrWhite(QRgb c) { return c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255); }

    // A picture, a rectangle and a circle linked, "Done", "Save as web page"; the
    // areas window opened and used in between when asked.
    static Published publish(bool useAreasWindow, const QString& circleAlt) {
        // A program instance of its own, with its own folders and page, so that two calls start
        // from the same state and their pages can be compared.
        AppFixture run;
        run.showMainWindow();
        TForm1& form = run.form1();
        QImage image(440, 220, QImage::Format_RGB888);
        image.fill(QColor(240, 230, 200));
        form.Work.setPicture(image);
        // The pages linked to are there, so the checks find only what the ALT text leaves.
        for (const char* name : {"one.html", "two.html"}) {
            // The name is appended without a separator, so ProjectsFolder has to end in one for
            // the file to land inside the folder.
            QFile target(form.ProjectsFolder + name);
            if (!target.open(QIODevice::WriteOnly))
                return {};
        }
        outline(form, form.SpeedButton2, QPoint(20, 30), QPoint(140, 110));
        writeLink(run.form2(), "one.html", "One");
        outline(form, form.SpeedButton1, QPoint(250, 40), QPoint(330, 120));
        writeLink(run.form2(), "two.html", circleAlt);
        const QString hint = form.Label13->text();
        if (useAreasWindow) {
            form.Areas->openList();
            // Row 1 is the older area, the rectangle; selecting it puts a highlight on the picture
            // that must not find its way into the published page.
            form.Areas->window()->selectRow(1);
            // Two clicks switch the outlines off and on again, so the box ends as it began while
            // both handlers have run.
            form.Areas->ShowBox->click();
            form.Areas->ShowBox->click();
            form.Areas->window()->close();
        }
        form.PageInfo->Label4Click();
        // The dialogs answer from what is queued here, so the answer, the expected question and
        // the file name have to be in place before the click that asks.
        run.dialogs.answers = {Dialogs::Ok};
        run.dialogs.expect("OK to write information beside check marks to HTML Document now?");
        run.dialogs.fileNames = {form.ProjectsFolder + "page.jpg"};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
        // The picture was named page.jpg above; the page is expected beside it under the same base
        // name.
        QFile page(form.ProjectsFolder + "page.html");
        if (!page.open(QIODevice::ReadOnly))
            return {};
        return {page.readAll(), run.form6().StatusText->text(), hint};
    }

private slots:
    // Qt Test calls this before each test function, so a test can rely on an open main window and
    // an empty undo history.
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
    }

    // Runs after a failed test as well, which keeps its windows and page out of the next one.
    void cleanup() { app.reset(); }

    void newControlsSitInTheFreeSpotOfTheTopRow() {
        // Side by side in the room between the browser button and the link window
        // toggle, above the polygon bar.
        const QRect room = MainWindowLayout::topRowRoom();
        QVERIFY(room.contains(areas().ListButton->geometry()));
        QVERIFY(room.contains(areas().ShowBox->geometry()));
        QVERIFY(areas().ListButton->geometry().right() < areas().ShowBox->geometry().left());
        QCOMPARE(areas().ListButton->accessibleName(), QString("Areas"));
        QCOMPARE(areas().ShowBox->accessibleName(), QString("Show areas"));
        QVERIFY(areas().ShowBox->isChecked());
        QCOMPARE(f().sbut4->geometry(), QRect(464, 1, 25, 25));
        QCOMPARE(f().SpeedButton15->geometry(), QRect(168, 0, 25, 25));
    }

    // The Checks column beside Reach, a moment after the page changed: the findings,
    // their reasons as tooltip, and the small-screen tick measuring again.
    void checksColumnShowsWhatTheChecksFind() {
        QImage image(880, 440, QImage::Format_RGB888);
        image.fill(QColor(240, 230, 200));
        f().Work.setPicture(image);
        insertBelowAreaMarkers(
            f().Memo1,
            "<AREA SHAPE=\"RECT\" ALT=\"Big\" COORDS=\"100,100,160,160\" HREF=\"#b\" TARGET=\"_self\" >");
        insertBelowAreaMarkers(f().Memo1,
                               "<AREA SHAPE=\"RECT\" ALT=\"Dot\" COORDS=\"0,0,10,10\" "
                               "HREF=\"file:///x/a.html\" TARGET=\"_self\" >");
        QCOMPARE(list().headerData(AreaListModel::ChecksColumn, Qt::Horizontal).toString(),
                 QString("Checks"));
        const auto cell = [this](int row, int role) {
            return list().data(list().index(row, AreaListModel::ChecksColumn), role).toString();
        };
        QTRY_COMPARE(cell(0, Qt::DisplayRole),
                     QString("Smaller than 24x24 px; Address on this computer only"));
        QVERIFY(cell(0, Qt::ToolTipRole).contains("relative address a.html instead"));
        QTRY_COMPARE(cell(1, Qt::DisplayRole), QString());
        f().PageInfo->CheckBox8->setChecked(true);
        QTRY_COMPARE(cell(1, Qt::DisplayRole), QString("Smaller than 24x24 px"));
        QVERIFY(cell(1, Qt::ToolTipRole).contains("320-px-wide screen"));
        f().PageInfo->CheckBox8->setChecked(false);
        QTRY_COMPARE(cell(1, Qt::DisplayRole), QString());

        // What is found of the page as a whole is said once, in the column's heading:
        // the picture's missing ALT, or with "Accessible, valid page" what it lacks.
        const auto heading = [this](int role = Qt::DisplayRole) {
            return list().headerData(AreaListModel::ChecksColumn, Qt::Horizontal, role).toString();
        };
        QCOMPARE(heading(), QString("Checks\nPage: Picture has no ALT"));
        QVERIFY(heading(Qt::ToolTipRole).contains("announce it as an unnamed image"));
        f().PageInfo->AccessiblePageBox->setChecked(true);  // the title and a language offered
        QTRY_COMPARE(heading(), QString("Checks"));
        f().PageInfo->AccessibleTexts->DescriptionEdit->clear();
        f().PageInfo->AccessibleTexts->LanguageEdit->setText("en-");
        QTRY_COMPARE(heading(), QString("Checks\nPage: Picture has no description\nPage: No page language"));
        QCOMPARE(cell(0, Qt::DisplayRole), QString("Smaller than 24x24 px; Address on this computer only"));
    }

    // The user's texts in the list's tooltips show as they stand: an ALT text, an
    // address and a check's reason that look like markup are not read as markup.
    void tooltipsShowTheTextsLiterally() {
        QImage image(880, 440, QImage::Format_RGB888);
        image.fill(QColor(240, 230, 200));
        f().Work.setPicture(image);
        // Links are looked for in the project's folder, and a missing one is named.
        f().ProjectOpen = 1;
        f().ProjectsFolder = app->folder.programFolder();
        insertBelowAreaMarkers(f().Memo1,
                               "<AREA SHAPE=\"RECT\" ALT=\"Red box &lt;b&gt; &amp; &quot;quotes&quot;\" "
                               "COORDS=\"0,0,10,10\" HREF=\"&lt;i&gt;a.html\" TARGET=\"_self\" >");
        const auto tip = [this](int column) {
            return shownToolTip(list().data(list().index(0, column), Qt::ToolTipRole).toString());
        };
        QTRY_VERIFY(!list().data(list().index(0, AreaListModel::ChecksColumn)).toString().isEmpty());
        QCOMPARE(tip(AreaListModel::AltColumn), QString("Red box <b> & \"quotes\""));
        QCOMPARE(tip(AreaListModel::UrlColumn), QString("<i>a.html"));
        QVERIFY2(tip(AreaListModel::ChecksColumn).contains("There is no file <i>a.html in"),
                 qPrintable(tip(AreaListModel::ChecksColumn)));
    }

    void undoAndRedoGiveThePageBackByteForByte() {
        // states[0] is the untouched page, 1 to 3 follow the three links, 4 the deletion and 5 the
        // edited URL. The loops below use the index as the number of steps done.
        QList<QByteArray> states{bytes()};
        outline(f(), f().SpeedButton2, {20, 30}, {120, 90});
        writeLink(link(), "one.html", "One");
        states << bytes();
        outline(f(), f().SpeedButton1, {200, 40}, {240, 80});
        writeLink(link(), "two.html", "Two");
        states << bytes();
        polygon(f(), {{300, 20}, {380, 30}, {340, 100}});
        writeLink(link(), "three.html", "Three");
        states << bytes();

        AreasWindow& w = openList();
        QCOMPARE(list().rowCount(), 3);
        // Newest first, the rows are polygon, circle, rectangle, so this picks the circle linked
        // to two.html.
        w.selectRow(1);
        QTest::mouseClick(w.DeleteButton, Qt::LeftButton);
        states << bytes();
        QCOMPARE(list().rowCount(), 2);
        QVERIFY(!bytes().contains("two.html"));
        QCOMPARE(w.currentRow(), 1);  // the next area takes the deleted one's place

        editInPlace(w, 0, AreaListModel::UrlColumn, "four.html");
        states << bytes();
        // The edit of the URL leaves the unquoted COORDS as the link window wrote them.
        QVERIFY(bytes().contains(R"(COORDS=300,20,380,30,340,100 HREF="four.html" TARGET="_self" >)"));
        QCOMPARE(list().data(list().index(0, AreaListModel::UrlColumn)).toString(), QString("four.html"));
        QCOMPARE(states.size(), 6);

        // Every step arms the autosave, undo and redo too.
        f().Timer3->stop();
        // Cleared together with the stopped timer, so the two checks after the loop pass only if
        // undoing sets them again.
        f().PageChanged = 0;
        for (int i = 4; i >= 0; --i) {
            // Odd steps send Ctrl+Z to the list and even ones to the main window, which shows that
            // both windows work on one history. The first undo, with i = 4, goes to the main
            // window and takes back the URL edit.
            key(i % 2 ? static_cast<QWidget*>(&w) : &f(), Qt::Key_Z);
            QCOMPARE(bytes(), states[i]);
            // The expected row counts follow the states: none, one, two and three areas as the
            // links are added, then two after the deletion.
            QCOMPARE(list().rowCount(), (QList<int>{0, 1, 2, 3, 2})[i]);
        }
        QVERIFY(f().Timer3->isActive());
        QCOMPARE(f().PageChanged, 1);
        // Five undos empty the history, so each link, the deletion and the edit made exactly one
        // step.
        QVERIFY(!areas().history().canUndo());
        for (int i = 1; i <= 5; ++i) {
            // Redo has two shortcuts: Ctrl+Shift+Z is tried in the main window on odd steps,
            // Ctrl+Y in the list on even ones.
            if (i % 2)
                key(&f(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            else
                key(&w, Qt::Key_Y);
            QCOMPARE(bytes(), states[i]);
        }
        QVERIFY(!areas().history().canRedo());
    }

    // Each column is as wide as its content and heading ask (a polygon's points are
    // not cut short, the mostly empty "Reach" takes no more than its heading); the
    // URL and the ALT text share the rest and grow with the window, whose size is
    // kept for the next run.
    void columnsFitTheirContentAndGrowWithTheWindow() {
        // A settings file in a temporary folder carries the size over the restart and keeps the
        // test away from the user's own settings.
        QTemporaryDir dir;
        QSettings settings(dir.filePath("sizes.ini"), QSettings::IniFormat);
        f().rememberSizeIn(&settings);
        outline(f(), f().SpeedButton2, {20, 30}, {120, 90});
        writeLink(link(), "one.html", "One");
        // Four points with mostly three-digit numbers make the longest text in the coordinates
        // column, the one that would be cut short first.
        polygon(f(), {{60, 60}, {60, 201}, {261, 201}, {261, 60}});
        writeLink(link(), "a/rather/longer/address/of/the/second/page.html", "Second");
        AreasWindow& w = openList();
        const auto widths = [&w] {
            QList<int> out;
            for (int c = 0; c < AreaListModel::ColumnCount; ++c)
                out << w.Table->columnWidth(c);
            return out;
        };
        // Run before and after the resize, because the fitting has to hold at both sizes and not
        // just when the window opens.
        const auto verifyFitted = [&] {
            const QList<int> width = widths();
            // QTableView makes sizeHintForColumn() protected while QAbstractItemView has it
            // public; through the cast the call still reaches the table's own version.
            for (const int c : {AreaListModel::ShapeColumn, AreaListModel::CoordsColumn})
                QVERIFY(width[c] >= static_cast<QAbstractItemView*>(w.Table)->sizeHintForColumn(c));
            QCOMPARE(width[AreaListModel::ReachColumn],
                     w.Table->horizontalHeader()->sectionSizeHint(AreaListModel::ReachColumn));
            QVERIFY(width[AreaListModel::UrlColumn] > width[AreaListModel::AltColumn]);
            // The widths add up to the viewport exactly, so there is neither an empty strip at the
            // right nor anything to scroll sideways.
            QCOMPARE(std::accumulate(width.begin(), width.end(), 0), w.Table->viewport()->width());
        };
        verifyFitted();
        const QList<int> before = widths();
        const QSize larger = w.size() + QSize(300, 100);
        w.resize(larger);
        // The resize reaches the table and its columns through the event loop, so the widths are
        // read after it has turned.
        QApplication::processEvents();
        verifyFitted();
        const QList<int> after = widths();
        QVERIFY(after[AreaListModel::UrlColumn] > before[AreaListModel::UrlColumn]);
        QVERIFY(after[AreaListModel::AltColumn] > before[AreaListModel::AltColumn]);
        // The added 300 px go to the URL and ALT columns; the coordinates already fit and gain
        // nothing.
        QCOMPARE(after[AreaListModel::CoordsColumn], before[AreaListModel::CoordsColumn]);

        // The list referred to by w belongs to the run that ends here, so the new run's window is
        // fetched with openList() and given the same settings before it opens.
        app->restart();
        app->showMainWindow();
        f().rememberSizeIn(&settings);
        QCOMPARE(openList().size(), larger);
    }

    // With ZENDOLYN_SCREENSHOTS naming a folder, four areas on a picture and their
    // list with one selected are saved there as the screen shows them.
    void screenshotWhenAsked() {
        const QString shots = qEnvironmentVariable("ZENDOLYN_SCREENSHOTS");
        if (shots.isEmpty())
            QSKIP("ZENDOLYN_SCREENSHOTS is not set");
        QImage picture(440, 220, QImage::Format_RGB888);
        QPainter p(&picture);
        QLinearGradient sky(0, 0, 0, 220);
        sky.setColorAt(0, QColor(40, 60, 100));
        sky.setColorAt(1, QColor(240, 210, 160));
        p.fillRect(picture.rect(), sky);
        p.setRenderHint(QPainter::Antialiasing);
        QFont bold;
        bold.setPixelSize(16);
        bold.setBold(true);
        p.setFont(bold);
        p.setBrush(QColor(245, 245, 240));
        p.drawRect(24, 30, 110, 44);
        p.drawText(QRect(24, 30, 110, 44), Qt::AlignCenter, "Home");
        p.drawRect(24, 150, 150, 44);
        p.drawText(QRect(24, 150, 150, 44), Qt::AlignCenter, "Contact us");
        p.setBrush(QColor(250, 215, 180));
        p.drawEllipse(QPoint(215, 111), 46, 46);
        p.drawText(QRect(169, 65, 92, 92), Qt::AlignCenter, "Shop");
        p.setBrush(QColor(245, 245, 240));
        p.drawPolygon(QPolygon({QPoint(330, 40), QPoint(410, 80), QPoint(350, 150)}));
        p.drawText(QRect(330, 60, 80, 50), Qt::AlignCenter, "Blog");
        // The painter has to let go of the image before it is handed on as the finished picture.
        p.end();
        f().Work.setPicture(picture);
        const qsizetype marker = f().Memo1.indexOfContaining("<! area tags >");
        const QList<QByteArray> lines = {
            R"(<AREA SHAPE="RECT" COORDS="24,150,174,194" HREF="mailto:me@example.com" TARGET="_self" >)",
            R"(<AREA SHAPE="POLY" ALT="Blog" COORDS=330,40,410,80,350,150 HREF="blog.html" TARGET="_self" >)",
            R"(<AREA SHAPE="CIRCLE" ALT="Shop" COORDS="215,111,46" HREF="shop.html" TARGET="_self" >)",
            R"(<AREA SHAPE="RECT" ALT="Home" COORDS="24,30,134,74" HREF="index.html" TARGET="_self" >)"};
        // The insert position moves down with i, so the areas keep the order of the array instead
        // of being reversed, and row 2 below is the circle "Shop".
        for (qsizetype i = 0; i < lines.size(); ++i)
            f().Memo1.insert(marker + 1 + i, lines[i]);
        AreasWindow& w = openList();
        w.selectRow(2);
        // Gives the windows time to paint, since the picture is taken from the screen and not from
        // the widgets.
        QTest::qWait(200);
        // The rectangle around both window frames, with 10 px to spare on each side.
        const QRect both = (f().frameGeometry() | w.frameGeometry()).adjusted(-10, -10, 10, 10);
        QVERIFY(f().screen()
                    ->grabWindow(0, both.x(), both.y(), both.width(), both.height())
                    .save(shots + "/areas.png"));
    }

    // A large page is checked on a worker thread: the window goes on at once, and the
    // marks arrive for the page as it is when the answer comes, never for an older one.
    void aLargePageIsCheckedOffTheWindowsThread() {
        setGrayPicture();
        openList();
        // Builds the line of a 4 x 4 px area with its top left corner at x,y; neighbours 4 px
        // apart touch without covering one another.
        const auto square = [](int x, int y) {
            return QByteArray(
                       "<AREA SHAPE=\"RECT\" COORDS=\"%1,%2,%3,%4\" HREF=\"a.html\" TARGET=\"_self\" >")
                .replace("%1", QByteArray::number(x))
                .replace("%2", QByteArray::number(y))
                .replace("%3", QByteArray::number(x + 4))
                .replace("%4", QByteArray::number(y + 4));
        };
        const auto reach = [this](int row) {
            return list().data(list().index(row, AreaListModel::ReachColumn)).toString();
        };
        // Squares of their own, the last one a copy of the first and so hidden.
        const int n = int(AreaEditor::backgroundCheckAreas) + 20;
        const qsizetype marker = f().Memo1.indexOfContaining("<! area tags >");
        // Lays n - 1 squares in rows of 100: i = 0 stands at 0,0 and i = 123 at 92,4.
        for (int i = 0; i < n - 1; ++i)
            f().Memo1.insert(marker + 1 + i, square((i % 100) * 4, (i / 100) * 4));
        // The copy goes in as the last line. An earlier area takes the click where two overlap, so
        // the square at 0,0 in row 0 hides it completely.
        f().Memo1.insert(marker + n, square(0, 0));
        // Asked straight after the inserts, before the event loop turns: the check is still open
        // and the last row shows no mark yet.
        QVERIFY(!areas().hiddenCheckSettled());
        QCOMPARE(reach(n - 1), QString());
        QTRY_VERIFY(areas().hiddenCheckSettled());
        QCOMPARE(reach(n - 1), AreaListModel::hiddenText());
        QCOMPARE(reach(0), QString());

        // An area added while the check runs: the answer counted for the page before
        // is not shown, the one for the page as it is is.
        f().Memo1.insert(marker + 1, square(420, 200));
        // Taking the new line out again restores the text, but the check counts as settled only
        // when an answer fits the page as it now stands.
        QVERIFY(!areas().hiddenCheckSettled());
        f().Memo1.remove(marker + 1);
        QTRY_VERIFY(areas().hiddenCheckSettled());
        QCOMPARE(reach(n - 1), AreaListModel::hiddenText());

        // The first square moves away in place while a check runs, and back, and
        // away again: the moves are applied to the answer when it arrives.
        f().Memo1.insert(marker + 1, square(420, 200));
        f().Memo1.remove(marker + 1);
        // Inserting and removing a line has started another check, so the replacements that follow
        // arrive while it is running.
        QVERIFY(!areas().hiddenCheckSettled());
        f().Memo1.put(marker + 1, square(420, 200));
        f().Memo1.put(marker + 1, square(0, 0));
        // Ends at 416,200, so 0,0 is no longer covered and the copy in the last row has to lose
        // its mark.
        f().Memo1.put(marker + 1, square(416, 200));
        QTRY_VERIFY(areas().hiddenCheckSettled());
        QCOMPARE(reach(n - 1), QString());
        // With no check running, a replacement in place is worked into the known result at once,
        // so the next two lines need no waiting.
        f().Memo1.put(marker + 1, square(0, 0));
        QVERIFY(areas().hiddenCheckSettled());
        QCOMPARE(reach(n - 1), AreaListModel::hiddenText());

        // A small page is checked at once again.
        while (list().rowCount() >= AreaEditor::backgroundCheckAreas)
            f().Memo1.remove(marker + 2);
        // The loop removed lines from the second place on, which keeps the first square and its
        // copy at the end. The last row is therefore still hidden, and below the limit the result
        // is there without polling.
        QVERIFY(areas().hiddenCheckSettled());
        QCOMPARE(reach(list().rowCount() - 1), AreaListModel::hiddenText());
    }

    // "Save as web page" of a large page sums up the checks with the worker's count of
    // the hidden areas when it is for the page as it is: waited for while it still
    // counts, counted anew only when the worker counts an older page. The status line
    // says what checks of the page from scratch say.
    void publishingALargePageTakesTheWorkersAnswer_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("answered") << QString("answered");
        QTest::newRow("counting") << QString("counting");
        QTest::newRow("counting an older page") << QString("older");
    }
    void publishingALargePageTakesTheWorkersAnswer() {
        QFETCH(QString, when);
        setGrayPicture();
        const qsizetype marker = f().Memo1.indexOfContaining("<! area tags >");
        const auto square = [](int x, int y, const char* alt) {
            return "<AREA SHAPE=\"RECT\" ALT=\"" + QByteArray(alt) + "\" COORDS=\"" + QByteArray::number(x) +
                   "," + QByteArray::number(y) + "," + QByteArray::number(x + 30) + "," +
                   QByteArray::number(y + 30) + "\" HREF=\"#a\" TARGET=\"_self\" >";
        };
        // Squares of their own, two of them behind earlier ones, one without ALT text.
        const int n = int(AreaEditor::backgroundCheckAreas) + 20;
        QList<QByteArray> lines = f().Memo1.lines();
        QList<QByteArray> areaLines;
        for (int i = 0; i < n - 2; ++i)
            areaLines << square((i % 40) * 10, (i / 40) * 10, i == 7 ? "" : "Square");
        areaLines << square(0, 0, "Copy") << square(10, 0, "Copy");
        for (qsizetype i = 0; i < areaLines.size(); ++i)
            lines.insert(marker + 1 + i, areaLines[i]);
        f().Memo1.setLines(lines);
        QVERIFY(!areas().hiddenCheckSettled());
        if (when == "answered")
            QTRY_VERIFY(areas().hiddenCheckSettled());
        if (when == "older") {
            f().Memo1.insert(marker + 1, square(400, 190, "New"));
            f().Memo1.remove(marker + 1);
        }
        // The areas as the editor holds them, always for the page as it is. While a
        // worker still counts an older page (when it has not finished by the time the
        // page changed back) there are none.
        const std::optional<AreaEditor::ReadPage> read = areas().readPage();
        QVERIFY(read || when == "older");
        if (read) {
            QVERIFY(areas().hiddenCheckSettled());
            QCOMPARE(read->entries.size(), n);
            QCOMPARE(read->hidden, findHiddenAreas(read->shapes, QSize(440, 220)));
            QCOMPARE(read->hidden.size(), 2);
        }

        QFile picture(f().ProjectsFolder + "large.jpg");
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();
        f().Edit6->setText("large.jpg");
        f().Publisher->bwebsaveClick();
        AreaChecks fresh(
            {QSize(440, 220), false, QFileInfo(f().ProjectsFolder + "large.html").absolutePath()});
        fresh.run(f().Memo1);
        QVERIFY(fresh.summary().contains(" - 2 areas are hidden by areas in front"));
        QVERIFY(fresh.summary().contains(" - 1 area has no ALT text"));
        QCOMPARE(app->form6().StatusText->text(),
                 "RIGHT CLICK ON YOUR NEW WEB PAGE TO MAKE IT A DESKTOP ITEM" + fresh.summary());
        QTRY_VERIFY(areas().hiddenCheckSettled());
    }

    void theListFollowsTheDocument() {
        AreasWindow& w = openList();
        QCOMPARE(list().rowCount(), 0);
        outline(f(), f().SpeedButton2, {20, 30}, {120, 90});
        writeLink(link(), "one.html", "One");
        QCOMPARE(list().rowCount(), 1);
        QVERIFY(areas().history().canUndo());

        // An opened project brings its areas, a line it cannot read among them, and a
        // new history.
        PageDocument page;
        initmemo(page);
        const qsizetype marker = page.indexOfContaining("<! area tags >");
        // Inserting at the same place reverses the order: row 0 is the polygon, row 1 the line
        // written by hand, row 2 the rectangle.
        for (const QByteArray& line : {kRect, QByteArray("<area by hand>"), kPoly})
            page.insert(marker + 1, line);
        const QString folder = app->folder.file("Projects") + "/";
        page.saveToFile(folder + "site.iicr");
        QVERIFY(
            ProjectFile::write(folder + "site.zdlp", {folder + "site.iicr", "", "", "", "", "", "", "", ""}));
        // Reading replaces the page and its history, so the link added above is gone from the list
        // and can no longer be undone.
        QCOMPARE(f().Projects->readProjectFile(folder + "site.zdlp"), ProjectCommands::ReadResult::Read);
        QCOMPARE(list().rowCount(), 3);
        QVERIFY(!areas().history().canUndo());
        // The line holds the entity; the list shows the letter it stands for.
        QCOMPARE(list().data(list().index(0, AreaListModel::AltColumn)).toString(),
                 QString::fromUtf8("café"));
        QCOMPARE(list().data(list().index(1, AreaListModel::ShapeColumn)).toString(),
                 QString("unrecognised"));
        // A line that cannot be read as an area is shown whole in the coordinates column, so the
        // user can still tell which line it is.
        QCOMPARE(list().data(list().index(1, AreaListModel::CoordsColumn)).toString(),
                 QString("<area by hand>"));
        QVERIFY(!(list().flags(list().index(1, AreaListModel::UrlColumn)) & Qt::ItemIsEditable));
        w.selectRow(1);
        QVERIFY(!w.DeleteButton->isEnabled() && !w.TestLinkButton->isEnabled());
        // With the focus in the table, Delete would remove a normal row. For the unrecognised one
        // the page must stay equal to the saved bytes.
        focusTable(w);
        QTest::keyClick(w.Table, Qt::Key_Delete);
        QCOMPARE(bytes(), page.toBytes());

        // Editing one text keeps the other as it stands in the line.
        editInPlace(w, 0, AreaListModel::UrlColumn, "q.html");
        QCOMPARE(
            f().Memo1.line(marker + 1),
            QByteArray(
                R"(<AREA SHAPE="POLY" ALT="caf&#233;" COORDS=300,20,400,20,350,100 HREF="q.html" TARGET="_self" >)"));

        // Row 2 is the rectangle, a recognised area, so here the same key does delete.
        w.selectRow(2);
        focusTable(w);
        QTest::keyClick(w.Table, Qt::Key_Delete);
        QCOMPARE(list().rowCount(), 2);
        QVERIFY(!bytes().contains("r.html"));

        // A new project starts an empty page and a new history.
        f().ProjectOpen = 1;
        // The new project asks two questions, and both answers are queued in the order in which
        // the questions come.
        app->dialogs.answers = {Dialogs::No, Dialogs::No};
        app->dialogs.expect("Save Project First?");
        app->dialogs.expect("Do you want to load an existing picture now?");
        app->dialogs.fileNames = {""};
        f().Projects->BitBtn1Click();
        QCOMPARE(list().rowCount(), 0);
        QVERIFY(!areas().history().canUndo());
        QVERIFY(!w.DeleteButton->isEnabled());
    }

    void selectingARowHighlightsItsOutline() {
        setGrayPicture();
        const qsizetype marker = f().Memo1.indexOfContaining("<! area tags >");
        for (const QByteArray& line : {kRect, kCircle, kPoly})
            f().Memo1.insert(marker + 1, line);
        const QPoint centres[] = {{350, 45}, {200, 60}, {60, 50}};  // rows: polygon, circle, rectangle
        const QPoint edges[] = {{350, 20}, {230, 60}, {20, 50}};

        // Every area is outlined, none is highlighted.
        QImage shot = picture();
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(shot.pixel(centres[row]), kGray);
            QVERIFY2(blackOrWhite(shot.pixel(edges[row])), qPrintable(QString::number(row)));
        }

        AreasWindow& w = openList();
        for (int selected : {1, 2, 0}) {
            w.selectRow(selected);
            shot = picture();
            for (int row = 0; row < 3; ++row) {
                const QString which = QString("selected %1, row %2").arg(selected).arg(row);
                QVERIFY2((shot.pixel(centres[row]) != kGray) == (row == selected), qPrintable(which));
                QVERIFY2(tinted(shot.pixel(edges[row])) == (row == selected), qPrintable(which));
            }
        }

        QCOMPARE(list().data(list().index(1, AreaListModel::AltColumn)).toString(), QString("No ALT text"));

        // Scrolled, the outlines keep their place on the picture; the view scrolls
        // where the picture does not fit.
        QImage large(1024, 742, QImage::Format_RGB888);
        large.fill(kGray);
        QPainter(&large).drawImage(0, 0, f().Image1->picture());
        f().Work.setPicture(large);
        f().ScrollBox1->horizontalScrollBar()->setValue(30);
        f().ScrollBox1->verticalScrollBar()->setValue(10);
        const QImage view = f().ScrollBox1->viewport()->grab().toImage();
        QVERIFY(tinted(view.pixel(edges[0] + QPoint(13 - 30, 13 - 10))));
        QVERIFY(blackOrWhite(view.pixel(edges[1] + QPoint(13 - 30, 13 - 10))));

        // Hidden, and with the list closed, the picture shows as it is.
        areas().ShowBox->click();
        shot = picture();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(shot.pixel(edges[row]), kGray);
        areas().ShowBox->click();
        w.close();
        shot = picture();
        QCOMPARE(shot.pixel(centres[0]), kGray);
        QVERIFY(blackOrWhite(shot.pixel(edges[0])));
    }

    void rightClickOpensTheMenuAndTestLinkShowsTheUrl() {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        QTest::mousePress(f().Image1, Qt::RightButton, {}, {50, 50});
        QTRY_VERIFY(areas().PictureMenu->isVisible());
        QTest::mouseRelease(f().Image1, Qt::RightButton, {}, {50, 50});
        QVERIFY(f().Shape1->isHidden());
        QVERIFY(!link().isVisible());
        QCOMPARE(f().Dragging, 0);
        QStringList texts;
        for (QAction* a : areas().PictureMenu->actions())
            if (!a->isSeparator())
                texts << a->text();
        QCOMPARE(texts, QStringList({"Areas…", "Show Areas", "Bring to Front", "Send to Back", "Duplicate",
                                     "Cut", "Copy", "Paste", "Import Web Page…", "Copy HTML for another page",
                                     "Save HTML for another page…", "Save as SVG"}));
        areas().PictureMenu->actions().at(0)->trigger();
        areas().PictureMenu->close();
        QVERIFY(areas().window() && areas().window()->isVisible());

        const QString target = app->folder.file("Projects") + "/target.html";
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<title>target</title>target");
        file.close();
        const QString url = QUrl::fromLocalFile(target).toString();
        outline(f(), f().SpeedButton2, {20, 30}, {120, 90});
        writeLink(link(), url, "Target");
        areas().window()->selectRow(0);
        QTest::mouseClick(areas().window()->TestLinkButton, Qt::LeftButton);
        QVERIFY(app->form6().isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(app->form6().WebBrowser1->LocationURL(), url, 20000);
    }

    // The flow of outlining, linking, "Done" and publishing gives the same page with
    // and without the areas window; an area without ALT text adds the hint and the
    // count, and only then.
    void publishedPageIsTheSameWithTheAreasWindowUsed() {
        // publish() builds fixtures of its own, so the one made by init() is dropped first; the
        // later reset in cleanup() then finds nothing to do.
        app.reset();
        const QString plainStatus = "RIGHT CLICK ON YOUR NEW WEB PAGE TO MAKE IT A DESKTOP ITEM";
        const Published without = publish(false, "Two");
        const Published with = publish(true, "Two");
        // Two failed runs would both give an empty page and compare as equal; this rules that out.
        QVERIFY(!without.page.isEmpty());
        QCOMPARE(with.page, without.page);
        QCOMPARE(without.status, plainStatus);
        QCOMPARE(with.status, plainStatus);
        QCOMPARE(without.hint, QString("CLICK HOLD AND MOVE MOUSE TO OUTLINE CIRCLE LINK AREA"));

        const Published noAlt = publish(true, "");
        // Leaving the ALT text empty removes the whole attribute with its leading space, and
        // nothing else in the page changes. The copy is needed because replace() works in place.
        QCOMPARE(noAlt.page, QByteArray(without.page).replace(R"( ALT="Two")", ""));
        QCOMPARE(noAlt.status, plainStatus + " - 1 area has no ALT text");
        QCOMPARE(noAlt.hint, AreaEditor::noAltHint());
    }
};

// The class is declared in a source file and not in a header, so the code moc makes for it has to
// be included right below.
ZENDOLYN_QTEST_MAIN(AreasTest)
#include "AreasTest.moc"
