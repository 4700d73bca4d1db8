#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/PictureFiles.h"
#include "app/ProjectCommands.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "imaging/JpegCodec.h"
#include "links/AreaEditor.h"
#include "project/ProjectFile.h"
#include "project/ProjectPublisher.h"
#include "project/ProjectStore.h"
#include "support/AppFixture.h"
#include "support/FileBytes.h"
#include "support/NoWriteAccess.h"
#include "support/SmallDisk.h"
#include "support/WindowTestMain.h"

namespace {

QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 90));
    return image;
}

const QByteArray kArea =
    R"(<AREA SHAPE="RECT" ALT="Trip" COORDS="1,2,30,40" HREF="trip.html" TARGET="_self" >)";

}  // namespace

// The project on disk as one unit, through the window's commands: each case is one
// way the files of a project and the work in the window came apart.
class ProjectOnDiskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    TForm1& f() { return app->form1(); }
    ScriptedDialogs& dialogs() { return app->dialogs; }
    QString projectsFolder() { return app->folder.file("Projects") + QDir::separator(); }
    QString otherFolder() {
        const QString folder = app->folder.file("trips") + QDir::separator();
        QDir().mkpath(folder);
        return folder;
    }

    // A project "trip" in a folder of its own: page document with one area, texts,
    // and its JPEG picture beside it.
    QString writeTrip(const QString& pictureName = "trip.jpg", bool withPicture = true) {
        const QString folder = otherFolder();
        PageDocument page;
        fillFreshDocument(page, f().ProgramFolder);
        insertBelowAreaMarkers(page, kArea);
        if (withPicture)
            JpegCodec::saveToFile(gradient(88, 44), folder + pictureName);
        const QString project = folder + "trip.zdlp";
        QStringList lines = {folder + "trip.iicr", "Ann",     "Travel",         "About", "k", "Trip",
                             pictureName,          "(c) Ann", "ann@example.com"};
        ProjectStore::save({project, lines, page.toBytes(), {}, {}});
        return project;
    }

    QStringList linesOf(const QString& project) {
        QStringList lines;
        ProjectFile::read(project, lines);
        return lines;
    }

    void clickSaveProject() {
        f().BitBtn2->setEnabled(true);
        QTest::mouseClick(f().BitBtn2, Qt::LeftButton);
    }

private slots:
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
    }
    void cleanup() { app.reset(); }

    // An opened project is the current project, and saving writes back to its own
    // files without asking: its caption, its files, and --publish of it works.
    void aReopenedProjectSavesAsItself() {
        const QString project = writeTrip();
        QVERIFY(f().openGivenFile(project));
        QCOMPARE(f().windowTitle(), QString("trip"));
        QCOMPARE(f().ProjectName, QString("trip"));
        QCOMPARE(f().FirstProjectSave, quint8(0));
        f().PageInfo->Edit5->setText("Trip again");
        f().Work.setPicture(gradient(88, 44).mirrored());
        const qsizetype shown = dialogs().shown.size();
        clickSaveProject();
        QCOMPARE(dialogs().shown.size(), shown);  // nothing asked
        QCOMPARE(linesOf(project).value(5), QString("Trip again"));
        QCOMPARE(linesOf(project).value(6), QString("trip.jpg"));
        QCOMPARE(QImage(otherFolder() + "trip.jpg").size(), QSize(88, 44));
        QVERIFY(fileBytes(otherFolder() + "trip.iicr").contains(kArea));
        QVERIFY(!QFile::exists(projectsFolder() + "Project1.zdlp"));
        QVERIFY(!f().Work.hasUnsavedWork());
        const ProjectPublisher::Published published = ProjectPublisher::publish(project);
        QCOMPARE(published.picture, otherFolder() + "trip.jpg");

        // Exit answered Yes writes back as well.
        f().PageInfo->Edit5->setText("Trip three");
        dialogs().answers << Dialogs::Yes;
        dialogs().expect("Save project before exit?");
        QTest::mouseClick(f().Button13, Qt::LeftButton);
        QVERIFY(!f().isVisible());
        QCOMPARE(linesOf(project).value(5), QString("Trip three"));
    }

    // A project saved into another folder brings its picture along: the project
    // file never names a file that is not beside it.
    void aPictureFromElsewhereLandsBesideTheProject() {
        const QString photo = app->folder.file("photo.jpg");
        JpegCodec::saveToFile(gradient(60, 30), photo);
        f().Pictures->openPicture(photo);
        dialogs().fileNames << projectsFolder() + "photo.jpg" << otherFolder() + "away.zdlp";
        clickSaveProject();
        QCOMPARE(linesOf(otherFolder() + "away.zdlp").value(6), QString("photo.jpg"));
        QCOMPARE(fileBytes(otherFolder() + "photo.jpg"), fileBytes(photo));
        QVERIFY(!QFile::exists(projectsFolder() + "photo.jpg"));
        QCOMPARE(ProjectPublisher::publish(otherFolder() + "away.zdlp").picture, otherFolder() + "photo.jpg");
    }

    // A new project starts new: no picture name, picture or page information of the
    // previous project.
    void aNewProjectStartsNew() {
        const QStringList fresh = {f().PageInfo->Edit1->text(), f().PageInfo->Edit5->text(),
                                   f().Edit7->text()};
        const QImage start = f().Work.picture();
        QVERIFY(f().openGivenFile(writeTrip()));
        QCOMPARE(f().Edit6->text(), QString("trip.jpg"));
        dialogs().fileNames << projectsFolder() + "fresh.zdlp";
        dialogs().answers << Dialogs::No;
        dialogs().expect("Do you want to load an existing picture now?");
        QTest::mouseClick(f().BitBtn1, Qt::LeftButton);
        const QStringList lines = linesOf(projectsFolder() + "fresh.zdlp");
        QCOMPARE(lines.value(6), QString());
        QCOMPARE(QStringList({lines.value(1), lines.value(5), lines.value(7)}), fresh);
        QCOMPARE(f().Work.picture(), start);
        QCOMPARE(f().windowTitle(), QString("fresh"));
    }

    // A project whose picture is missing is said, shows the start picture, and a
    // later save writes no other project's pixels under its picture's name.
    void aMissingPictureIsSaidAndNeverReplaced() {
        const QString project = writeTrip("gone.jpg", false);
        f().Work.setPicture(gradient(50, 50));  // the previous work's picture
        dialogs().answers << Dialogs::No;
        dialogs().expect("Save Project First?");
        const QString message =
            "The picture " + otherFolder() + "gone.jpg cannot be opened: No such file or directory.";
        dialogs().expect(message);
        QVERIFY(f().openGivenFile(project));
        QCOMPARE(dialogs().shown.last().caption, QString("Open Error"));
        QVERIFY(!f().Work.hasUserPicture());
        QVERIFY(f().Work.picture() != gradient(50, 50));
        QCOMPARE(f().Edit6->text(), QString("gone.jpg"));
        f().PageInfo->Edit5->setText("Changed");
        clickSaveProject();
        QVERIFY(!QFile::exists(otherFolder() + "gone.jpg"));
        QCOMPARE(linesOf(project).value(6), QString("gone.jpg"));
        QCOMPARE(linesOf(project).value(5), QString("Changed"));
    }

    // A missing or foreign page document is said, and the page is a fresh one, never
    // the previous project's.
    void aMissingPageDocumentIsSaid() {
        const QString project = writeTrip();
        QFile::remove(otherFolder() + "trip.iicr");
        f().Work.edit("Write Area", [this] { insertBelowAreaMarkers(f().Memo1, "<AREA previous>"); });
        dialogs().answers << Dialogs::No;
        dialogs().expect("Save Project First?");
        const QString message =
            "The page document " + otherFolder() + "trip.iicr cannot be opened: No such file or directory.";
        dialogs().expect(message);
        QVERIFY(f().openGivenFile(project));
        QVERIFY(f().Memo1.indexOfEqual("<AREA previous>") < 0);
        QCOMPARE(f().windowTitle(), QString("trip"));
    }

    // "Save as web page" publishes what the window shows: a picture resized after
    // "Done" wrote it is written again first.
    void saveAsWebPagePublishesTheShownPicture() {
        f().Work.setPicture(gradient(880, 440));
        QTest::mouseClick(f().Label4, Qt::LeftButton);
        dialogs().answers << Dialogs::Ok;
        dialogs().expect("OK to write information beside check marks to HTML Document now?");
        dialogs().fileNames << projectsFolder() + "page.jpg";
        QTest::mouseClick(f().PageInfo->Button2, Qt::LeftButton);
        QCOMPARE(QImage(projectsFolder() + "page.jpg").size(), QSize(880, 440));
        dialogs().answers << Dialogs::Yes;
        dialogs().expect("Do you want to shrink the image to a size of 440x220 ?");
        QTest::mouseClick(f().SpeedButton12, Qt::LeftButton);
        QCOMPARE(f().Work.picture().size(), QSize(440, 220));
        f().bwebsave->setEnabled(true);
        QTest::mouseClick(f().bwebsave, Qt::LeftButton);
        QCOMPARE(QImage(projectsFolder() + "page.jpg").size(), QSize(440, 220));
        QVERIFY(QFile::exists(projectsFolder() + "page.html"));
    }

    // A line break pasted into a box is a space in the box, and the project file
    // keeps its lines: the picture and the copyright are where they belong.
    void lineBreaksStayOutOfTheProjectFile() {
        f().Edit6->setText("pic.jpg");
        // Pasted from the clipboard, and set by the program.
        QGuiApplication::clipboard()->setText("Two\nLines");
        f().PageInfo->Edit5->clear();
        f().PageInfo->Edit5->paste();
        QCOMPARE(f().PageInfo->Edit5->text(), QString("Two Lines"));
        f().PageInfo->Edit5->setText("Two\nLines");
        QCOMPARE(f().PageInfo->Edit5->text(), QString("Two Lines"));
        f().PageInfo->Edit1->setText(QString(1000, QChar('x')) + "\r\nmore");
        f().Edit7->setText("(c)\rAnn");
        dialogs().fileNames << projectsFolder() + "lines.zdlp";
        QCOMPARE(f().Projects->dosave(), quint8(1));
        const QStringList lines = linesOf(projectsFolder() + "lines.zdlp");
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[5], QString("Two Lines"));
        QCOMPARE(lines[1], QString(1000, QChar('x')) + " more");
        QCOMPARE(lines[6], QString("pic.jpg"));
        QCOMPARE(lines[7], QString("(c) Ann"));
    }

    // A failed save says which file and why, and stops the command: New into a
    // folder that cannot be written asks nothing after it.
    void aFailedNewSaysWhyAndStops() {
        const QString locked = otherFolder();
        dialogs().fileNames << locked + "n.zdlp";
        const QString message = "Unable to save project file\n\n" + locked + "n.iicr: Permission denied";
        dialogs().expect(message);
        {
            NoWriteAccess noWrite(locked);
            QTest::mouseClick(f().BitBtn1, Qt::LeftButton);
        }
        QCOMPARE(dialogs().texts(), QStringList{message});
        QVERIFY(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(f().windowTitle(), QString("Zendolyn"));
    }

    // A full disk says so, and the project's files stay as they were.
    void aFullDiskSaysSo() {
        SmallDisk disk(app->folder.file("small"), 256 * 1024);
        if (!disk.mounted())
            QSKIP("a small disk cannot be mounted here (needs root)");
        const QString folder = disk.path() + "/";
        f().Work.setPicture(gradient(40, 20));
        dialogs().fileNames << folder + "full.jpg" << folder + "full.zdlp";
        QCOMPARE(f().Projects->saveWork(ProjectCommands::SaveKind::Whole),
                 ProjectCommands::SaveOutcome::Saved);
        const QByteArray project = fileBytes(folder + "full.zdlp");
        // A picture whose JPEG is larger than the disk.
        QImage noisy = gradient(1600, 1200);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x ^ y) % 256));
        f().Work.setPicture(noisy);
        const QString message =
            "Unable to save image to disk\n\n" + folder + "full.jpg: No space left on device";
        dialogs().expect(message);
        QCOMPARE(f().Projects->saveWork(ProjectCommands::SaveKind::Whole),
                 ProjectCommands::SaveOutcome::Failed);
        QCOMPARE(fileBytes(folder + "full.zdlp"), project);
        QCOMPARE(QImage(folder + "full.jpg").size(), QSize(40, 20));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"full.iicr", "full.jpg", "full.zdlp"}));
        QVERIFY(f().Work.hasUnsavedWork());
    }

    // Every dialog for a project's files opens in the project's folder: the JPEG
    // dialog of "Done" after a new project saved in a folder of its own.
    void dialogsOpenInTheProjectsFolder() {
        dialogs().fileNames << otherFolder() + "here.zdlp";
        dialogs().answers << Dialogs::No;
        dialogs().expect("Do you want to load an existing picture now?");
        QTest::mouseClick(f().BitBtn1, Qt::LeftButton);
        QVERIFY(f().Pictures->savepic2() == false);  // cancelled
        QCOMPARE(dialogs().shown.last().request.folder, otherFolder());
        QCOMPARE(dialogs().shown.last().request.fileName, QString("here.jpg"));
    }
};

ZENDOLYN_QTEST_MAIN(ProjectOnDiskTest)
#include "ProjectOnDiskTest.moc"
