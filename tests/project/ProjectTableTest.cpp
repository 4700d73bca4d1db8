/*
 * Plays each row of a command, state and answer table against the real main window, with scripted
 * dialogs in place of a user. A row first builds its project on disk and opens or creates it in
 * the window, then makes unsaved changes and records the page, the picture size and the folder's
 * files. From the row's three words it works out which dialogs must appear, and queues their
 * answers before the click, since the command asks while it runs. Afterwards it compares folder,
 * window and publishing result with what those words imply. The fixture and the optional small
 * disk are shared by the helpers and live for one row.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/PictureFiles.h"
#include "app/ProjectCommands.h"
#include "app/WebPageImport.h"
#include "areas/AreaTag.h"
#include "base/AppError.h"
#include "base/Folders.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "imaging/JpegCodec.h"
#include "project/ProjectFile.h"
#include "project/ProjectPublisher.h"
#include "project/ProjectStore.h"
#include "support/AppFixture.h"
#include "support/FileBytes.h"
#include "support/NoWriteAccess.h"
#include "support/SmallDisk.h"
#include "support/WindowTestMain.h"

namespace {

// The seed shifts red and blue but not green, so two pictures of one size can differ in their
// pixels. At x = 44 of 88, red is 127 with seed 0 and 132 with seed 5.
QImage gradient(int w, int h, int seed = 0) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 255 / w + seed) % 256, y * 255 / h, (x * y + seed) % 256));
    return image;
}

const QByteArray kTripArea =
    R"(<AREA SHAPE="RECT" ALT="Trip" COORDS="1,2,30,40" HREF="trip.html" TARGET="_self" >)";
// The unsaved edit of each row. It differs from kTripArea, so a page on disk shows whether the
// edit reached it.
const QByteArray kNewArea = R"(<AREA SHAPE="CIRCLE" COORDS="20,20,5" HREF="new.html" TARGET="_self" >)";

using Files = QMap<QString, QByteArray>;

}  // namespace

// Every project command in every state of the project on disk, with every answer:
// the files on disk byte for byte, which project is current, its caption, whether
// the work counts as saved, and what --publish of the project file then does.
class ProjectTableTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    // Set only in the full disk rows; in the others it stays empty and resetting it does nothing.
    std::unique_ptr<SmallDisk> disk;

    // Valid only between init and cleanup, as the window belongs to the fixture.
    TForm1& f() { return app->form1(); }
    ScriptedDialogs& dialogs() { return app->dialogs; }
    QString projects() { return app->folder.file("Projects") + "/"; }

    // The project "trip" in a folder of its own: page with one area, texts, picture.
    QString writeTrip(const QString& folder) {
        QDir().mkpath(folder);
        PageDocument page;
        fillFreshDocument(page, f().ProgramFolder);
        insertBelowAreaMarkers(page, kTripArea);
        JpegCodec::saveToFile(gradient(88, 44), folder + "trip.jpg");
        // Later checks rely on two positions: index 0 holds the page document with its full path,
        // index 6 the picture as a bare name beside the project file.
        const QStringList lines = {folder + "trip.iicr", "Ann",     "Travel",         "About", "k", "Trip",
                                   "trip.jpg",           "(c) Ann", "ann@example.com"};
        // No picture is handed to this save, because trip.jpg was already written above.
        ProjectStore::save({folder + "trip.zdlp", lines, page.toBytes(), {}, {}});
        return folder + "trip.zdlp";
    }
    // Hidden files are included, so a temporary file left by a save shows up as an extra key when
    // two maps are compared.
    Files filesIn(const QString& folder) {
        Files files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            files[name] = fileBytes(folder + name);
        return files;
    }
    // What --publish of the project file does now: the picture it wrote, or why not.
    QString publishResult(const QString& project) {
        // The folder is deleted on return, so the published picture has to be compared before
        // that.
        QTemporaryDir out;
        try {
            const ProjectPublisher::Published published = ProjectPublisher::publish(project, out.path());
            const QString named = ProjectFile::decode(fileBytes(project)).value(6);
            return fileBytes(published.picture) == fileBytes(folderOf(project) + named)
                       ? "published"
                       : "published another picture";
        } catch (const AppError& e) {
            // The error's text serves as the result, so the caller checks success and failure
            // alike by comparing one string.
            return e.text();
        }
    }

private slots:
    // Qt Test calls this before every data row, so each row starts with a new fixture and window.
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
    }
    void cleanup() {
        app.reset();
        disk.reset();
    }

    void table_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("answer");
        // Each state gets 2 rows without a question and 5 times 3 with one, so the six states make
        // 102 rows. The answer "-" marks a command that asks nothing.
        for (const char* state : {"opened elsewhere", "new", "picture missing", "page document missing",
                                  "read-only folder", "full disk"}) {
            for (const char* command : {"save", "web page"})
                QTest::addRow("%s, %s", command, state) << command << state << "-";
            for (const char* command : {"exit", "close", "new", "open", "import"})
                for (const char* answer : {"Yes", "No", "Cancel"})
                    QTest::addRow("%s, %s, %s", command, state, answer) << command << state << answer;
        }
    }

    void table() {
        QFETCH(QString, command);
        QFETCH(QString, state);
        QFETCH(QString, answer);
        // The project and the state of its files and of the work.
        QString folder = app->folder.file("trips") + "/";
        if (state == "full disk") {
            // The project sits directly on the small disk, so all files of its save share the 256
            // KiB. Without the rights to mount it, only this row is skipped.
            disk = std::make_unique<SmallDisk>(app->folder.file("small"), 256 * 1024);
            if (!disk->mounted())
                QSKIP("a small disk cannot be mounted here (needs root)");
            folder = disk->path() + "/";
        }
        QString project = writeTrip(folder);
        // The targets of the open and import commands are made in every row, and before the files
        // are recorded: in the state "new" the Projects folder is itself the folder under
        // comparison.
        PageDocument other;
        fillFreshDocument(other, f().ProgramFolder);
        insertBelowAreaMarkers(other, "<AREA other>");
        ProjectStore::save({projects() + "other.zdlp",
                            ProjectFile::linesFor(projects() + "other.iicr", {}, ""),
                            other.toBytes(),
                            {},
                            {}});
        QVERIFY(gradient(30, 20).save(projects() + "shop.png"));
        writeFileBytes(projects() + "shop.html",
                       "<html><body><img src=\"shop.png\" usemap=\"#m\"><map name=\"m\">"
                       "<area shape=\"rect\" coords=\"1,1,9,9\" href=\"imported.html\"></map></body></html>");

        QString name = "trip";
        if (state == "new") {
            // The project is created through the window, declining a picture at first. The photo
            // is then opened from outside the Projects folder, so a save has to bring it in beside
            // n.zdlp.
            dialogs().fileNames << projects() + "n.zdlp";
            dialogs().answers << Dialogs::No;
            dialogs().expect("Do you want to load an existing picture now?");
            QTest::mouseClick(f().BitBtn1, Qt::LeftButton);
            const QString photo = app->folder.file("photo.jpg");
            JpegCodec::saveToFile(gradient(60, 30, 7), photo);
            f().Pictures->openPicture(photo);
            project = projects() + "n.zdlp";
            folder = projects();
            name = "n";
        } else {
            // The file is removed before the project is opened, so the warning belongs to the
            // opening and must be expected here.
            if (state == "picture missing") {
                QFile::remove(folder + "trip.jpg");
                dialogs().expect("The picture " + folder +
                                 "trip.jpg cannot be opened: No such file or directory.");
            }
            if (state == "page document missing") {
                QFile::remove(folder + "trip.iicr");
                dialogs().expect("The page document " + folder +
                                 "trip.iicr cannot be opened: No such file or directory.");
            }
            QVERIFY(f().openGivenFile(project));
        }
        QCOMPARE(f().windowTitle(), name);
        // One unsaved change of the page, and of the picture where there is one.
        f().Work.edit("Write Area", [this] { insertBelowAreaMarkers(f().Memo1, kNewArea); });
        // The new picture has the size of trip's own but other pixels. In the state "new" it
        // replaces the 60 by 30 photo, so the size recorded below is 88 by 44.
        if (f().Work.hasUserPicture() && state != "full disk")
            f().Work.setPicture(gradient(88, 44, 5));
        if (state == "full disk") {
            // A picture whose JPEG is larger than the disk.
            QImage noisy(1600, 1200, QImage::Format_RGB888);
            // Neighbouring pixels differ strongly, which JPEG compresses badly. With 1,920,000
            // pixels, about 1.1 bits for each already fill 256 KiB.
            for (int y = 0; y < noisy.height(); ++y)
                for (int x = 0; x < noisy.width(); ++x)
                    noisy.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x ^ y) % 256));
            f().Work.setPicture(noisy);
        }
        QVERIFY(f().Work.hasUnsavedWork());
        // A click on a disabled button does nothing, so both buttons are enabled by hand before
        // they are used.
        f().bwebsave->setEnabled(true);
        f().BitBtn2->setEnabled(true);
        // The dialogs of the preparation are settled here, before those of the command are queued.
        dialogs().verifyExpected();
        dialogs().reset();

        // Recorded before the command runs, since new, open and import replace the page and
        // picture in the window.
        const QByteArray page = f().Memo1.toBytes();
        const QSize pictureSize = f().Work.picture().size();
        const bool pictureOfItsOwn = f().Work.hasUserPicture();
        const Files before = filesIn(folder);
        const bool fails = state == "read-only folder" || state == "full disk";
        const bool asks = command != "save" && command != "web page";
        // "web page" is not counted as a save, because its answer is "-"; its own writes are
        // handled apart below.
        const bool saves = command == "save" || answer == "Yes";
        const QString reason = state == "full disk" ? "No space left on device" : "Permission denied";
        // The first file of a save is the picture when it changed, else the page.
        const QString failure = pictureOfItsOwn
                                    ? "Unable to save image to disk\n\n" + folder + "trip.jpg: " + reason
                                    : "Unable to save project file\n\n" + folder + "trip.iicr: " + reason;
        if (asks) {
            dialogs().expect(command == "exit" || command == "close" ? "Save project before exit?"
                                                                     : "Save Project First?");
            dialogs().answers << (answer == "Yes"  ? Dialogs::Yes
                                  : answer == "No" ? Dialogs::No
                                                   : Dialogs::Cancel);
        }
        if (saves && fails && command != "web page")
            dialogs().expect(failure);
        // Tells whether the command gets past its question. For "close, full disk, Yes" the save
        // fails, so this is false and the window must stay open; for "close, full disk, No"
        // nothing is written and it closes.
        const bool goesOn = answer == "No" || (answer == "Yes" && !fails);
        // The empty file name stands for a file dialog left without a choice, so the new work ends
        // up without a project file.
        if (goesOn && command == "new") {
            dialogs().fileNames << "";
            dialogs().answers << Dialogs::No;
            dialogs().expect("Do you want to load an existing picture now?");
        }
        if (goesOn && command == "open")
            dialogs().fileNames << projects() + "other.zdlp";
        // Two file dialogs follow: the first gets the page to import, the second is left without a
        // choice.
        if (goesOn && command == "import") {
            dialogs().fileNames << projects() + "shop.html"
                                << "";
            dialogs().expect("1 area imported");
        }
        // Worked out before the command, which may change Edit6. If Edit6 is empty the path is the
        // folder itself, which exists, so the state "new" is tested beside this flag.
        const bool pictureOnDisk = QFile::exists(folderOf(project) + f().Edit6->text());
        if (command == "web page") {
            if (!pictureOnDisk || state == "new")
                dialogs().expect(
                    "Unable to find image file. Use VOZEveve to resave first and then press done");
            else if (fails)
                dialogs().expect("Unable to save image to disk\n\n" + folder + "trip.jpg: " + reason);
        }

        {
            // Declared in a block of its own so that the lock ends before the folder is read again
            // for the comparison.
            std::unique_ptr<NoWriteAccess> lock;
            // Only what the command writes meets the lock (unprivileged, the test could
            // not read the other files of the program folder either).
            if (state == "read-only folder" && (saves || command == "web page"))
                lock = std::make_unique<NoWriteAccess>(folder);
            if (command == "save")
                QTest::mouseClick(f().BitBtn2, Qt::LeftButton);
            else if (command == "web page")
                QTest::mouseClick(f().bwebsave, Qt::LeftButton);
            else if (command == "exit")
                QTest::mouseClick(f().Button13, Qt::LeftButton);
            else if (command == "close")
                f().close();
            else if (command == "new")
                QTest::mouseClick(f().BitBtn1, Qt::LeftButton);
            else if (command == "open")
                QTest::mouseClick(f().BitBtn3, Qt::LeftButton);
            else
                f().Import->importPage();
        }
        // A file name still queued would mean that the command stopped before it reached that
        // dialog.
        QVERIFY(dialogs().fileNames.isEmpty());
        // A save asks for no file of a project that has its own.
        for (const ScriptedDialogs::Shown& shown : dialogs().shown)
            QVERIFY2(shown.kind != "save" || (goesOn && command == "new") || (goesOn && command == "import"),
                     qPrintable(shown.text));

        const Files after = filesIn(folder);
        if (saves && !fails && command != "web page") {
            // The whole work, written back to the project's own files.
            QCOMPARE(after.value(name + ".iicr"), page);
            // The lines are decoded from the saved bytes, not taken from the window, which may
            // already show another project.
            const QStringList lines = ProjectFile::decode(after.value(name + ".zdlp"));
            QCOMPARE(lines.value(0), folder + name + ".iicr");
            QCOMPARE(lines.value(6), state == "new" ? QString("photo.jpg") : QString("trip.jpg"));
            // The picture is loaded from the name the project file gives, so the name and the file
            // must agree.
            if (pictureOfItsOwn)
                QCOMPARE(QImage(folder + lines.value(6)).size(), pictureSize);
            else
                QVERIFY(!QFile::exists(folder + "trip.jpg"));  // no other pixels under its name
            // No second name of a replaced file may remain once the save is done.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(".old-"), QStringList());
        } else if (command == "web page" && !fails && pictureOnDisk && state != "new") {
            // The page beside the picture, and the picture as the window shows it.
            QVERIFY(after.contains("trip.html"));
            QCOMPARE(QImage(folder + "trip.jpg").size(), pictureSize);
            // Writing the web page leaves the project file alone, even though the work has unsaved
            // changes.
            QCOMPARE(after.value(name + ".zdlp"), before.value(name + ".zdlp"));
        } else {
            // Covers failed saves, the answers No and Cancel, and a web page that could not be
            // made. In the state "new" it also proves that photo.jpg was not brought in.
            QCOMPARE(after, before);  // byte for byte
        }

        // Which project is current, its caption and the saved state.
        if (!goesOn && asks) {
            // Reached by Cancel, and by Yes when the save fails: the command must be called off
            // with the work still in the window and still unsaved.
            QVERIFY(f().isVisible());
            QCOMPARE(f().Memo1.toBytes(), page);
            QCOMPARE(f().windowTitle(), name);
            QVERIFY(f().Work.hasUnsavedWork());
        } else if (command == "save") {
            QCOMPARE(f().windowTitle(), name);
            // Only a save that succeeded may mark the work as saved.
            QCOMPARE(f().Work.hasUnsavedWork(), fails);
        } else if (command == "exit" || command == "close") {
            QVERIFY(!f().isVisible());
        } else if (command == "open") {
            QCOMPARE(f().windowTitle(), QString("other"));
            QVERIFY(!f().Work.hasUnsavedWork());
        } else if (command == "new" || command == "import") {
            // The caption is the program's own and the path is empty, because the file dialog
            // after the command was given no name.
            QCOMPARE(f().windowTitle(), QString("Zendolyn"));
            QCOMPARE(f().Work.projectFilePath, QString());
        }

        // What --publish of the project file does: it publishes the project's own
        // picture, or says what is missing.
        const QString published = publishResult(project);
        // The disk decides, not the answer alone: a successful save writes the missing page
        // document again, so "exit, page document missing, Yes" can be published while No cannot.
        // The state is tested as well, because for "new" the folder is Projects, which never holds
        // a trip.iicr.
        if (!QFile::exists(folder + "trip.iicr") && state == "page document missing")
            QCOMPARE(published,
                     "The page document " + folder + "trip.iicr cannot be opened: No such file or directory");
        else if (state == "new")
            QCOMPARE(published,
                     QString(saves && !fails && command != "web page" ? "published"
                                                                      : "The project names no picture"));
        else if (!QFile::exists(folder + "trip.jpg"))
            QCOMPARE(published, "Cannot find the picture " + folder + "trip.jpg");
        else
            QCOMPARE(published, QString("published"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output is included after it.
ZENDOLYN_QTEST_MAIN(ProjectTableTest)
#include "ProjectTableTest.moc"
