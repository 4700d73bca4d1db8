/*
 * Exercises project saving, opening, autosaving, closing and crash recovery through the real main
 * window, with the dialogs answered from queues that a test fills beforehand. Each slot and data
 * row runs on its own fixture, which init() builds and cleanup() destroys, and short accessors
 * reach the current windows through it. A typical slot sets up a state, queues names and answers,
 * triggers a command, then compares the dialogs shown, the window's fields and the bytes on disk.
 * Names and answers are consumed in the order they were queued, so the order of a list in a data
 * row is also the order in which the dialogs are expected. The recovery slot also runs a separate
 * helper process that can be killed.
 */
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include "app/AccessiblePageTexts.h"
#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/PictureFiles.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "support/AppFixture.h"
#include "support/FileBytes.h"
#include "support/NoWriteAccess.h"
#include "support/WindowTestMain.h"

namespace {

// Red grows with x and green with y, so a flipped copy differs from the original, which the tests
// use to make a changed picture. The integer division keeps values below 255: with w = 440 the
// last column gets 439 * 255 / 440 = 254. A width or height of zero skips the loops and so never
// divides by it.
QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return image;
}

// These are whole lines without a line end. The tests look them up again with indexOfEqual(), so
// the spacing inside them has to stay exactly as it is.
const QByteArray kArea1 =
    R"(<AREA SHAPE="RECT" ALT="One" COORDS="1,2,30,40" HREF="one.html" TARGET="_self" >)";
const QByteArray kArea2 = R"(<AREA SHAPE="CIRCLE" COORDS="50,50,10" HREF="two.html" TARGET="_self" >)";

}  // namespace

// Projects: the writer and the reader of project files, the four commands of the
// start menu, the autosave, closing the window and the recovery after a crash.
class ProjectCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // The accessors go through the fixture on every call instead of keeping a reference, so they
    // stay right after app->restart(). Those that reach a form need running windows: between
    // app->windows.reset() and the next restart, only the folder and the dialogs are used.
    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }
    ProjectCommands& projects() { return *f().Projects; }
    ScriptedDialogs& dialogs() { return app->dialogs; }
    // The path ends in a separator, so a file name can be appended directly. The separator also
    // counts in the comparisons with ProjectsFolder, which are by exact string.
    QString projectsFolder() { return app->folder.file("Projects") + QDir::separator(); }
    QString autosaveFile() { return app->folder.file(ProjectCommands::autosaveName()); }

    // The order of the boxes is the order of lines two to nine in a project file: five texts from
    // the panel, the picture's file name in Edit6, then the two remaining texts. The list needs at
    // least eight entries, since the loop indexes it directly.
    void setTexts(const QStringList& texts) {
        QLineEdit* boxes[] = {
            f().PageInfo->Edit1, f().PageInfo->Edit2, f().PageInfo->Edit3, f().PageInfo->Edit4,
            f().PageInfo->Edit5, f().Edit6,           f().Edit7,           f().Edit8};
        for (int i = 0; i < 8; ++i)
            boxes[i]->setText(texts[i]);
    }
    // Reads the boxes in the order setTexts() fills them, so a list given to one can be compared
    // with the result of the other.
    QStringList texts() {
        return {f().PageInfo->Edit1->text(), f().PageInfo->Edit2->text(),
                f().PageInfo->Edit3->text(), f().PageInfo->Edit4->text(),
                f().PageInfo->Edit5->text(), f().Edit6->text(),
                f().Edit7->text(),           f().Edit8->text()};
    }
    // Saves the project under a name through the dialog.
    quint8 saveProjectAs(const QString& fileName) {
        // dosave() takes the queued name in its save dialog. It gives 0 when writing fails, but 1
        // both for a written project and for a cancelled dialog, so a result of 1 alone does not
        // show that files exist.
        dialogs().fileNames << fileName;
        return projects().dosave();
    }
    // Outlines a rectangle with the mouse and writes it with "Write HTML".
    void writeAreaWithTheMouse(const QString& url) {
        // The drag spans (40, 40) to (90, 80). Callers pass a different address each time, which
        // lets them search the document or the autosave for the one area they mean.
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, {40, 40});
        QTest::mouseMove(f().Image1, {90, 80});
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, {90, 80});
        link().Edit1->setText(url);
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
    }

private slots:
    void init() {
        // QTest calls init() before each slot and again before each data row, so files, queued
        // answers and window state do not carry over from one row to the next.
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
    }
    // Releasing the fixture here matters for the order: the assignment in init() would otherwise
    // build the new fixture first and destroy the old one afterwards, with both alive for a while.
    void cleanup() { app.reset(); }

    // The rows show two separate rules. A chosen name that lacks the project extension, compared
    // without regard to case, gets it appended whole, while the project's name ends at the first
    // dot: "site.old" gives the file "site.old.zdlp" and the name "site".
    void writerNamesTheProjectAndItsFiles_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("projectFile");
        QTest::addColumn<QString>("name");
        QTest::newRow("proposed name") << "Project1.zdlp"
                                       << "Project1.zdlp"
                                       << "Project1";
        QTest::newRow("second dot") << "site.old"
                                    << "site.old.zdlp"
                                    << "site";
        QTest::newRow("upper case") << "SITE.ZDLP"
                                    << "SITE.ZDLP"
                                    << "SITE";
        QTest::newRow("other extension") << "notes.txt"
                                         << "notes.txt.zdlp"
                                         << "notes";
    }
    void writerNamesTheProjectAndItsFiles() {
        QFETCH(QString, chosen);
        QFETCH(QString, projectFile);
        QFETCH(QString, name);
        setTexts({"Ann", "Arts", "About", "k1,k2", "Title", "pic.jpg", "(c) Ann", "ann@example.com"});

        QCOMPARE(saveProjectAs(projectsFolder() + chosen), quint8(1));

        const ScriptedDialogs::Shown& shown = dialogs().shown.last();
        QCOMPARE(shown.request.title, QString("Save Project File"));
        QCOMPARE(shown.request.filter,
                 QString("Zendolyn Project Files|*.zdlp|Web Pages (*.HTML)|*.html;*.htm"));
        QCOMPARE(shown.request.folder, projectsFolder());
        QCOMPARE(shown.request.fileName, QString("Project1.zdlp"));

        // The page document is named after the project's short name and not after the project
        // file, so "notes.txt" leaves "notes.txt.zdlp" beside "notes.iicr".
        const QString document = projectsFolder() + name + ".iicr";
        QCOMPARE(fileBytes(document), f().Memo1.toBytes());
        // A plain project file is nine lines, each closed by a carriage return and line feed: the
        // full path of the page document, then the eight texts in the order of setTexts().
        QCOMPARE(fileBytes(projectsFolder() + projectFile),
                 (document +
                  "\r\nAnn\r\nArts\r\nAbout\r\nk1,k2\r\nTitle\r\npic.jpg\r\n(c) Ann\r\nann@example.com\r\n")
                     .toLocal8Bit());
        // Exactly two files may remain, the project file and the page document; a temporary file
        // left by the save would be a third.
        QCOMPARE(QDir(projectsFolder()).entryList(QDir::Files).size(), 2);
        QCOMPARE(f().ProjectName, name);
        QCOMPARE(f().windowTitle(), name);
        QCOMPARE(f().ProjectsFolder, projectsFolder());
        QCOMPARE(f().ProjectOpen, quint8(1));
        QCOMPARE(f().FirstProjectSave, quint8(0));
        QCOMPARE(f().ListBox1->count(), 9);
    }

    void saveDialogStartsInTheOpenedProjectsFolderOnlyAfterAFirstSave() {
        // Opening a project elsewhere leaves the first save in the program's Projects folder.
        const QString other = app->folder.file("other") + QDir::separator();
        QDir().mkpath(other);
        // One empty line is enough for a readable project: it names no page document and brings no
        // texts, so the read changes the folder without needing other files.
        writeFileBytes(other + "x.zdlp", "\r\n");
        QCOMPARE(projects().readProjectFile(other + "x.zdlp"), ProjectCommands::ReadResult::Read);
        QCOMPARE(f().ProjectsFolder, other);
        // An empty queue of names stands for a cancelled dialog. The request is still recorded in
        // shown, which is how the offered folder and name are checked without writing anything.
        QCOMPARE(projects().dosave(), quint8(1));  // cancelled
        QCOMPARE(dialogs().shown.last().request.folder, projectsFolder());
        QCOMPARE(dialogs().shown.last().request.fileName, QString("Project1.zdlp"));
        // After this save the offered folder and name come from the project itself. The cancelled
        // save further up did not count as the first one.
        QCOMPARE(saveProjectAs(other + "y.zdlp"), quint8(1));
        QCOMPARE(projects().dosave(), quint8(1));
        QCOMPARE(dialogs().shown.last().request.folder, other);
        QCOMPARE(dialogs().shown.last().request.fileName, QString("y.zdlp"));
    }

    void failedWriteKeepsTheOldProjectFile() {
        const QString project = projectsFolder() + "site.zdlp";
        QCOMPARE(saveProjectAs(project), quint8(1));
        const QByteArray before = fileBytes(project);
        const QByteArray documentBefore = fileBytes(projectsFolder() + "site.iicr");
        // One text and the document are both changed, so either of the two files would differ from
        // its earlier bytes if the failed save had touched it.
        f().PageInfo->Edit1->setText("changed");
        insertBelowAreaMarkers(f().Memo1, kArea1);
        dialogs().shown.clear();
        dialogs().expect("Unable to save project file");
        quint8 result;
        {
            // The inner block ends the guard's life straight after the save, so the folder is no
            // longer held read-only when the files are compared and when the fixture is destroyed.
            NoWriteAccess readOnly(projectsFolder());
            result = saveProjectAs(project);
        }
        QCOMPARE(result, quint8(0));
        // A direct dosave() that fails leaves the project marked closed. The commands that save
        // first are held to another result: their rows expect the project still open after the
        // same failure.
        QCOMPARE(f().ProjectOpen, quint8(0));
        QCOMPARE(dialogs().shown.last().text, QString("Unable to save project file"));
        QCOMPARE(dialogs().shown.last().caption, QString("Save Error"));
        QCOMPARE(fileBytes(project), before);
        QCOMPARE(fileBytes(projectsFolder() + "site.iicr"), documentBefore);
    }

    void projectReopensIdentical() {
        const QString project = projectsFolder() + "trip.zdlp";
        const QStringList values = {
            QString::fromUtf8("Zoë"),   "Arts",         "About", "k", "Title", "trip.jpg",
            QString::fromUtf8("© Zoë"), "z@example.com"};
        f().Work.setPicture(gradient(440, 220));
        dialogs().fileNames << projectsFolder() + "trip.jpg";
        QVERIFY(f().Pictures->savepic());
        f().Pictures->loadpic(projectsFolder() + "trip.jpg");  // the picture as the file holds it
        insertBelowAreaMarkers(f().Memo1, kArea1);
        insertBelowAreaMarkers(f().Memo1, kArea2);
        setTexts(values);
        QCOMPARE(saveProjectAs(project), quint8(1));
        const QByteArray document = f().Memo1.toBytes();
        const QImage picture = f().Image1->picture();
        QCOMPARE(picture.size(), QSize(440, 220));

        // Everything changes, then the project is opened again.
        f().Memo1.clear();
        fillFreshDocument(f().Memo1, f().ProgramFolder);
        // Each text gets another value, as do the picture and the folder, so a field that the
        // reader passed over would keep the wrong value and be noticed.
        setTexts({"a", "b", "c", "d", "e", "", "g", "h"});
        f().Work.setPicture(gradient(100, 100).mirrored());
        f().ProjectsFolder = app->folder.programFolder();
        QCOMPARE(projects().readProjectFile(project), ProjectCommands::ReadResult::Read);

        QCOMPARE(f().Memo1.toBytes(), document);
        QCOMPARE(texts(), values);
        // JPEG loses detail, so exact equality holds only because the picture had been loaded back
        // from its file before it was remembered; the original gradient would not match.
        QCOMPARE(f().Image1->picture(), picture);
        QCOMPARE(f().ProjectsFolder, projectsFolder());
        QCOMPARE(f().ProjectOpen, quint8(1));
        // Reading a project also sets what later changes are measured against; otherwise a project
        // just opened would count as unsaved.
        QVERIFY(!projects().hasUnsavedWork());
    }

    // "Fit small screens" travels as a tenth line, present only when ticked.
    void fitSmallScreensIsATenthLineOnlyWhenTicked() {
        QCheckBox* box = f().PageInfo->CheckBox8;
        setTexts({"a", "b", "c", "d", "e", "", "g", "h"});
        // The empty line between "e" and "g" is the missing picture name. It is written all the
        // same, because the lines are recognised by their position.
        const QByteArray nine =
            (projectsFolder() + "plain.iicr\r\na\r\nb\r\nc\r\nd\r\ne\r\n\r\ng\r\nh\r\n").toLocal8Bit();
        QCOMPARE(saveProjectAs(projectsFolder() + "plain.zdlp"), quint8(1));
        QCOMPARE(fileBytes(projectsFolder() + "plain.zdlp"), nine);

        box->setChecked(true);
        QCOMPARE(saveProjectAs(projectsFolder() + "fit.zdlp"), quint8(1));
        QByteArray ten = nine + "FitSmallScreens=1\r\n";
        // The first line holds the page document's path, which follows the project's name, so it
        // is the one part besides the added line that differs between the two files.
        ten.replace("plain.iicr", "fit.iicr");
        QCOMPARE(fileBytes(projectsFolder() + "fit.zdlp"), ten);

        // The box is still ticked from the second save. Reading a file without the tenth line
        // therefore has to clear it, not merely leave it alone.
        QCOMPARE(projects().readProjectFile(projectsFolder() + "plain.zdlp"),
                 ProjectCommands::ReadResult::Read);
        QVERIFY(!box->isChecked());
        QCOMPARE(projects().readProjectFile(projectsFolder() + "fit.zdlp"),
                 ProjectCommands::ReadResult::Read);
        QVERIFY(box->isChecked());
        QCOMPARE(texts(), QStringList({"a", "b", "c", "d", "e", "", "g", "h"}));
    }

    // The page's other ticks follow as lines of their own, in the panel's order, each
    // only when ticked; any of them may come first.
    void pageTicksAreLinesAfterTheNinth() {
        QCheckBox* fit = f().PageInfo->CheckBox8;
        QCheckBox* outlines = f().PageInfo->CheckBox9;
        QCheckBox* tooltips = f().PageInfo->CheckBox10;
        // The tail is what must follow the ninth line. The last row fixes the order of the three
        // lines when they occur together.
        const struct {
            const char* name;
            QList<QCheckBox*> ticked;
            QByteArray tail;
        } cases[] = {
            {"outlines", {outlines}, "ShowAreasOnHoverAndFocus=1\r\n"},
            {"tooltips", {tooltips}, "AltTextAsTooltip=1\r\n"},
            {"all",
             {fit, outlines, tooltips},
             "FitSmallScreens=1\r\nShowAreasOnHoverAndFocus=1\r\nAltTextAsTooltip=1\r\n"},
        };
        setTexts({"a", "b", "c", "d", "e", "", "g", "h"});
        for (const auto& c : cases) {
            for (QCheckBox* box : {fit, outlines, tooltips})
                box->setChecked(c.ticked.contains(box));
            const QString file = projectsFolder() + c.name + ".zdlp";
            QCOMPARE(saveProjectAs(file), quint8(1));
            // Including the last text "h" in the compared ending proves that nothing stands
            // between it and the tail, so a box left unticked has written no line of its own.
            QVERIFY2(fileBytes(file).endsWith("\r\nh\r\n" + c.tail), c.name);
            // Each box is turned to the opposite of what was saved, so the read has to both set
            // and clear. For "outlines" the other two are ticked beforehand and must end up
            // unticked, while outlines itself must come on.
            for (QCheckBox* box : {fit, outlines, tooltips})
                box->setChecked(!c.ticked.contains(box));
            QCOMPARE(projects().readProjectFile(file), ProjectCommands::ReadResult::Read);
            for (QCheckBox* box : {fit, outlines, tooltips})
                QVERIFY2(box->isChecked() == c.ticked.contains(box), c.name);
        }
    }

    // "Accessible, valid page" and its two texts are lines of their own after the
    // ticks, each only when set, and come back into the panel.
    void accessiblePageIsLinesAfterTheNinth() {
        PageInfoPanel& panel = *f().PageInfo;
        setTexts({"a", "b", "c", "d", "e", "", "g", "h"});
        // The accent, the ampersand and the quotation marks have to reach the file as they are:
        // the expected ending has no HTML entities and holds the accented letter as its two UTF-8
        // bytes.
        panel.AccessibleTexts->DescriptionEdit->setText(QString::fromUtf8("Caf\xC3\xA9 & \"Co\""));
        const QString texts = projectsFolder() + "texts.zdlp";
        QCOMPARE(saveProjectAs(texts), quint8(1));
        QVERIFY(fileBytes(texts).endsWith("\r\nh\r\nPictureDescription=Caf\xC3\xA9 & \"Co\"\r\n"));

        panel.AccessiblePageBox->setChecked(true);  // offers the system's language
        // The language is typed after the tick because ticking fills in a proposal that depends on
        // the machine; the fixed text makes the expected bytes the same everywhere.
        panel.AccessibleTexts->LanguageEdit->setText("pt-BR");
        const QString ticked = projectsFolder() + "ticked.zdlp";
        QCOMPARE(saveProjectAs(ticked), quint8(1));
        QVERIFY(
            fileBytes(ticked).endsWith("\r\nh\r\nAccessiblePage=1\r\nPictureDescription=Caf\xC3\xA9 & "
                                       "\"Co\"\r\nPageLanguage=pt-BR\r\n"));

        // This file was saved before the tick and the language were set. Reading it while the
        // panel still holds both shows that a line absent from the file resets its field.
        QCOMPARE(projects().readProjectFile(texts), ProjectCommands::ReadResult::Read);
        QVERIFY(!panel.AccessiblePageBox->isChecked());
        QCOMPARE(panel.AccessibleTexts->LanguageEdit->text(), QString());
        QCOMPARE(projects().readProjectFile(ticked), ProjectCommands::ReadResult::Read);
        QVERIFY(panel.AccessiblePageBox->isChecked());
        QCOMPARE(panel.AccessibleTexts->DescriptionEdit->text(), QString::fromUtf8("Caf\xC3\xA9 & \"Co\""));
        QCOMPARE(panel.AccessibleTexts->LanguageEdit->text(), QString("pt-BR"));
        // The language must also reach the page information kept by Work, not just the box in the
        // panel.
        QCOMPARE(f().Work.pageInfo().pageLanguage, QString("pt-BR"));
    }

    void shortAndForeignProjectFiles() {
        setTexts({"a", "b", "c", "d", "e", "", "g", "h"});
        // Six lines: the picture name and the two texts after it stay.
        const QString six = projectsFolder() + "six.zdlp";
        // These are the path and five texts. Lines seven to nine are absent, so the last three
        // boxes keep the earlier values "", "g" and "h" instead of being emptied.
        writeFileBytes(six, "C:\\nowhere\\six.iicr\r\nA1\r\nA2\r\nA3\r\nA4\r\nA5\r\n");
        const QByteArray document = f().Memo1.toBytes();
        QCOMPARE(projects().readProjectFile(six), ProjectCommands::ReadResult::Read);
        QCOMPARE(texts(), QStringList({"A1", "A2", "A3", "A4", "A5", "", "g", "h"}));
        QCOMPARE(f().Memo1.toBytes(), document);  // its page document exists nowhere

        // Written on Windows: a path with backslashes and Windows-1252 accents. The
        // page document was moved beside the project file.
        const QString windows = projectsFolder() + "win.zdlp";
        // The project file names a Windows folder, so the reader has to take the last part of the
        // path, "win.iicr", and look for it beside the project file.
        writeFileBytes(projectsFolder() + "win.iicr", "<HTML>\r\n" + kArea1 + "\r\n</HTML>\r\n");
        // The bytes above 0x7F do not form valid UTF-8 and have to be taken as Windows-1252, where
        // 0x93 and 0x94 are the curly quotation marks. The literal is split after \x93 because a
        // hex escape swallows the hex digits that follow, and the "Be" of "Best" would become part
        // of it.
        writeFileBytes(windows,
                       "C:\\Program Files\\Zendolyn\\Projects\\win.iicr\r\nRen\xe9\r\nCaf\xe9s\r\n\x93"
                       "Best\x94\r\nk\r\n"
                       "T\xea"
                       "te\r\n\r\n\xa9 Ren\xe9\r\nr@example.com\r\n");
        QCOMPARE(projects().readProjectFile(windows), ProjectCommands::ReadResult::Read);
        QCOMPARE(texts(), QStringList({QString::fromUtf8("René"), QString::fromUtf8("Cafés"),
                                       QString::fromUtf8("“Best”"), "k", QString::fromUtf8("Tête"), "",
                                       QString::fromUtf8("© René"), "r@example.com"}));
        QCOMPARE(f().Memo1.toBytes(), fileBytes(projectsFolder() + "win.iicr"));
    }

    void filesThatCannotBeProjectsChangeNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hugeDocument");
        QTest::newRow("empty") << QByteArray() << false;
        // The length is given because the data contains zero bytes; without it QByteArray would
        // stop at the first one.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false;
        QTest::newRow("oversized") << QByteArray(ProjectFile::kMaxProjectFileSize + 10, 'a') << false;
        // The bytes stay empty here and are built in the test itself: QTest runs the data function
        // before init(), when there is no fixture to give the document's path.
        QTest::newRow("oversized page document") << QByteArray() << true;
    }
    // The reader must settle that a file is usable before it applies anything. The row with the
    // oversized page document shows this best: its project file is readable and would put "X" into
    // the first box, yet that box must keep "a".
    void filesThatCannotBeProjectsChangeNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hugeDocument);
        const QString project = projectsFolder() + "bad.zdlp";
        if (hugeDocument) {
            const QString document = projectsFolder() + "huge.iicr";
            QFile big(document);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // Resizing gives the file its length without writing the content; it is one byte past
            // the limit, the smallest size to be refused.
            QVERIFY(big.resize(ProjectFile::kMaxDocumentFileSize + 1));
            bytes = (document + "\r\nX\r\n").toLocal8Bit();
        }
        writeFileBytes(project, bytes);
        setTexts({"a", "b", "c", "d", "e", "", "g", "h"});
        // The flag is set by hand so that the last check can tell a failed read that leaves the
        // open project alone from one that closes it.
        f().ProjectOpen = 1;
        const QByteArray document = f().Memo1.toBytes();
        const QString folder = f().ProjectsFolder;

        dialogs().expect("Unable to open project file");
        QCOMPARE(projects().readProjectFile(project), ProjectCommands::ReadResult::Failed);
        QCOMPARE(dialogs().texts(), QStringList({"Unable to open project file"}));
        QCOMPARE(dialogs().shown.last().caption, QString("Load Error"));
        QCOMPARE(f().Memo1.toBytes(), document);
        QCOMPARE(texts(), QStringList({"a", "b", "c", "d", "e", "", "g", "h"}));
        QCOMPARE(f().ProjectsFolder, folder);
        QCOMPARE(f().ProjectOpen, quint8(1));
    }

    // A project saved under a new name in a folder that cannot be written keeps its
    // name, caption and folder: the files on disk are still the old ones.
    void failedSaveUnderANewNameKeepsTheProjectsName() {
        QCOMPARE(saveProjectAs(projectsFolder() + "site.zdlp"), quint8(1));
        const QString elsewhere = app->folder.file("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        // Clears what the first save recorded, so the list of message texts compared below holds
        // the failure alone.
        dialogs().reset();
        dialogs().expect("Unable to save project file");
        quint8 result;
        {
            NoWriteAccess readOnly(elsewhere);
            result = saveProjectAs(elsewhere + "/moved.zdlp");
        }
        QCOMPARE(result, quint8(0));
        QCOMPARE(dialogs().texts(), QStringList{"Unable to save project file"});
        QCOMPARE(f().ProjectName, QString("site"));
        QCOMPARE(f().windowTitle(), QString("site"));
        QCOMPARE(f().ProjectsFolder, projectsFolder());
        // The next save dialog still offers the project where it is.
        QCOMPARE(saveProjectAs(projectsFolder() + "site.zdlp"), quint8(1));
        QCOMPARE(dialogs().shown.last().request.folder, projectsFolder());
        QCOMPARE(dialogs().shown.last().request.fileName, QString("site.zdlp"));
    }

    // A project whose picture cannot be read opens with a message naming the picture
    // and the reason; the working picture stays, the project keeps its picture's name.
    void aPictureThatCannotBeReadIsSaidAndTheProjectOpens() {
        const QString project = projectsFolder() + "pic.zdlp";
        writeFileBytes(projectsFolder() + "broken.jpg", "not a JPEG at all");
        // The picture's name is the seventh line, after the empty document path, one text and four
        // empty lines. The ninth line is left out.
        writeFileBytes(project, "\r\nAnn\r\n\r\n\r\n\r\n\r\nbroken.jpg\r\n(c) Ann\r\n");
        f().Work.setPicture(gradient(30, 20));
        const QImage picture = f().Image1->picture();
        // The message gives the full path although the project holds only a bare name, so it shows
        // where the picture was looked for.
        const QString message =
            "The picture " + projectsFolder() +
            "broken.jpg cannot be opened: The file holds no JPEG picture that can be read.";
        dialogs().expect(message);
        QCOMPARE(projects().readProjectFile(project), ProjectCommands::ReadResult::Read);
        QCOMPARE(dialogs().texts(), QStringList{message});
        QCOMPARE(dialogs().shown[0].caption, QString("Open Error"));
        QCOMPARE(f().ProjectOpen, quint8(1));
        QCOMPARE(f().Image1->picture(), picture);
        QCOMPARE(f().Edit6->text(), QString("broken.jpg"));
        QCOMPARE(f().Edit7->text(), QString("(c) Ann"));  // the lines after the picture's are read too
    }

    void autosaveWritesOnlyWhileAProjectIsOpenAndResumes() {
        // No project: the tick writes nothing, and does not stop later autosaves.
        writeAreaWithTheMouse("first.html");
        QCOMPARE(f().PageChanged, quint8(1));
        // The flag drops back to 0 although no file is written. The wait runs the event loop, so
        // the timer fires as in normal use; three seconds is the upper bound, not the expected
        // time.
        QTRY_COMPARE_WITH_TIMEOUT(f().PageChanged, quint8(0), 3000);
        QVERIFY(!f().Timer3->isActive());
        QVERIFY(!QFile::exists(autosaveFile()));

        QCOMPARE(saveProjectAs(projectsFolder() + "auto.zdlp"), quint8(1));
        writeAreaWithTheMouse("second.html");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(autosaveFile()), 3000);
        // The autosave has the same bytes as the page document, so it can be compared directly
        // with the document in memory.
        QCOMPARE(fileBytes(autosaveFile()), f().Memo1.toBytes());
        QVERIFY(fileBytes(autosaveFile()).contains("second.html"));

        // An area written after the tick that followed the last release is autosaved too.
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, {20, 20});
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, {60, 50});
        QTRY_COMPARE_WITH_TIMEOUT(f().PageChanged, quint8(0), 3000);
        link().Edit1->setText("third.html");
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(fileBytes(autosaveFile()).contains("third.html"), 3000);
        QCOMPARE(fileBytes(autosaveFile()), f().Memo1.toBytes());

        // After "&Save Project" the project counts as closed: no more autosaves.
        f().Panel3->show();
        f().BitBtn2->setEnabled(true);
        QTest::mouseClick(f().BitBtn2, Qt::LeftButton);  // both dialogs cancelled
        QCOMPARE(f().ProjectOpen, quint8(0));
        writeAreaWithTheMouse("fourth.html");
        QTRY_COMPARE_WITH_TIMEOUT(f().PageChanged, quint8(0), 3000);
        // The file from the earlier autosaves still exists, so the check looks for the new address
        // in its content instead of asking whether there is a file.
        QVERIFY(!fileBytes(autosaveFile()).contains("fourth.html"));
    }

    // The four commands of the start menu: what they ask, and the project state and
    // start menu they leave.
    void commands_data() {
        // Each row gives the command, the state before it, the queued answers and file names, then
        // the expected texts and three results: the project flag, whether the written area is
        // gone, and whether the start menu is still shown. The "@" stands in for a folder that is
        // unknown here, since the fixture is built after this function has run.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("openBefore");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("files");  // "" cancels; "@" is the Projects folder
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("openAfter");
        QTest::addColumn<bool>("freshDocument");
        QTest::addColumn<bool>("menuShown");

        using D = Dialogs;
        const QString saveFirst = "Save Project First?";
        const QString loadPicture = "Do you want to load an existing picture now?";
        // Every row starts with an area written and not saved: with no project open
        // too, the written area is offered a save before the new page replaces it.
        QTest::newRow("new, nothing open, saved")
            << "new" << 0 << QList<int>{D::No, D::No} << QStringList{"@n.zdlp"}
            << QStringList{saveFirst, loadPicture} << 1 << true << true;
        // Cancelling the naming dialog does not stop the new page: the written area is gone and
        // the picture question still comes, but no project is open.
        QTest::newRow("new, nothing open, cancelled")
            << "new" << 0 << QList<int>{D::No, D::No} << QStringList{""}
            << QStringList{saveFirst, loadPicture} << 0 << true << true;
        QTest::newRow("new, nothing open, Cancel") << "new" << 0 << QList<int>{D::Cancel} << QStringList{}
                                                   << QStringList{saveFirst} << 0 << false << true;
        // The second name answers the picture dialog, here by cancelling it. Agreeing to load a
        // picture is enough to close the start menu, whether or not one is chosen.
        QTest::newRow("new, picture wanted")
            << "new" << 0 << QList<int>{D::No, D::Yes} << QStringList{"@n.zdlp", ""}
            << QStringList{saveFirst, loadPicture} << 1 << true << false;
        QTest::newRow("new, open, No, cancelled") << "new" << 1 << QList<int>{D::No, D::No} << QStringList{""}
                                                  << QStringList{saveFirst, loadPicture} << 1 << true << true;
        // The empty name cancels the first dialog of the save, the one for the picture, so the
        // project dialog and the picture question are never reached.
        QTest::newRow("new, open, Yes, cancelled stops")
            << "new" << 1 << QList<int>{D::Yes} << QStringList{""} << QStringList{saveFirst} << 1 << false
            << true;
        // Two names are needed because the save writes the picture first and the project second.
        // The picture succeeds; the project fails because the folder "missing" does not exist.
        QTest::newRow("new, open, Yes, save fails")
            << "new" << 1 << QList<int>{D::Yes} << QStringList{"@x.jpg", "@missing/x.zdlp"}
            << QStringList{saveFirst, "Unable to save project file"} << 1 << false << true;
        QTest::newRow("new, open, Cancel") << "new" << 1 << QList<int>{D::Cancel} << QStringList{}
                                           << QStringList{saveFirst} << 1 << false << true;
        // Every row of "open" starts with an area written and not saved.
        QTest::newRow("open, read") << "open" << 0 << QList<int>{D::No} << QStringList{"@good.zdlp"}
                                    << QStringList{saveFirst} << 1 << false << false;
        // The first two names go to the save asked for by Yes, picture then project, and the third
        // is the project to open.
        QTest::newRow("open, saved first, read")
            << "open" << 0 << QList<int>{D::Yes} << QStringList{"@first.jpg", "@first.zdlp", "@good.zdlp"}
            << QStringList{saveFirst} << 1 << false << false;
        QTest::newRow("open, Yes, cancelled stops") << "open" << 1 << QList<int>{D::Yes} << QStringList{""}
                                                    << QStringList{saveFirst} << 1 << false << true;
        QTest::newRow("open, Yes, save fails")
            << "open" << 1 << QList<int>{D::Yes} << QStringList{"@x.jpg", "@missing/x.zdlp"}
            << QStringList{saveFirst, "Unable to save project file"} << 1 << false << true;
        QTest::newRow("open, Cancel") << "open" << 1 << QList<int>{D::Cancel} << QStringList{}
                                      << QStringList{saveFirst} << 1 << false << true;
        QTest::newRow("open, read fails")
            << "open" << 1 << QList<int>{D::No} << QStringList{"@empty.zdlp"}
            << QStringList{saveFirst, "Unable to open project file"} << 1 << false << false;
        QTest::newRow("open, picture fails, project opens")
            << "open" << 0 << QList<int>{D::No} << QStringList{"@badpic.zdlp"}
            << QStringList{saveFirst, "The picture @bad.bmp cannot be opened: Bitmap image is not valid."}
            << 1 << false << false;
        QTest::newRow("open, cancelled") << "open" << 1 << QList<int>{D::No} << QStringList{""}
                                         << QStringList{saveFirst} << 1 << false << false;
        // The menu stays for a wrong extension, while cancelling the open dialog or failing to
        // read the file closes it. The earlier project remains open in these three cases.
        QTest::newRow("open, wrong extension")
            << "open" << 1 << QList<int>{D::No} << QStringList{"@good.txt"}
            << QStringList{saveFirst, "Not a Zendolyn Project File"} << 1 << false << true;
        // The save command ends with the project closed even when nothing was written; the row
        // below expects the same after a full save.
        QTest::newRow("save, both dialogs cancelled")
            << "save" << 1 << QList<int>{} << QStringList{"", ""} << QStringList{} << 0 << false << false;
        QTest::newRow("save, written") << "save" << 0 << QList<int>{} << QStringList{"@s.jpg", "@s.zdlp"}
                                       << QStringList{} << 0 << false << false;
        QTest::newRow("exit, Cancel") << "exit" << 1 << QList<int>{D::Cancel} << QStringList{}
                                      << QStringList{"Save project before exit?"} << 1 << false << true;
    }
    void commands() {
        QFETCH(QString, command);
        QFETCH(int, openBefore);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, files);
        QFETCH(QStringList, asked);
        QFETCH(int, openAfter);
        QFETCH(bool, freshDocument);
        QFETCH(bool, menuShown);
        writeFileBytes(projectsFolder() + "good.zdlp", "\r\nA\r\n");
        writeFileBytes(projectsFolder() + "empty.zdlp", "");
        writeFileBytes(projectsFolder() + "badpic.zdlp", "\r\n\r\n\r\n\r\n\r\n\r\nbad.bmp\r\n");
        writeFileBytes(projectsFolder() + "bad.bmp", "BM?");
        f().ProjectOpen = quint8(openBefore);
        // Going through Work.edit() makes the inserted area an edit of the page, which gives every
        // row unsaved work for the commands to ask about.
        f().Work.edit("Write Area", [this] { insertBelowAreaMarkers(f().Memo1, kArea1); });
        f().Panel3->show();
        // The save button starts out enabled for the save command alone. After each of the other
        // commands except exit it has to be enabled, which the end of this slot checks.
        f().BitBtn2->setEnabled(command == "save");
        for (int a : answers)
            dialogs().answers << Dialogs::Button(a);
        for (const QString& file : files)
            dialogs().fileNames << (file.startsWith('@') ? projectsFolder() + file.mid(1) : file);
        // The expected texts may contain "@" as well, as the message about the unreadable bitmap
        // does, so they are expanded before being compared.
        asked.replaceInStrings("@", projectsFolder());
        for (const QString& text : asked)
            dialogs().expect(text);

        QToolButton* buttons[] = {f().BitBtn1, f().BitBtn3, f().BitBtn2};
        // "exit" is not in the list, so the index is -1 and the click goes to the exit button
        // instead.
        const int which = QStringList({"new", "open", "save"}).indexOf(command);
        if (which >= 0)
            QTest::mouseClick(buttons[which], Qt::LeftButton);
        else
            QTest::mouseClick(f().Button13, Qt::LeftButton);

        QCOMPARE(dialogs().texts(), asked);
        QCOMPARE(int(f().ProjectOpen), openAfter);
        // A negative index means the area line is no longer in the document, which is how a fresh
        // page is told from the old one.
        QCOMPARE(f().Memo1.indexOfEqual(kArea1) < 0, freshDocument);
        QCOMPARE(f().Panel3->isVisible(), menuShown);
        // This holds for every row because the one that exits answers Cancel.
        QVERIFY(f().isVisible());
        QVERIFY(f().BitBtn2->isEnabled() || command == "exit");
        // A name left in the queue would mean that a dialog expected by the row did not appear.
        QVERIFY(dialogs().fileNames.isEmpty());
    }

    // No name is queued, so the naming dialog is cancelled. The records show the order of the two
    // steps: the save dialog comes first, the question about a picture second.
    void newProjectAsksToNameItInTheProjectsFolder() {
        dialogs().answers << Dialogs::No;
        dialogs().expect("Do you want to load an existing picture now?");
        QTest::mouseClick(f().BitBtn1, Qt::LeftButton);
        QCOMPARE(dialogs().shown[0].kind, QString("save"));
        QCOMPARE(dialogs().shown[0].request.folder, projectsFolder());
        QCOMPARE(dialogs().shown[0].request.fileName, QString("Project1.zdlp"));
        QCOMPARE(dialogs().shown[1].caption, QString("Question"));
        QCOMPARE(dialogs().shown[1].buttons, int(Dialogs::Yes | Dialogs::No));
    }

    // A command that replaces or ends the work, answered Yes to saving first, stops
    // when that save does not happen: a dialog cancelled or a save failing leaves
    // the page, the picture, the project and the autosave as they were, and the
    // window open. Saves that happen let the command go on.
    void aSaveNotMadeStopsTheCommand_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("files");  // "" cancels; "@" is the Projects folder
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("goesOn");
        const QStringList projectFailed{"Unable to save project file"};
        const QStringList pictureFailed{"Unable to save image to disk"};
        // addRow() formats its text in the printf manner and takes C strings, so the name is also
        // needed as a plain literal beside the QString.
        for (const QString command : {"exit", "close"}) {
            const char* c = command == "exit" ? "exit" : "close";
            QTest::addRow("%s, picture dialog cancelled", c)
                << command << QStringList{""} << QStringList{} << false;
            QTest::addRow("%s, project dialog cancelled", c)
                << command << QStringList{"@p.jpg", ""} << QStringList{} << false;
            QTest::addRow("%s, picture save fails", c)
                << command << QStringList{"@missing/p.jpg"} << pictureFailed << false;
            QTest::addRow("%s, project save fails", c)
                << command << QStringList{"@p.jpg", "@missing/p.zdlp"} << projectFailed << false;
            // The rows that go on exist just for exit and close, since the matching branch of the
            // test expects the window to be gone, which "new" and "open" would not do.
            QTest::addRow("%s, both saved", c)
                << command << QStringList{"@p.jpg", "@p.zdlp"} << QStringList{} << true;
        }
        // The guard saves the whole work, picture first, for every command.
        for (const QString command : {"new", "open"}) {
            const char* c = command == "new" ? "new" : "open";
            QTest::addRow("%s, picture dialog cancelled", c)
                << command << QStringList{""} << QStringList{} << false;
            QTest::addRow("%s, picture save fails", c)
                << command << QStringList{"@missing/p.jpg"} << pictureFailed << false;
            QTest::addRow("%s, project dialog cancelled", c)
                << command << QStringList{"@p.jpg", ""} << QStringList{} << false;
            QTest::addRow("%s, project save fails", c)
                << command << QStringList{"@p.jpg", "@missing/p.zdlp"} << projectFailed << false;
        }
    }
    void aSaveNotMadeStopsTheCommand() {
        QFETCH(QString, command);
        QFETCH(QStringList, files);
        QFETCH(QStringList, messages);
        QFETCH(bool, goesOn);
        // The slot first saves a picture and a project as "start", so that a stopped command has a
        // known name, folder and picture name to be compared with.
        f().Work.setPicture(gradient(60, 30));
        dialogs().fileNames << projectsFolder() + "start.jpg";
        QVERIFY(f().Pictures->savepic());
        QCOMPARE(saveProjectAs(projectsFolder() + "start.zdlp"), quint8(1));
        // Unsaved work: an area, a changed picture, and the autosave written for it.
        writeAreaWithTheMouse("work.html");
        f().Work.setPicture(gradient(60, 30).mirrored());
        // The timer's handler is called directly, so the autosave exists at once and its bytes can
        // be remembered before the command runs.
        projects().Timer3Timer();
        const QByteArray document = f().Memo1.toBytes();
        const QImage picture = f().Image1->picture();
        const QByteArray autosave = fileBytes(autosaveFile());
        QVERIFY(autosave.contains("work.html"));
        const QString folder = f().ProjectsFolder;
        // The saves made while preparing have filled the records; they are cleared so that the
        // first text afterwards is the command's question.
        dialogs().reset();
        dialogs().answers << Dialogs::Yes;
        for (const QString& file : files)
            dialogs().fileNames << (file.startsWith('@') ? projectsFolder() + file.mid(1) : file);
        dialogs().expect(command == "exit" || command == "close" ? "Save project before exit?"
                                                                 : "Save Project First?");
        for (const QString& message : messages)
            dialogs().expect(message);

        bool closed = false;
        if (command == "exit")
            QTest::mouseClick(f().Button13, Qt::LeftButton);
        else if (command == "close")
            closed = f().close();
        else
            QTest::mouseClick(command == "new" ? f().BitBtn1 : f().BitBtn3, Qt::LeftButton);

        QStringList texts = dialogs().texts();
        QVERIFY(!texts.isEmpty());
        texts.removeFirst();  // the question answered Yes
        QVERIFY(dialogs().fileNames.isEmpty());
        if (goesOn) {
            QCOMPARE(texts, messages);
            QVERIFY(!f().isVisible());
            // The name comes from the file chosen in the guard's project dialog, which shows that
            // the second save took place before the window closed.
            QCOMPARE(f().ProjectName, QString("p"));
            return;
        }
        QCOMPARE(texts, messages);
        QVERIFY(!closed);
        QVERIFY(f().isVisible());
        QCOMPARE(f().Memo1.toBytes(), document);
        QCOMPARE(f().Image1->picture(), picture);
        QCOMPARE(f().ProjectOpen, quint8(1));
        QCOMPARE(f().ProjectName, QString("start"));
        QCOMPARE(f().windowTitle(), QString("start"));
        QCOMPARE(f().ProjectsFolder, folder);
        // In the rows where the project step stops, the picture has already been written as
        // "p.jpg". The box must still say "start.jpg", so the new name may not stick when the save
        // as a whole did not happen.
        QCOMPARE(f().Edit6->text(), QString("start.jpg"));
        QCOMPARE(fileBytes(autosaveFile()), autosave);
        // A half-made save must not count: with the picture written and the project not, the work
        // still has to be reported as unsaved.
        QVERIFY(projects().hasUnsavedWork());
    }

    void closingByTheTitleBarAsksOnlyAboutUnsavedWork() {
        // Nothing done since start: closes without a word.
        QVERIFY(!projects().hasUnsavedWork());
        QVERIFY(f().close());
        QVERIFY(dialogs().shown.isEmpty());

        app->restart();
        app->showMainWindow();
        // The line goes straight into the document and not through Work.edit(), so the question on
        // closing has to come from the document's content.
        insertBelowAreaMarkers(f().Memo1, kArea1);
        dialogs().answers << Dialogs::Cancel;
        dialogs().expect("Save project before exit?", 2);  // cancelled here, answered Yes below
        QVERIFY(!f().close());
        QVERIFY(f().isVisible());
        QCOMPARE(dialogs().texts(), QStringList({"Save project before exit?"}));

        // Yes saves the picture and the project, then closes.
        dialogs().reset();
        dialogs().answers << Dialogs::Yes;
        dialogs().fileNames << projectsFolder() + "t.jpg" << projectsFolder() + "t.zdlp";
        QVERIFY(f().close());
        QVERIFY(QFile::exists(projectsFolder() + "t.jpg"));
        QCOMPARE(fileBytes(projectsFolder() + "t.iicr"), f().Memo1.toBytes());

        // Changed page information counts as unsaved work, as does the small-screen tick.
        app->restart();
        app->showMainWindow();
        f().Edit7->setText("(c) 2026 Ann");
        QVERIFY(projects().hasUnsavedWork());
        dialogs().reset();
        dialogs().answers << Dialogs::Cancel;
        dialogs().expect("Save project before exit?");
        QVERIFY(!f().close());
        QCOMPARE(dialogs().texts(), QStringList({"Save project before exit?"}));
        QCOMPARE(saveProjectAs(projectsFolder() + "v.zdlp"), quint8(1));
        QVERIFY(!projects().hasUnsavedWork());
        // Ticking and unticking the box brings the state back to saved, so unsaved work is judged
        // by comparing values with the saved ones and not by a flag that any change raises.
        f().PageInfo->CheckBox8->setChecked(true);
        QVERIFY(projects().hasUnsavedWork());
        f().PageInfo->CheckBox8->setChecked(false);
        QVERIFY(!projects().hasUnsavedWork());

        // A changed picture counts as unsaved work until the picture is written too:
        // the project file alone does not hold it.
        app->restart();
        app->showMainWindow();
        f().Work.setPicture(gradient(40, 20));
        QVERIFY(projects().hasUnsavedWork());
        // The project file and the page document are now up to date, and still the picture alone
        // keeps the work unsaved.
        QCOMPARE(saveProjectAs(projectsFolder() + "u.zdlp"), quint8(1));
        QVERIFY(projects().hasUnsavedWork());
        dialogs().reset();
        dialogs().answers << Dialogs::Yes;
        // The project gets a second save although its texts had been saved, because the picture's
        // name has to be entered in it.
        dialogs().fileNames << projectsFolder() + "u.jpg" << projectsFolder() + "u.zdlp";
        dialogs().expect("Save project before exit?");
        QVERIFY(f().close());
        QVERIFY(!projects().hasUnsavedWork());
        QStringList lines;
        QVERIFY(ProjectFile::read(projectsFolder() + "u.zdlp", lines));
        // Index 6 is the seventh line, the picture's name. It can be there only because the
        // picture was saved before the project was written. value() gives an empty string for a
        // shorter list, so the comparison fails plainly instead of stopping the run.
        QCOMPARE(lines.value(6), QString("u.jpg"));
        QCOMPARE(QImage(projectsFolder() + "u.jpg").size(), QSize(40, 20));
    }

    // Files beside the project's files, its picture and the autosave that only look
    // like a save's temporary file (the file's name, a dot, six letters) are the
    // user's: opening and saving the project, saving the picture and starting the
    // program leave every one of them, however old.
    void userFilesBesideTheProjectsFilesAreKept() {
        const QString folder = projectsFolder();
        const QString pictures = app->folder.file("pictures") + "/";
        QVERIFY(QDir().mkpath(pictures));
        f().Work.setPicture(gradient(40, 20));
        dialogs().fileNames << pictures + "photo.jpg";
        QVERIFY(f().Pictures->savepic());
        QCOMPARE(saveProjectAs(folder + "mine.zdlp"), quint8(1));
        // The project names its picture in a folder of its own.
        QStringList lines;
        QVERIFY(ProjectFile::read(folder + "mine.zdlp", lines));
        // A full path in the picture's line makes opening the project reach into a second folder,
        // so the files beside the picture are put to the test as well.
        lines[6] = pictures + "photo.jpg";
        QVERIFY(ProjectFile::write(folder + "mine.zdlp", lines));

        // Thirty days makes the files old enough that a clean-up sparing recent files would still
        // be caught.
        const QDateTime old = QDateTime::currentDateTime().addDays(-30);
        QStringList userFiles;
        for (const QString& target :
             {folder + "mine.zdlp", folder + "mine.iicr", pictures + "photo.jpg", autosaveFile()}) {
            // The endings have six letters in lower, mixed and upper case. With four targets that
            // makes sixteen files.
            for (const char* ending : {".backup", ".Before", ".ORIGIN", ".drafts"}) {
                const QString path = target + ending;
                // Each file holds its own path as content, so a later comparison notices a file
                // that was overwritten as well as one that was removed.
                writeFileBytes(path, path.toUtf8());
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadWrite));
                // The time is set after the content was written, since writing would move it
                // forward again. setFileTime() needs an open file, and ReadWrite opens it without
                // cutting it off.
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
                userFiles << path;
            }
        }
        // Gives the paths that are gone or changed as one text: empty when the files are intact,
        // and otherwise ready for the failure message.
        const auto missing = [&userFiles] {
            QStringList gone;
            for (const QString& path : userFiles)
                if (fileBytes(path) != path.toUtf8())
                    gone << path;
            return gone.join(", ");
        };

        QCOMPARE(projects().readProjectFile(folder + "mine.zdlp"), ProjectCommands::ReadResult::Read);
        // The size proves that the picture was really loaded from the other folder; a read that
        // skipped it would leave that folder untouched and prove nothing.
        QCOMPARE(f().Image1->picture().size(), QSize(40, 20));
        QVERIFY2(missing().isEmpty(), qPrintable("after opening: " + missing()));
        QCOMPARE(saveProjectAs(folder + "mine.zdlp"), quint8(1));
        QVERIFY2(missing().isEmpty(), qPrintable("after saving the project: " + missing()));
        dialogs().fileNames << pictures + "photo.jpg";
        QVERIFY(f().Pictures->savepic());
        QVERIFY2(missing().isEmpty(), qPrintable("after saving the picture: " + missing()));
        app->restart();
        QVERIFY2(missing().isEmpty(), qPrintable("after a start: " + missing()));
    }

    void recoveryOffersTheAutosavedPageAfterAKill() {
        const QString project = projectsFolder() + "crash.zdlp";
        QCOMPARE(saveProjectAs(project), quint8(1));
        app->windows.reset();  // the helper process runs the program over the same folder

        // Runs the helper until it reports "ready" and then either kills it or lets it end by
        // itself. The checks inside the lambda return from the lambda alone, so the caller checks
        // the resulting files and windows itself.
        auto runHelper = [&](const QString& end) {
            QProcess helper;
            // The helper's error output goes to the test's own, which leaves standard output for
            // the single line "ready" and still shows its messages when something fails.
            helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            helper.start(ZENDOLYN_RECOVERY_HELPER, {app->folder.executablePath(), project, end});
            QVERIFY(helper.waitForStarted());
            // The retry waits in steps of a tenth of a second, up to thirty seconds. canReadLine()
            // is asked first because the line may already have arrived, and then no further data
            // would come.
            QTRY_VERIFY_WITH_TIMEOUT(helper.canReadLine() || helper.waitForReadyRead(100), 30000);
            QCOMPARE(helper.readLine().trimmed(), QByteArray("ready"));
            if (end == "kill")
                helper.kill();  // SIGKILL: nothing of the program runs after this
            // A helper that ends by itself may already be gone, and waitForFinished()
            // answers false for a process that has finished.
            QVERIFY(helper.state() == QProcess::NotRunning || helper.waitForFinished(30000));
            QCOMPARE(helper.state(), QProcess::NotRunning);
        };

        const QString offer =
            "Zendolyn did not close normally last time. Restore the page it saved automatically?";
        runHelper("kill");
        // Checked before the restart, so a missing autosave is told apart from a restore that goes
        // wrong.
        QVERIFY(fileBytes(autosaveFile()).contains("crashed.html"));
        dialogs().reset();
        dialogs().answers << Dialogs::Yes;
        dialogs().expect(offer);
        app->restart();
        app->showMainWindow();
        QCOMPARE(dialogs().texts(), QStringList({offer}));
        QCOMPARE(f().Memo1.toBytes(), fileBytes(autosaveFile()));
        // The restored page is one step of the history: undone, the start-up page is
        // back, the picture untouched; redone, the restored page again.
        PageDocument startup;
        // The start-up page is built anew for comparison, since the window never showed it: the
        // offer was answered before the page could be remembered.
        fillStartupDocument(startup);
        const QImage picture = f().Image1->picture();
        QCOMPARE(f().Areas->history().undoText(), QString("Restore Autosaved Page"));
        f().Areas->history().undo();
        QCOMPARE(f().Memo1.lines(), startup.lines());
        QCOMPARE(f().Image1->picture(), picture);
        f().Areas->history().redo();
        QCOMPARE(f().Memo1.toBytes(), fileBytes(autosaveFile()));

        // Answered No: the page stays the start-up page.
        app->windows.reset();
        // The recovery is provoked a second time, because the offer already answered cannot be
        // shown again without another run that ends abruptly.
        runHelper("kill");
        dialogs().reset();
        dialogs().answers << Dialogs::No;
        dialogs().expect(offer);
        app->restart();
        app->showMainWindow();
        QCOMPARE(dialogs().texts().size(), 1);
        QVERIFY(f().Memo1.indexOfContaining("crashed.html") < 0);

        // A run that ends normally leaves nothing to offer.
        app->windows.reset();
        runHelper("normal");
        // The lock file has to be gone after a normal end, and the next start then shows no
        // dialog.
        QVERIFY(!QFile::exists(app->folder.file("bin") + QDir::separator() + "zendolyn-running.lock"));
        dialogs().reset();
        app->restart();
        app->showMainWindow();
        QVERIFY(dialogs().shown.isEmpty());
    }
};

// The generated .moc file has to be included after the class, because a class with Q_OBJECT
// declared in a .cpp file gets its meta-object code that way.
ZENDOLYN_QTEST_MAIN(ProjectCommandsTest)
#include "ProjectCommandsTest.moc"
