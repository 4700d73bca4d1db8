/*
 * Starts the program as a child process and checks its exit code, its output, the files it writes
 * and the libraries it loads. The publishing tests build a project in a temporary folder, drive
 * the window in this process through AppFixture and its prepared dialog answers, and compare that
 * result with the child's files. The other tests pass command lines to run() and compare the two
 * output streams and the exit code. initTestCase must come first, because it sets the path that
 * run() starts. The temporary folder is shared by the tests and their data rows, so the moment at
 * which a folder's contents are captured matters.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/AppWindows.h"
#include "app/MapExports.h"
#include "app/PageInfoPanel.h"
#include "app/ProjectCommands.h"
#include "areas/AreaTag.h"
#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"
#include "imaging/JpegCodec.h"
#include "project/ProjectFile.h"
#include "support/AppFixture.h"
#include "support/FileBytes.h"
#include "support/WindowTestMain.h"

// "zendolyn --publish" run as a separate process, next to the window publishing the
// same project with "&Open Existing Project", "Done" (OK) and "Save as web page": the
// same page and picture bytes. The executable is the build's, or the one named by
// ZENDOLYN_PUBLISH_EXECUTABLE (the unpacked package's).
class PublishCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir work;

    // Set once in initTestCase and then used by run() through executable(). Its folder is also the
    // one compared before and after a publishing run.
    QString program;

    // The installed package's executable, or a copy of the build's in a folder of its
    // own, so that what the run leaves in its folder is seen.
    QString executable() const { return program; }

    // What one child process left behind. A process that does not start, does not end within the
    // limit or crashes leaves the defaults: the exit code stays -1, which no test expects, so the
    // comparison fails instead of taking it for a normal exit.
    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
        QString loaded;  // the dynamic loader's log of the files it opened
    };

    // Runs the program, by default without a display: asked for a window system it
    // could not open one.
    Run run(const QStringList& arguments, bool display = false) {
        // Being local, the process object is destroyed on each return, and Qt kills a child that
        // is still running then. A run that hits the time limit is therefore not left behind.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables have to go: either one could still lead a program to a window system.
        // With display set, they are passed on as this process has them.
        if (!display) {
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
        }
        // Replaces a platform the test process itself may have been given, such as offscreen, with
        // which a program can open windows without a display.
        env.insert("QT_QPA_PLATFORM", "xcb");
        // The home folder is named but not created, so its mere existence after a run shows that
        // the program wrote there.
        env.insert("HOME", work.filePath("home"));
        env.insert("XDG_DATA_HOME", work.filePath("home/data"));
        const QString loaderLog = work.filePath("loader");
        // The glibc loader then logs the shared objects it opens, including plugins loaded later
        // at run time. Without the output variable that log would go to standard error and spoil
        // the exact comparisons of that stream.
        env.insert("LD_DEBUG", "files");
        env.insert("LD_DEBUG_OUTPUT", loaderLog);
        process.setProcessEnvironment(env);
        process.start(executable(), arguments);
        Run r;
        if (!process.waitForStarted(60000))
            return r;
        // Read while the child runs, because QProcess reports 0 once it has finished. The loader
        // appends this number to its log's name: process 4711 writes "loader.4711".
        const qint64 pid = process.processId();
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return r;
        r.exitCode = process.exitCode();
        r.out = process.readAllStandardOutput();
        r.err = process.readAllStandardError();
        const QString logFile = loaderLog + "." + QString::number(pid);
        r.loaded = QString::fromLocal8Bit(fileBytes(logFile));
        // Removed after reading, so that logs do not pile up in the work folder that the runs
        // share.
        QFile::remove(logFile);
        return r;
    }

    // Every file under a folder with its bytes.
    static QMap<QString, QByteArray> contents(const QString& folder) {
        QMap<QString, QByteArray> files;
        // Folders are listed too, so a new empty folder adds a key and makes two maps differ.
        // Hidden entries are included because lock or marker files often start with a dot.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, fileBytes(path));
        }
        return files;
    }

    // A project folder: a page with areas, an 880x440 JPEG and the project file.
    QString makeProject(const QString& folder, const QStringList& info) {
        // Data rows reuse the same folder. The three files are written again under the same names,
        // while others, such as a page published there by an earlier row, stay.
        QDir().mkpath(folder);
        PageDocument page;
        initmemo(page);
        // The areas belong directly below this marker line. As the index stays the same through
        // the loop, a later area goes in above the earlier ones and "Area 4" ends up first.
        const qsizetype tags = page.indexOfEqual("<! area tags >");
        for (int i = 0; i < 5; ++i) {
            AreaFields area;
            // Areas are 50 wide and start 60 apart, at 10, 70, 130, 190 and 250, so a gap of 10
            // separates neighbours and the last one ends at 300, well within the picture's 880.
            area.left = 10 + 60 * i;
            area.top = 20;
            area.width = 50;
            area.height = 40;
            area.alt = "Area " + QByteArray::number(i);
            area.url = "https://example.com/" + QByteArray::number(i);
            page.insert(tags + 1, areaLine(area));
        }
        page.saveToFile(folder + "/site.iicr");
        QImage picture(880, 440, QImage::Format_RGB888);
        // A varied pattern instead of one flat colour, so the file has real picture content to
        // compare. At x = 40, y = 90 the colour is (280 % 256, 270 % 256, 40 ^ 90) = (24, 14,
        // 114).
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor((x * 7) % 256, (y * 3) % 256, (x ^ y) % 256));
        JpegCodec::saveToFile(picture, folder + "/photo.jpg");
        const QString project = folder + "/site.zdlp";
        // The page document's path becomes the first line and the info lines follow it, so info[0]
        // is the project's second line.
        ProjectFile::write(project, QStringList{folder + "/site.iicr"} + info);
        return project;
    }

private slots:
    void initTestCase() {
        // A named executable is used where it stands. Otherwise the build's is copied, and the
        // folders made beside it already belong to the state that the later comparison starts
        // from.
        program = qEnvironmentVariable("ZENDOLYN_PUBLISH_EXECUTABLE");
        if (program.isEmpty()) {
            QVERIFY(QDir().mkpath(work.filePath("program/bin")));
            QVERIFY(QDir().mkpath(work.filePath("program/Projects")));
            program = work.filePath("program/zendolyn");
            QVERIFY(QFile::copy(ZENDOLYN_EXECUTABLE, program));
            // The copy must be executable, or run() could not start it. A failed check here makes
            // Qt Test skip the test functions.
            QVERIFY(QFile::setPermissions(program, QFile::permissions(ZENDOLYN_EXECUTABLE)));
        }
    }

    void windowAndCommandLinePublishTheSameBytes_data() {
        QTest::addColumn<QStringList>("info");
        // The tool's --fields, and the rows ticked in the window: author,
        // classification, description, keywords, title, copyright.
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QList<bool>>("ticks");
        const QList<bool> filledIn = {true, true, true, true, true, true};
        const QStringList nine = {"Ann Example",
                                  "Art",
                                  "About the shop",
                                  "shop, art",
                                  QString::fromUtf8("Zoë's shop"),
                                  "photo.jpg",
                                  QString::fromUtf8("© 2026 Ann Example"),
                                  "ann@example.com"};
        // Without --fields the tool writes the rows the user filled in: here all of them.
        QTest::newRow("nine lines") << nine << QString() << filledIn;
        QTest::newRow("fit small screens")
            << nine + QStringList{ProjectFile::kFitSmallScreensLine} << QString() << filledIn;
        // The boxes the project leaves out keep their defaults, in the window as in the tool.
        QTest::newRow("seven lines") << nine.mid(0, 6) << QString() << filledIn;
        // Author and classification are given but equal the defaults, so the tool has to treat
        // them as not filled in. The first two ticks are false to make the window leave them out
        // as well.
        QStringList someAtDefaults = nine;
        someAtDefaults[0] = kDefaultAuthor;
        someAtDefaults[1] = kDefaultClassification;
        QTest::newRow("rows left at their defaults")
            << someAtDefaults << QString() << QList<bool>{false, false, true, true, true, true};
        // The two named fields match ticks 3 and 4, counted from zero. The other rows are filled
        // in too, so the page would differ if the tool ignored the list.
        QTest::newRow("fields") << nine << "keywords,title"
                                << QList<bool>{false, false, false, true, true, false};
    }

    // The window publishes first and its page serves as the expected value. The tool then
    // publishes the same project twice: into a folder of its own, and beside the project.
    void windowAndCommandLinePublishTheSameBytes() {
        QFETCH(QStringList, info);
        QFETCH(QString, fields);
        QFETCH(QList<bool>, ticks);
        const QString project = makeProject(work.filePath("project"), info);
        // Captured before either side publishes, so a picture rewritten by the window or the tool
        // would show against it.
        const QByteArray projectPicture = fileBytes(work.filePath("project/photo.jpg"));
        const QString windowOut = work.filePath("window");
        const QString toolOut = work.filePath("tool");
        // The window's folder must exist because the prepared dialog answer names a file in it.
        // The tool's folder is not made here, so in the first row the tool has to create it.
        QDir().mkpath(windowOut);

        {
            // The inner block ends the fixture before the folders are captured and the tool runs,
            // so a window still open cannot add files in between.
            AppFixture app;
            QCOMPARE(app.form1().Projects->readProjectFile(project), ProjectCommands::ReadResult::Read);
            const PageInfoPanel& panel = *app.form1().PageInfo;
            QCheckBox* const boxes[] = {panel.CheckBox1, panel.CheckBox2, panel.CheckBox3,
                                        panel.CheckBox4, panel.CheckBox5, panel.CheckBox6};
            // Set after the project is read, and for both values, so the result does not depend on
            // the state that reading left the boxes in.
            for (int row = 0; row < 6; ++row)
                boxes[row]->setChecked(ticks[row]);
            // The clicks below are handled before mouseClick returns, so the answer, the file name
            // and the expected question must be in place first.
            app.dialogs.answers = {Dialogs::Ok};
            app.dialogs.fileNames = {windowOut + "/photo.jpg"};
            app.dialogs.expect("OK to write information beside check marks to HTML Document now?");
            // The information must be written into the page before the second button saves it, or
            // the saved page would lack the ticked rows.
            QTest::mouseClick(app.form1().PageInfo->Button2, Qt::LeftButton);
            QTest::mouseClick(app.form1().bwebsave, Qt::LeftButton);
            // Compares the whole list, so an additional message, for example an error while
            // saving, fails the test too.
            QCOMPARE(app.dialogs.texts(),
                     QStringList{"OK to write information beside check marks to HTML Document now?"});
        }
        const QByteArray windowPage = fileBytes(windowOut + "/photo.html");
        // Two empty arrays compare equal, so without this check a page missing on both sides could
        // pass for a match.
        QVERIFY(!windowPage.isEmpty());

        // The installation's folder and the user's folders get nothing: no marker of a
        // running program, no autosave, no work files.
        const QString programFolder = QFileInfo(QFileInfo(executable()).canonicalFilePath()).path();
        // Taken after the window is done and right before the tool starts, so a difference comes
        // from the tool's run. The folder's path has its symbolic links resolved, so a linked
        // executable leads to the folder it really lies in.
        const QMap<QString, QByteArray> before = contents(programFolder);
        const QMap<QString, QByteArray> projectBefore = contents(work.filePath("project"));
        // Tests for null, not empty: the default QString() in the data stands for "option not
        // given", while an empty list would still be passed on as a value.
        const QStringList fieldsArguments = fields.isNull() ? QStringList() : QStringList{"--fields", fields};
        const Run r = run(QStringList{"--publish", project, "--output", toolOut} + fieldsArguments);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        // Standard output names the written files, one per line, the page before the picture, and
        // holds nothing else.
        QCOMPARE(r.out, (toolOut + "/photo.html\n" + toolOut + "/photo.jpg\n").toLocal8Bit());
        QCOMPARE(fileBytes(toolOut + "/photo.html"), windowPage);
        // The picture is the project's, byte for byte.
        QCOMPARE(fileBytes(toolOut + "/photo.jpg"), projectPicture);
        QCOMPARE(contents(programFolder), before);
        // Has to come before the second run, which writes photo.html into this very folder.
        QCOMPARE(contents(work.filePath("project")), projectBefore);
        QVERIFY(!QDir(work.filePath("home")).exists());
        // Neither the browser engine nor a window-system plugin was loaded.
        QVERIFY(!r.loaded.isEmpty());
        // Parts of file paths to look for in the loader's log. The check for a non-empty log comes
        // first, because an empty one would contain none of them and prove nothing.
        for (const char* library : {"zendolyn_engine", "WebEngine", "platforms/", "libqxcb", "libqoffscreen"})
            QVERIFY2(!r.loaded.contains(library), library);

        // Without --output the files go beside the project, where the picture stays as it is.
        const Run beside = run(QStringList{"--publish=" + project} + fieldsArguments);
        // Also covers the "--publish=value" spelling. The page it leaves in the project folder is
        // still there for the next row, whose own capture then includes it.
        QCOMPARE(beside.exitCode, 0);
        QCOMPARE(fileBytes(work.filePath("project/photo.html")), windowPage);
        QCOMPARE(fileBytes(work.filePath("project/photo.jpg")), projectPicture);
    }

    // --format snippet,svg writes what the window's "Save HTML for another page…" and
    // "Save as SVG" write for the same project, beside the picture; no page.
    void formatsWriteWhatTheWindowWrites() {
        const QString project =
            makeProject(work.filePath("formats"),
                        {"Ann", "Art", "About", "keys", "Shop", "photo.jpg", "(c)", "a@b.c",
                         "ShowAreasOnHoverAndFocus=1", "PictureDescription=The shop", "PageLanguage=en"});
        const QString toolOut = work.filePath("formats-tool");
        const Run r = run({"--publish", project, "--output", toolOut, "--format", "snippet,svg"});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        // The files are named in the order snippet, SVG, picture.
        QCOMPARE(r.out,
                 (toolOut + "/photo.snippet.html\n" + toolOut + "/photo.svg\n" + toolOut + "/photo.jpg\n")
                     .toLocal8Bit());
        // entryList sorts by name, hence the different order here. The exact list also shows that
        // no photo.html was written.
        QCOMPARE(QDir(toolOut).entryList(QDir::Files),
                 (QStringList{"photo.jpg", "photo.snippet.html", "photo.svg"}));

        AppFixture app;
        QCOMPARE(app.form1().Projects->readProjectFile(project), ProjectCommands::ReadResult::Read);
        app.form1().Exports->SvgAction->trigger();
        // The file name prepared here is for the HTML action that follows. The SVG is looked for
        // beside the project's picture, under the picture's base name.
        app.dialogs.fileNames = {work.filePath("formats/window.html")};
        app.form1().Exports->SaveHtmlAction->trigger();
        QCOMPARE(fileBytes(work.filePath("formats/photo.svg")), fileBytes(toolOut + "/photo.svg"));
        QCOMPARE(fileBytes(work.filePath("formats/window.html")), fileBytes(toolOut + "/photo.snippet.html"));
        // Equal files could both lack the description, so its text is checked as well. The
        // project's title is "Shop", which would not match "The shop".
        QVERIFY(fileBytes(toolOut + "/photo.svg").contains(">The shop</title>"));
    }

    // Code 2 stands for a command line that is refused and code 1 for a project that cannot be
    // used. The tests create no a.zdlp, so rows that name it and expect code 2 also show that
    // arguments are checked before the project is looked for.
    void argumentsAndFailures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("no project") << QStringList{"--publish"} << 2 << "Missing value after '--publish'.";
        QTest::newRow("unknown option")
            << QStringList{"--publish", "a.zdlp", "--fast"} << 2 << "Unknown option 'fast'.";
        QTest::newRow("extra argument")
            << QStringList{"--publish", "a.zdlp", "b.zdlp"} << 2 << "Unexpected argument 'b.zdlp'.";
        QTest::newRow("two projects") << QStringList{"--publish", "a.zdlp", "--publish", "b.zdlp"} << 2
                                      << "--publish takes one project";
        QTest::newRow("output alone") << QStringList{"--output", "www"} << 2 << "--output needs --publish";
        QTest::newRow("fields alone") << QStringList{"--fields", "title"} << 2 << "--fields needs --publish";
        QTest::newRow("two field lists")
            << QStringList{"--publish", "a.zdlp", "--fields", "title", "--fields=author"} << 2
            << "--fields takes one list";
        // The first name is valid and the second is not, so the list must be checked beyond its
        // first entry and the message must name the wrong one.
        QTest::newRow("unknown field") << QStringList{"--publish", "a.zdlp", "--fields", "title,date"} << 2
                                       << "Unknown field 'date'; the fields are title, author, description, "
                                          "keywords, classification and "
                                          "copyright";
        QTest::newRow("format alone") << QStringList{"--format", "svg"} << 2 << "--format needs --publish";
        QTest::newRow("unknown format") << QStringList{"--publish", "a.zdlp", "--format", "html,png"} << 2
                                        << "Unknown format 'png'; the formats are html, snippet and svg";
        // An option with an empty value has its own message, unlike the missing value after
        // "--publish" in the first row.
        QTest::newRow("no format") << QStringList{"--publish", "a.zdlp", "--format="} << 2
                                   << "--format needs one or more of html, snippet and svg";
        QTest::newRow("missing project")
            << QStringList{"--publish", "gone.zdlp"} << 1 << "Cannot find the project file gone.zdlp";
    }

    void argumentsAndFailures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const Run r = run(arguments);
        QCOMPARE(r.exitCode, exitCode);
        // Messages go to standard error alone, so a script that reads the list of written files
        // does not take an error for a file name.
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(QString::fromLocal8Bit(r.err), "zendolyn: " + error + "\n");
    }

    // A project whose first line names a file that is no page document is refused
    // with the file named, and exit code 1; nothing is written.
    void aForeignFileAsThePageIsRefused() {
        const QString project = work.filePath("foreign.zdlp");
        QFile file(project);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written by hand with the seven-line layout: the page's path, five empty lines and the
        // picture's name. The named file is an ordinary readable text file on Unix, so the refusal
        // comes from its content and not from its absence.
        file.write("/etc/passwd\r\n\r\n\r\n\r\n\r\n\r\nphoto.jpg\r\n");
        file.close();
        const Run r = run({"--publish", project, "--output", work.filePath("foreign-out")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(QString::fromLocal8Bit(r.err),
                 QString("zendolyn: The page document /etc/passwd cannot be opened: The file is not a page "
                         "document (it lacks the page's marker lines)\n"));
        // The refusal must come before the output folder is created, not just before the first
        // file is written.
        QVERIFY(!QFileInfo::exists(work.filePath("foreign-out")));
    }

    // The window's command line: one picture or project at most and the window
    // system's own options; anything else is refused at once, with or without a
    // display, and without a display the window says so instead of aborting.
    void windowArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        const QString noDisplay = "no display to open the window on (use --publish to work without one)";
        // Only command lines that must be refused are run with a display. An accepted one would
        // open a window and keep run() waiting until its time limit.
        for (const bool display : {true, false}) {
            const char* const with = display ? "with a display" : "without a display";
            // Adds the display state to the name so that the rows of both passes differ, and
            // returns the row so that its values can be streamed in.
            const auto row = [with](const char* what) -> QTestData& {
                return QTest::addRow("%s, %s", what, with);
            };
            row("unknown option") << QStringList{"--no-such-option"} << display << 2
                                  << "Unknown option 'no-such-option'.";
            row("unknown option with a value")
                << QStringList{"--no-such-option=1"} << display << 2 << "Unknown option 'no-such-option'.";
            row("unknown short option") << QStringList{"-x"} << display << 2 << "Unknown option 'x'.";
            row("unknown option after a file")
                << QStringList{"photo.jpg", "--fast"} << display << 2 << "Unknown option 'fast'.";
            row("a second file") << QStringList{"a.jpg", "b.zdlp"} << display << 2
                                 << "Unexpected argument 'b.zdlp'.";
            // After "--" a leading dash no longer marks an option, so "-b.jpg" counts as a second
            // file and is reported with its dash.
            row("a second file after --")
                << QStringList{"a.jpg", "--", "-b.jpg"} << display << 2 << "Unexpected argument '-b.jpg'.";
        }
        // These command lines are valid, so the missing display is what stops them, with code 1
        // instead of 2.
        QTest::newRow("no arguments, without a display") << QStringList{} << false << 1 << noDisplay;
        QTest::newRow("a file, without a display") << QStringList{"photo.jpg"} << false << 1 << noDisplay;
        // "fusion" must be taken as the value of -style. Counted as a file, it would make
        // photo.jpg a second one and the error a different one.
        QTest::newRow("a window-system option, without a display")
            << QStringList{"-style", "fusion", "photo.jpg"} << false << 1 << noDisplay;
    }

    void windowArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const Run r = run(arguments, display);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(QString::fromLocal8Bit(r.err), "zendolyn: " + error + "\n");
        // Nothing of the window was started: no window-system plugin was loaded.
        QVERIFY(!r.loaded.isEmpty());
        // On failure the message shows the last 2000 characters of the log, enough to see what was
        // loaded near the end.
        QVERIFY2(!r.loaded.contains("platforms/"), qPrintable(r.loaded.right(2000)));
    }

    void helpAndVersion() {
        const Run help = run({"--help"});
        QCOMPARE(help.exitCode, 0);
        QCOMPARE(help.err, QByteArray());
        // The help text is searched for parts rather than compared whole, so its wording may
        // change. A missing part is named in the failure message.
        for (const char* text :
             {"Usage: ", "--publish <project>", "--output <folder>", "--version", "--help"})
            QVERIFY2(help.out.contains(text), text);
        const Run version = run({"--version"});
        QCOMPARE(version.exitCode, 0);
        // The version macro is a string literal joined to its neighbours at compile time, so the
        // test and the executable must be built with the same version.
        QCOMPARE(version.out, QByteArray("zendolyn " ZENDOLYN_VERSION "\n"));
    }
};

// The class has Q_OBJECT but is defined in a source file, so moc's output for it must be included
// below, after the definition.
ZENDOLYN_QTEST_MAIN(PublishCommandTest)
#include "PublishCommandTest.moc"
