#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/PictureFiles.h"
#include "app/ProjectCommands.h"
#include "app/ZendolynApp.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "links/AreaEditor.h"
#include "project/RunMarker.h"
#include "support/ReadOnlyInstall.h"
#include "support/ScriptedDialogs.h"
#include "web/MiniBrowserWindow.h"

// The program installed for all users: its folder, with the skin that came with it,
// cannot be written by the user running it. The files the program writes go to the
// user's data folder under the same names and nothing is reported as an error.
// The test runs as an unprivileged user (see main) on the offscreen platform.
class ReadOnlyInstallTest : public QObject {
    Q_OBJECT

public:
    explicit ReadOnlyInstallTest(const ReadOnlyInstall& install) : install_(install) {}

private:
    const ReadOnlyInstall& install_;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppWindows> windows;

    void start() {
        windows.reset();
        windows = std::make_unique<AppWindows>(dialogs, install_.executablePath());
        static_cast<ZendolynApp*>(qApp)->setReportDialogs(&dialogs);
        QTest::qWait(50);  // the skin is read from the event loop
    }
    TForm1& form1() { return windows->form1; }
    QString user(const QString& name) const { return install_.userDataFolder() + name; }

    static QByteArray bitmapOf(const QColor& colour) {
        QImage image(16, 8, QImage::Format_RGB888);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    }

private slots:
    void init() {
        dialogs.reset();
        start();
    }

    void cleanup() {
        windows.reset();
        static_cast<ZendolynApp*>(qApp)->setReportDialogs(&ScriptedDialogs::nothingExpected());
        dialogs.verifyExpected();
    }

    void programFolderIsReadAndTheUsersFolderWritten() {
        TForm1& f = form1();
        QVERIFY(!QFileInfo(install_.programFolder()).isWritable());
        QCOMPARE(f.ProgramFolder, install_.programFolder());
        QCOMPARE(f.WorkFolder, user("bin/"));
        QCOMPARE(f.ProjectsFolder, user("Projects/"));
        QVERIFY(QDir(f.WorkFolder).exists());
        QVERIFY(QDir(f.ProjectsFolder).exists());
        // The skin that came with the installation is shown.
        QCOMPARE(windows->form6.skin().pixelColor(0, 0), QColor(Qt::blue));
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
    }

    void aChosenSkinIsKeptForTheUser() {
        const QString red = install_.home() + "/red.bmp";
        QFile file(red);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bitmapOf(Qt::red));
        file.close();
        dialogs.fileNames = {red};
        windows->form6.Skins1->trigger();
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(windows->form6.skinPath(), user("skin.bmp"));
        QCOMPARE(QImage(user("skin.bmp")).pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(QImage(install_.programFolder() + "skin.bmp").pixelColor(1, 1), QColor(Qt::blue));

        // The next start shows the user's skin.
        start();
        QCOMPARE(windows->form6.skin().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(dialogs.texts().isEmpty());
    }

    void temporaryPicturesAndTheMarkerGoToTheUsersWorkFolder() {
        TForm1& f = form1();
        QImage picture(880, 440, QImage::Format_RGB888);
        picture.fill(Qt::green);
        f.Work.setPicture(picture);

        // The page-information panel keeps a snapshot for "Undo Emboss".
        f.PageInfo->Label4Click();
        QVERIFY(QFile::exists(user("bin/temp$_$52$$0$.bmp")));
        f.PageInfo->Button7Click();

        // The reduction to 440x220 passes through a temporary JPEG.
        f.Pictures->resize_jpg();
        QCOMPARE(f.Image1->picture().size(), QSize(440, 220));
        QVERIFY(QFile::exists(user("bin/temp$_$52$$0$.jpg")));

        // The low-screen warning is given once, its marker kept for the user.
        f.screenHeight = [] { return 600; };
        dialogs.expect(
            "This program requires a screen size of 1024x768 to function properly. Please adjust your "
            "desktopsettings by right clicking on your desktop and choosing properties.");
        f.BitBtn5Click();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, QString("Problem"));
        QVERIFY(QFile::exists(user("bin/bit.bmp")));
        windows->form2().hide();
        f.BitBtn5Click();
        QCOMPARE(dialogs.shown.size(), 1);

        QVERIFY(!QFile::exists(install_.programFolder() + "bin/bit.bmp"));
        QCOMPARE(QDir(install_.programFolder() + "bin").entryList(QDir::Files), QStringList());
    }

    void projectsTheAutosaveAndTheRunMarkerUseTheUsersFolders() {
        TForm1& f = form1();
        QVERIFY(QFile::exists(user("bin/" + RunMarker::fileName())));
        QCOMPARE(f.Projects->dosave(), quint8(1));  // cancelled
        QCOMPARE(dialogs.shown.last().request.folder, user("Projects/"));
        dialogs.fileNames = {user("Projects/site.zdlp")};
        QCOMPARE(f.Projects->dosave(), quint8(1));
        QVERIFY(QFile::exists(user("Projects/site.iicr")));
        f.Areas->writeArea({AreaFields::Shape::Rect, 1, 2, 3, 4, 2, {}, "", "x.html"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(user(ProjectCommands::autosaveName())), 3000);
        QVERIFY(!QFile::exists(install_.programFolder() + ProjectCommands::autosaveName()));
        QVERIFY(dialogs.texts().isEmpty());
    }

    void picturesAreSavedToTheUsersProjectsFolder() {
        TForm1& f = form1();
        dialogs.fileNames = {user("Projects/page.jpg")};
        QVERIFY(f.Pictures->savepic());
        QCOMPARE(dialogs.shown[0].request.folder, user("Projects/"));
        QVERIFY(QFile::exists(user("Projects/page.jpg")));
        QCOMPARE(dialogs.texts(), QStringList());
    }
};

// The installation is made by the test's user, then the test runs in a child
// process that cannot write it: as root, the child becomes the unprivileged user
// "nobody" (root writes anywhere); otherwise the folder's write permission is taken.
int main(int argc, char** argv) {
    ReadOnlyInstall install;
    install.addFile(QStringLiteral("skin.bmp"), [] {
        QImage image(16, 8, QImage::Format_RGB888);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    }());
    install.lock();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ReadOnlyInstall::becomeUnprivileged();
        install.useHome();
        int status;
        {
            ZendolynApp app(argc, argv);
            app.setReportDialogs(&ScriptedDialogs::nothingExpected());
            ReadOnlyInstallTest test(install);
            status = QTest::qExec(&test, argc, argv);
            app.setReportDialogs(nullptr);
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

#include "ReadOnlyInstallTest.moc"
