#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include "app/AppWindows.h"
#include "app/Embossing.h"
#include "app/PageInfoPanel.h"
#include "app/PictureFiles.h"
#include "app/ProjectCommands.h"
#include "app/WebPageImport.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "project/ProjectFile.h"
#include "support/AppFixture.h"
#include "support/FileBytes.h"
#include "support/NoWriteAccess.h"
#include "support/WindowTestMain.h"

namespace {

// Red grows with x and green with y, so changes of place or size show, and a test can build the
// same picture again to compare with. The division is by w and h, so 255 is never reached: in a
// 60x30 picture the pixel (30, 15) is (127, 127, 128) and the last column has red 250.
QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return image;
}

// None marks a row in which the guard must not ask at all. The three Yes values press the same
// button and differ in how the save behind it ends.
enum class Answer { None, YesSaved, YesCancelled, YesFails, No, Cancel };

}  // namespace

// Lets an Answer be a column of the test data. The macro specializes a Qt template, so it has to
// stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Answer)

// The one guard before the work is replaced or closed, for every command that does
// so, in every state of the work, with every answer: what the work, the files on
// disk and the saved state are afterwards. Then the steps that are no questions:
// a dropped picture and an emboss are undone like any other change.
class WorkGuardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    TForm1& f() { return app->form1(); }
    ScriptedDialogs& dialogs() { return app->dialogs; }
    // Ends with a separator so that a file name can be appended directly.
    QString projects() { return app->folder.file("Projects") + QDir::separator(); }

    // Another project to open, and a page with an image map to import.
    void writeOtherFiles() {
        // OTHER is the mark by which wentOn() recognises this project. The project file below
        // names this page by its full path in its first line.
        writeFileBytes(projects() + "other.iicr", "<HTML>\r\nOTHER\r\n<! area tags >\r\n</HTML>\r\n");
        writeFileBytes(projects() + "other.zdlp", (projects() + "other.iicr\r\nBo\r\n").toLocal8Bit());
        QVERIFY(gradient(30, 20).save(projects() + "shop.png"));
        writeFileBytes(projects() + "shop.html",
                       "<html><body><img src=\"shop.png\" usemap=\"#m\"><map name=\"m\">"
                       "<area shape=\"rect\" coords=\"1,1,9,9\" href=\"imported.html\"></map></body></html>");
    }

    // Brings the work into a state: a project open or not, and one unsaved change.
    void enterState(bool projectOpen, const QString& change) {
        if (projectOpen) {
            f().Work.setPicture(gradient(60, 30));
            // The save takes the picture's name first and the project's second, so they must be
            // queued in this order.
            dialogs().fileNames << projects() + "start.jpg" << projects() + "start.zdlp";
            QCOMPARE(f().Projects->saveWork(ProjectCommands::SaveKind::Whole),
                     ProjectCommands::SaveOutcome::Saved);
            QVERIFY(!f().Work.hasUnsavedWork());
        }
        // The changes take different routes into the work: the page text, the picture, and a field
        // of the page information. With "clean" none of the branches runs.
        if (change == "area") {
            f().Areas->writeArea({AreaFields::Shape::Rect, 2, 2, 20, 10, 2, {}, "a", "area.html"});
        } else if (change == "emboss") {
            // An emboss that left the picture as it was would make the row test a clean work, so
            // the difference is checked here.
            const QImage before = f().Work.picture();
            f().Emboss->imprint(Embossing::copyrightText);
            QVERIFY(f().Work.picture() != before);
        } else if (change == "page information") {
            f().PageInfo->Edit1->setText("Ann");
        }
    }

    // Starts the command; when it is to get past the guard, the answers it needs
    // then are queued after the guard's.
    void run(const QString& command, bool goesOn) {
        // These prompts come up only once the guard has let the command through. When it is to
        // stop, nothing is queued here, and guard() can then require that no file name is left
        // over.
        if (command == "new") {
            if (goesOn) {
                dialogs().fileNames << "";
                dialogs().answers << Dialogs::No;
                dialogs().expect("Do you want to load an existing picture now?");
            }
            QTest::mouseClick(f().BitBtn1, Qt::LeftButton);
        } else if (command == "open") {
            if (goesOn)
                dialogs().fileNames << projects() + "other.zdlp";
            QTest::mouseClick(f().BitBtn3, Qt::LeftButton);
        } else if (command == "import") {
            if (goesOn) {
                // The first name is the page from writeOtherFiles(); it holds a single area, hence
                // the count in the expected message.
                dialogs().fileNames << projects() + "shop.html"
                                    << "";
                dialogs().expect("1 area imported");
            }
            f().Import->importPage();
        } else if (command == "drop project") {
            // The path is handed over directly, so no file name needs to be queued for this
            // command.
            f().openGivenFile(projects() + "other.zdlp");
        } else if (command == "exit") {
            QTest::mouseClick(f().Button13, Qt::LeftButton);
        } else {
            f().close();
        }
    }

    // Recognises each command by the trace it leaves: a page equal to a fresh one, the OTHER mark,
    // the link of the imported area, or a main window that is no longer visible.
    bool wentOn(const QString& command) {
        if (command == "new") {
            // The expected page is filled from the same program folder as the form's, so the two
            // can be compared line by line.
            PageDocument fresh;
            fillFreshDocument(fresh, f().ProgramFolder);
            return f().Memo1.lines() == fresh.lines();
        }
        if (command == "open" || command == "drop project")
            return f().Memo1.indexOfEqual("OTHER") >= 0;
        if (command == "import")
            return f().Memo1.indexOfContaining("imported.html") >= 0;
        return !f().isVisible();
    }

private slots:
    // The fixture has to exist before the files are written, because projects() asks it for the
    // folder.
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
        writeOtherFiles();
    }
    void cleanup() { app.reset(); }

    void guard_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("projectOpen");
        QTest::addColumn<QString>("change");
        QTest::addColumn<Answer>("answer");
        const QList<std::pair<Answer, const char*>> answers = {
            {Answer::YesSaved, "Yes, saved"},
            {Answer::YesCancelled, "Yes, dialog cancelled"},
            {Answer::YesFails, "Yes, save fails"},
            {Answer::No, "No"},
            {Answer::Cancel, "Cancel"}};
        for (const char* command : {"new", "open", "import", "drop project", "exit", "close"})
            for (bool open : {false, true})
                for (const char* change : {"clean", "area", "emboss", "page information"}) {
                    const bool asks = QString(change) != "clean" || QString(command) == "exit";
                    const char* state = open ? "project open" : "no project";
                    if (!asks) {
                        QTest::addRow("%s, %s, %s", command, state, change)
                            << command << open << change << Answer::None;
                        continue;
                    }
                    for (const auto& [answer, name] : answers) {
                        // A project with its own files is saved without a dialog to cancel.
                        if (open && answer == Answer::YesCancelled)
                            continue;
                        QTest::addRow("%s, %s, %s, %s", command, state, change, name)
                            << command << open << change << answer;
                    }
                }
    }
    void guard() {
        QFETCH(QString, command);
        QFETCH(bool, projectOpen);
        QFETCH(QString, change);
        QFETCH(Answer, answer);
        enterState(projectOpen, change);
        dialogs().reset();
        const QByteArray page = f().Memo1.toBytes();
        const QImage picture = f().Work.picture();
        const bool unsaved = f().Work.hasUnsavedWork();
        QCOMPARE(unsaved, change != "clean");

        if (answer != Answer::None) {
            const bool exits = command == "exit" || command == "close";
            dialogs().expect(exits ? "Save project before exit?" : "Save Project First?");
            dialogs().answers << (answer == Answer::No       ? Dialogs::No
                                  : answer == Answer::Cancel ? Dialogs::Cancel
                                                             : Dialogs::Yes);
        }
        // A project with its own files is written back to them; other work asks
        // for its picture's file and its project's file.
        const QString saved = projectOpen ? "start" : "saved";
        if (answer == Answer::YesSaved && !projectOpen)
            dialogs().fileNames << projects() + "saved.jpg" << projects() + "saved.zdlp";
        if (answer == Answer::YesCancelled)
            dialogs().fileNames << "";
        if (answer == Answer::YesFails) {
            // Work never saved: a folder that is not there; a project's own files: a
            // folder that cannot be written. The first file written is the one said.
            if (projectOpen)
                dialogs().expect(
                    change == "emboss"
                        ? "Unable to save image to disk\n\n" + projects() + "start.jpg: Permission denied"
                        : "Unable to save project file\n\n" + projects() + "start.iicr: Permission denied");
            else
                dialogs().expect("Unable to save image to disk\n\n" + projects() +
                                 "missing/saved.jpg: No such file or directory");
            if (!projectOpen)
                dialogs().fileNames << projects() + "missing/saved.jpg" << projects() + "missing/saved.zdlp";
        }
        QMap<QString, QByteArray> onDisk;
        for (const QString& file : QDir(projects()).entryList(QDir::Files | QDir::Hidden))
            onDisk[file] = fileBytes(projects() + file);
        const bool stops =
            answer == Answer::YesCancelled || answer == Answer::YesFails || answer == Answer::Cancel;
        {
            std::unique_ptr<NoWriteAccess> lock;
            if (answer == Answer::YesFails && projectOpen)
                lock = std::make_unique<NoWriteAccess>(projects());
            run(command, !stops);
        }
        QVERIFY(dialogs().fileNames.isEmpty());
        if (stops) {
            QVERIFY(f().isVisible());
            QCOMPARE(f().Memo1.toBytes(), page);
            QCOMPARE(f().Work.picture(), picture);
            QCOMPARE(f().Work.hasUnsavedWork(), unsaved);
            // Every file on disk as it was.
            QMap<QString, QByteArray> after;
            for (const QString& file : QDir(projects()).entryList(QDir::Files | QDir::Hidden))
                after[file] = fileBytes(projects() + file);
            QCOMPARE(after, onDisk);
            return;
        }

        QVERIFY2(wentOn(command), "the command went on");
        QCOMPARE(QFile::exists(projects() + "saved.zdlp"), answer == Answer::YesSaved && !projectOpen);
        if (answer == Answer::YesSaved) {
            // The whole work was written: the picture, the page, and the project file
            // naming that picture.
            QCOMPARE(fileBytes(projects() + saved + ".iicr"), page);
            QStringList lines;
            QVERIFY(ProjectFile::read(projects() + saved + ".zdlp", lines));
            QCOMPARE(lines.value(6), saved + ".jpg");
            QCOMPARE(QImage(projects() + saved + ".jpg").size(), picture.size());
        }
        if (command == "open" || command == "drop project")
            QVERIFY(!f().Work.hasUnsavedWork());
    }

    // A dropped picture asks nothing and is one step: undone, the edited picture
    // before it is back, with its name.
    void aDroppedPictureIsAStepOfTheHistory() {
        enterState(true, "emboss");
        dialogs().reset();
        const QImage embossed = f().Work.picture();
        QVERIFY(gradient(30, 20).save(projects() + "dropped.png"));
        QVERIFY(f().openGivenFile(projects() + "dropped.png"));
        QCOMPARE(f().Work.picture().size(), QSize(30, 20));
        QVERIFY(dialogs().shown.isEmpty());
        // Two steps now lie on the history: the emboss, and the opening of the dropped picture
        // above it.
        QCOMPARE(f().Work.history().undoText(), QString("Open Picture"));
        f().Work.history().undo();
        QCOMPARE(f().Work.picture(), embossed);
        QCOMPARE(f().Edit6->text(), QString("start.jpg"));
        f().Work.history().undo();
        // The exact match also shows that saving as JPEG during the set-up left the picture in
        // memory untouched.
        QCOMPARE(f().Image1->picture(), gradient(60, 30));  // before the emboss
    }

    // A picture dropped while an emboss pass shows its progress waits for the pass:
    // the emboss lands as one step on the picture it started on, then the dropped
    // picture opens as the next step, and undoing that gives the embossed picture.
    void aDropDuringAnEmbossPassWaitsForIt() {
        enterState(true, "clean");
        dialogs().reset();
        const QImage before = f().Work.picture();
        QVERIFY(gradient(30, 20).save(projects() + "dropped.png"));
        bool dropped = false;
        // The timer fires only when events are processed, which happens inside imprint(). The
        // lambda refers to locals of this test, and the check of "dropped" after the call proves
        // that it ran while they were alive.
        QTimer::singleShot(0, &f(), [&] {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(projects() + "dropped.png")});
            QDragEnterEvent enter(QPoint(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&f(), &enter);
            QDropEvent drop(QPointF(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&f(), &drop);
            dropped = true;
        });
        f().Emboss->imprint(Embossing::copyrightText);
        QVERIFY(dropped);
        // No events have been processed since imprint() returned, so the emboss is still the
        // newest step. The wait below then lets the postponed opening happen.
        QCOMPARE(f().Work.history().undoText(), QString("Emboss"));
        QTRY_COMPARE(f().Work.picture().size(), QSize(30, 20));
        QCOMPARE(f().Work.history().undoText(), QString("Open Picture"));
        f().Work.history().undo();
        // The size is that of the first picture again while its pixels differ, so the emboss went
        // onto that picture and not onto the dropped one.
        QCOMPARE(f().Work.picture().size(), before.size());
        QVERIFY(f().Work.picture() != before);
        f().Work.history().undo();
        QCOMPARE(f().Work.picture(), before);
    }

    // "Resize the image to 440x220": the picture and the areas written on it shrink
    // in one step; undone, both are back.
    void theAreasShrinkWithThePicture() {
        f().Work.setPicture(gradient(880, 440));
        f().Areas->writeArea({AreaFields::Shape::Rect, 100, 40, 200, 100, 2, {}, "a", "r.html"});
        const QByteArray page = f().Memo1.toBytes();
        dialogs().answers << Dialogs::Yes;
        dialogs().expect("Do you want to shrink the image to a size of 440x220 ?");
        QTest::mouseClick(f().SpeedButton12, Qt::LeftButton);
        QCOMPARE(f().Work.picture().size(), QSize(440, 220));
        // The area was given as left, top, width and height, and the page holds two corners:
        // 100,40 and 300,140, which halve to 50,20 and 150,70.
        QVERIFY(f().Memo1.indexOfContaining(R"(COORDS="50,20,150,70")") >= 0);
        QCOMPARE(f().Work.history().undoText(), QString("Resize Image"));
        f().Work.history().undo();
        QCOMPARE(f().Memo1.toBytes(), page);
        // The old picture itself must come back; scaling the small one up again would not match
        // it.
        QCOMPARE(f().Work.picture(), gradient(880, 440));
        // An area written after the resize stays where it is drawn.
        f().Work.history().redo();
        // The new area runs from 1,1 to 1+10,1+10, so the page must say 11,11. Other numbers would
        // mean that the shrinking was applied to it as well.
        f().Areas->writeArea({AreaFields::Shape::Rect, 1, 1, 10, 10, 2, {}, "b", "b.html"});
        QVERIFY(f().Memo1.indexOfContaining(R"(COORDS="1,1,11,11")") >= 0);
    }
};

ZENDOLYN_QTEST_MAIN(WorkGuardTest)
#include "WorkGuardTest.moc"
