#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/ProjectCommands.h"
#include "app/WebPageImport.h"
#include "areas/AreaGeometry.h"
#include "areas/AreaListModel.h"
#include "areas/AreaParser.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "links/AreasWindow.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"

namespace {

// The file is closed when the local QFile goes out of scope, so its bytes are complete before a
// page is imported. A failing check returns from this helper only: the test is marked failed, but
// its caller carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Both places are filled by one arg call, so a path that itself holds "%2" is not substituted a
// second time.
QString refusal(const QString& page, const QString& why) {
    return QStringLiteral("The page %1 cannot be imported.\n\n%2").arg(QDir::toNativeSeparators(page), why);
}

// A line another editor wrote (moc reads no raw string in a class).
const QByteArray kHandWritten = R"(<area title="Hi" href='x.html' coords="10 10 50 40" class=big>)";

}  // namespace

// "Import Web Page…" in the running program, and hand-written AREA lines in the
// "Areas" list.
class WebPageImportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // These shortcuts reach through the current fixture, so they and the references they return
    // hold only between init and cleanup.
    TForm1& f() { return app->form1(); }
    AreaEditor& areas() { return *f().Areas; }
    AreaListModel& list() { return areas().model(); }
    QString file(const QString& name) { return app->folder.file(name); }

    // A page with a 300x200 PNG picture beside it.
    QString shopPage() {
        QImage picture(300, 200, QImage::Format_RGB888);
        picture.fill(QColor(10, 120, 200));
        // QVERIFY expands to a plain return on failure, which does not compile in a function
        // returning QString; the void lambda gives it something to return from. A failed save
        // therefore leaves the lambda, not shopPage.
        [&] { QVERIFY(picture.save(file("shop.png"))); }();
        const QString page = file("shop.html");
        // The three areas cover three outcomes: the rectangle carries a title attribute that must
        // survive the rewriting, the circle has neither ALT nor title, and the DEFAULT area is the
        // one skipped. That is where the summary's "2 areas imported; 1 skipped" comes from.
        writeFile(
            page,
            "<!DOCTYPE html><html><head><title>The Shop</title>\n"
            "<meta name=\"author\" content=\"Ann\"><meta name=\"keywords\" content=\"shop\"></head><body>\n"
            "<img src=\"shop.png\" usemap=\"#shop\">\n"
            "<map name=\"shop\">\n"
            "<area shape=\"rect\" coords=\"0,0,100,50\" href=\"a.html\" alt=\"A\" title=\"First\">\n"
            "<area shape=\"circle\" coords=\"200,100,30\" href=\"b.html\">\n"
            "<area shape=\"default\" href=\"all.html\">\n"
            "</map></body></html>\n");
        return page;
    }

private slots:
    // Qt Test calls this before each test function and cleanup after it. The fresh work matters to
    // the tests that check canUndo, and the window must be shown for isVisible to hold.
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
    }
    void cleanup() { app.reset(); }

    // The button sits in the free part of the top row, named as its command; the
    // picture's menu has the command too. Nothing specified has moved.
    void commandIsOnTheTopRowAndInThePictureMenu() {
        QCOMPARE(f().size(), QSize(546, 606));
        QToolButton* button = f().Import->ImportButton;
        QVERIFY(button->isVisible());
        QCOMPARE(button->accessibleName(), QStringLiteral("Import Web Page…"));
        QCOMPARE(button->defaultAction()->text(), QStringLiteral("Import Web Page…"));
        QVERIFY(!button->text().isEmpty());
        // Its caption fits the room it has.
        QVERIFY(button->sizeHint().width() <= button->width());
        // A widget's geometry is relative to its parent, so the overlap test below means something
        // only while the button and the widgets compared share one.
        const QRect place = button->geometry();
        for (QWidget* other :
             {static_cast<QWidget*>(f().SpeedButton16), static_cast<QWidget*>(f().SpeedButton11),
              static_cast<QWidget*>(f().BitBtn6), static_cast<QWidget*>(f().SpeedButton15),
              static_cast<QWidget*>(f().sbut4), static_cast<QWidget*>(f().butfin),
              static_cast<QWidget*>(f().butstart), static_cast<QWidget*>(f().butcancel),
              static_cast<QWidget*>(areas().ListButton), static_cast<QWidget*>(areas().ShowBox),
              static_cast<QWidget*>(f().Panel1)})
            QVERIFY2(!place.intersects(other->geometry()), qPrintable(other->objectName()));
        QCOMPARE(f().sbut4->geometry(), QRect(464, 1, 25, 25));
        QVERIFY(areas().PictureMenu->actions().contains(f().Import->ImportAction));
    }

    // The page's picture and areas become a new project's, in page order, with the
    // page information; one summary, then the saves as after "Make Web Page".
    void importsAPage() {
        const QString page = shopPage();
        app->dialogs.expect("2 areas imported; 1 skipped: a DEFAULT area");
        // The names are used up in the order the dialogs ask: the page to open, then the project
        // file, then the picture file.
        app->dialogs.fileNames << page << file("Projects/shop.zdlp") << file("Projects/shop.jpg");
        f().Import->ImportAction->trigger();

        QCOMPARE(f().Image1->picture().size(), QSize(300, 200));
        QCOMPARE(list().rowCount(), 2);
        const QList<AreaEntry>& entries = list().entries();
        // The known attributes come in the writer's order, SHAPE, ALT, COORDS, HREF, TARGET, and
        // the leftover title follows TARGET. The page gave no target, so "_self" is filled in.
        QCOMPARE(
            entries[0].line,
            QByteArray(
                R"(<AREA SHAPE="RECT" ALT="A" COORDS="0,0,100,50" HREF="a.html" TARGET="_self" title="First" >)"));
        QCOMPARE(entries[1].line,
                 QByteArray(R"(<AREA SHAPE="CIRCLE" COORDS="200,100,30" HREF="b.html" TARGET="_self" >)"));
        QCOMPARE(f().PageInfo->Edit5->text(), QStringLiteral("The Shop"));
        QCOMPARE(f().PageInfo->Edit1->text(), QStringLiteral("Ann"));
        QCOMPARE(f().PageInfo->Edit4->text(), QStringLiteral("shop"));
        QVERIFY(QFile::exists(file("Projects/shop.zdlp")));
        QVERIFY(QFile::exists(file("Projects/shop.jpg")));
        QCOMPARE(f().windowTitle(), QStringLiteral("shop"));
        QCOMPARE(f().Edit6->text(), QStringLiteral("shop.jpg"));
        // One step of the history takes the whole page back.
        QVERIFY(areas().history().canUndo());
        // The saves have not emptied the history, and a single undo takes away both areas
        // together, not one after the other.
        areas().history().undo();
        QCOMPARE(list().rowCount(), 0);
    }

    // A page this program published keeps the template's placeholders where its
    // author gave no text: they are not taken as page information, with or without
    // their "~". The checks look at the imported areas in the new project's folder at
    // once: a missing link target and an empty link are found before any edit, and a
    // NOHREF area is left alone.
    void placeholdersAreNoPageInformationAndChecksRunAtOnce() {
        QImage picture(300, 200, QImage::Format_RGB888);
        picture.fill(Qt::white);
        QVERIFY(picture.save(file("own.png")));
        const QString page = file("own.html");
        writeFile(page,
                  "<html><head><title>~Blank</title>\n"
                  "<meta name=\"AUTHOR\" content=\"~Unknown Author\">\n"
                  "<meta name=\"DESCRIPTION\" content=\"Unknown Description\">\n"
                  "<meta name=\"KEYWORDS\" content=\"~Unknown Keywords\"></head><body>\n"
                  "<img src=\"own.png\" usemap=\"#m\"><map name=\"m\">\n"
                  "<area shape=\"rect\" coords=\"0,0,100,100\" href=\"missing.html\" alt=\"Gone\">\n"
                  "<area shape=\"rect\" coords=\"100,0,200,100\" href=\"javascript:go()\" alt=\"Script\">\n"
                  "<area shape=\"rect\" coords=\"200,0,300,100\" nohref alt=\"Nothing\">\n"
                  "</map></body></html>\n");
        const QStringList before{f().PageInfo->Edit1->text(), f().PageInfo->Edit3->text(),
                                 f().PageInfo->Edit4->text(), f().PageInfo->Edit5->text()};
        app->dialogs.expect(
            "3 areas imported (2 without a link); removed: a script link (javascript:, vbscript: or data:) "
            "from 1 "
            "area");
        app->dialogs.fileNames << page << file("Projects/own.zdlp") << file("Projects/own.jpg");
        f().Import->ImportAction->trigger();
        QCOMPARE(list().rowCount(), 3);
        const QStringList after{f().PageInfo->Edit1->text(), f().PageInfo->Edit3->text(),
                                f().PageInfo->Edit4->text(), f().PageInfo->Edit5->text()};
        QCOMPARE(after, before);
        for (const QString& text : after)
            QVERIFY2(!text.contains("Unknown") && text != "~Blank", qPrintable(text));

        const auto checks = [this](int row) {
            return list().data(list().index(row, AreaListModel::ChecksColumn)).toString();
        };
        QCOMPARE(checks(0), QStringLiteral("Link target missing"));
        QCOMPARE(checks(1), QStringLiteral("No link"));
        QCOMPARE(checks(2), QString());
    }

    // With unsaved work the question comes first; Cancel leaves everything as it was.
    void unsavedWorkIsAskedAboutFirst() {
        QImage picture(50, 50, QImage::Format_RGB888);
        picture.fill(Qt::red);
        // This goes through the work's history, so it counts as unsaved work and brings up the
        // question.
        f().Work.setPicture(picture);
        const QByteArray before = f().Memo1.toBytes();
        app->dialogs.expect("Save Project First?");
        app->dialogs.answers << Dialogs::Cancel;
        app->dialogs.fileNames << shopPage();
        f().Import->ImportAction->trigger();
        QCOMPARE(f().Image1->picture().size(), QSize(50, 50));
        QCOMPARE(f().Memo1.toBytes(), before);
        // The page's name is still queued, so Cancel ended the command before a file was asked
        // for. The page itself is a good one: had the import gone on, the picture would be
        // 300x200, not 50x50.
        QCOMPARE(app->dialogs.fileNames.size(), 1);
    }

    // A page or picture that cannot be taken is said, and nothing changes.
    void refusedPagesChangeNothing() {
        const QString missing = file("missing.html");
        writeFile(missing, "<img src=gone.png usemap=#m><map name=m></map>");
        const QString web = file("web.html");
        writeFile(web, "<img src=https://example.org/p.png usemap=#m><map name=m></map>");
        const QString none = file("none.html");
        writeFile(none, "<html><body><p>No map here</p></body></html>");
        const QString big = file("big.html");
        {
            QFile out(big);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // One byte past the limit: 16 << 20 is 16777216, so the file is 16777217 bytes long.
            // Resizing gives it that length without building the content in memory, and the
            // enclosing block closes it before the import opens it.
            QVERIFY(out.resize((qint64(16) << 20) + 1));
        }
        const QString badPicture = file("bad.html");
        // The file exists and is named as a PNG, so the page passes the checks for a map and a
        // present picture, and it is reading the image that fails. It is kept out of the table
        // because its message and caption differ from a refusal's.
        writeFile(file("bad.png"), "not a picture at all");
        writeFile(badPicture, "<img src=bad.png usemap=#m><map name=m></map>");
        const struct {
            QString page;
            QString message;
        } cases[] = {
            {missing, refusal(missing, QStringLiteral("The picture %1 cannot be found.")
                                           .arg(QDir::toNativeSeparators(file("gone.png"))))},
            {web,
             refusal(web, QStringLiteral(
                              "The picture https://example.org/p.png is not on this computer: only a "
                              "picture beside the page or elsewhere on this computer can be imported."))},
            {none,
             refusal(none, QStringLiteral("The page has no image map: no picture with a USEMAP that names a "
                                          "MAP of the page."))},
            {big, refusal(big, QStringLiteral("The page is larger than 16 MiB."))},
        };
        const QByteArray before = f().Memo1.toBytes();
        // Comparing cache keys shows that the view still holds the same image, not merely one with
        // equal pixels. The copy kept here shares that image's data.
        const QImage picture = f().Image1->picture();
        // The state is recorded once, before the loop, so a change left behind by one case cannot
        // pass as the starting point of the next.
        for (const auto& c : cases) {
            app->dialogs.expect(c.message);
            app->dialogs.fileNames << c.page;
            f().Import->ImportAction->trigger();
            QCOMPARE(f().Memo1.toBytes(), before);
            QCOMPARE(f().Image1->picture().cacheKey(), picture.cacheKey());
            // A refused import must not leave even an empty step behind.
            QVERIFY(!areas().history().canUndo());
        }
        // A picture the readers refuse is said as any picture that cannot be opened.
        app->dialogs.expect(
            QStringLiteral("The picture %1 is not a valid PNG file: unable to read image data.")
                .arg(QDir::toNativeSeparators(file("bad.png"))));
        app->dialogs.fileNames << badPicture;
        f().Import->ImportAction->trigger();
        QCOMPARE(app->dialogs.shown.last().caption, QStringLiteral("Open Error"));
        QCOMPARE(f().Memo1.toBytes(), before);
        QCOMPARE(f().Image1->picture().cacheKey(), picture.cacheKey());
        QVERIFY(!areas().history().canUndo());
    }

    // A hand-written AREA line is an area in the list: selectable, with its link to
    // test, editable and deletable; the first edit writes it in the writer's form,
    // keeping the attributes the writer does not know after TARGET.
    void handWrittenLinesAreAreas() {
        // The size shows up again below: the DEFAULT area has no COORDS, and its row reports the
        // whole picture, 0,0,400,200.
        QImage picture(400, 200, QImage::Format_RGB888);
        picture.fill(Qt::white);
        f().Work.setPicture(picture);
        const QByteArray hand = kHandWritten;
        const QByteArray notArea = "<p>not an area</p>";
        PageDocument& page = f().Memo1;
        const qsizetype marker = page.indexOfContaining("<! area tags >");
        // Each insert goes directly below the marker and pushes the earlier ones down, so the
        // final order is the reverse: the DEFAULT area at marker + 1, the hand-written one at
        // marker + 2 and the paragraph at marker + 3. They are rows 0, 1 and 2 of the list.
        page.insert(marker + 1, notArea);
        page.insert(marker + 1, hand);
        page.insert(marker + 1, R"(<AREA shape=default HREF="all.html">)");
        // The paragraph has a row too, shown as "unrecognised", so rows keep step with the lines
        // below the marker.
        QCOMPARE(list().rowCount(), 3);
        QCOMPARE(list().data(list().index(0, AreaListModel::ShapeColumn)).toString(),
                 QStringLiteral("Rectangle"));
        QCOMPARE(list().data(list().index(0, AreaListModel::CoordsColumn)).toString(),
                 QStringLiteral("0,0,400,200"));
        QCOMPARE(list().data(list().index(1, AreaListModel::UrlColumn)).toString(), QStringLiteral("x.html"));
        QCOMPARE(list().data(list().index(2, AreaListModel::ShapeColumn)).toString(),
                 QStringLiteral("unrecognised"));
        QVERIFY(list().flags(list().index(1, AreaListModel::UrlColumn)) & Qt::ItemIsEditable);

        areas().openList();
        AreasWindow& w = *areas().window();
        w.selectRow(1);
        // A selection made in the window must reach the editor, as both work on the same row.
        QCOMPARE(areas().selected(), 1);
        QVERIFY(w.DeleteButton->isEnabled() && w.TestLinkButton->isEnabled());
        // The area a click follows there: the DEFAULT area covers the picture, first.
        QCOMPARE(areas().areaAt(QPoint(20, 20)), 0);

        // Moved with the select tool's step: rewritten in the writer's form.
        const std::optional<AreaGeometry> shape = areas().shapeOf(1);
        // Needed before the dereference below: an area whose coordinates could not be read would
        // have no shape to move.
        QVERIFY(shape.has_value());
        areas().reshape(1, shape->moved(5, 0, areas().pictureSize()), QStringLiteral("Move Area"));
        // Moving by 5,0 turns 10 10 50 40 into 15,10,55,40. The rewriting also replaces the blanks
        // with commas, puts double quotes around every value and adds the TARGET the line lacked,
        // while title and class keep their order.
        QCOMPARE(
            page.line(marker + 2),
            QByteArray(
                R"(<AREA SHAPE="RECT" COORDS="15,10,55,40" HREF="x.html" TARGET="_self" title="Hi" class="big" >)"));
        areas().history().undo();
        // Undoing must bring back the exact bytes, with the lower case, single quotes and blanks,
        // which could not be rebuilt from the rewritten line.
        QCOMPARE(page.line(marker + 2), hand);

        areas().editArea(1, AreaListModel::AltColumn, QStringLiteral("Hello"));
        // ALT gets its place between SHAPE and COORDS, and title stays a separate attribute. The
        // coordinates are the original ones, as the move was undone.
        QCOMPARE(
            page.line(marker + 2),
            QByteArray(
                R"(<AREA SHAPE="RECT" ALT="Hello" COORDS="10,10,50,40" HREF="x.html" TARGET="_self" title="Hi" class="big" >)"));
        areas().history().undo();
        areas().deleteArea(1);
        QCOMPARE(list().rowCount(), 2);
        // Deleting removes the whole line and leaves no blank one, so the paragraph moves up from
        // marker + 3 to marker + 2.
        QCOMPARE(page.line(marker + 2), notArea);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file; its
// generated code is compiled in here.
ZENDOLYN_QTEST_MAIN(WebPageImportTest)
#include "WebPageImportTest.moc"
