/*
 * Checks how the program's folders are worked out from the path of its executable, and where reads
 * and writes of its files then go. Tests of a read-only installation prepare it in the test
 * process, then run the folder code through asUser in an unprivileged child, which reports back as
 * one string for the parent to compare. The last tests cover the small helpers for extensions,
 * path splitting and the closing full stop of error messages.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "base/ErrorText.h"
#include "base/Folders.h"
#include "support/ChildProcess.h"
#include "support/ReadOnlyInstall.h"
#include "support/TempFolder.h"

TEST(Folders, AreBuiltFromTheExecutablesFolder) {
    const QString sep = QDir::separator();
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    const Folders f = Folders::forExecutable(root + "opt" + sep + "zendolyn" + sep + "zendolyn");
    // Each folder ends with a separator, so the code here appends file names to it directly.
    EXPECT_EQ(f.programFolder, root + "opt" + sep + "zendolyn" + sep);
    EXPECT_EQ(f.workFolder, f.programFolder + "bin" + sep);
    EXPECT_EQ(f.projectsFolder, f.programFolder + "Projects" + sep);
}

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as failure too, not just a file that cannot be opened.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // The marker tells a file that cannot be opened from an empty one, so a failed comparison
    // shows which it was.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// Runs body as the user of a read-only installation: unprivileged, with its own home.
std::string asUser(const ReadOnlyInstall& install, const std::function<std::string()>& body) {
    const ChildOutcome o = runInChild(body, [&] {
        ReadOnlyInstall::becomeUnprivileged();
        install.useHome();
        QCoreApplication::setApplicationName(QStringLiteral("Zendolyn"));
    });
    // A crash in the child becomes text that equals no expected result, so the caller's comparison
    // fails and names the signal.
    return o.finished ? o.text : "ended by signal " + std::to_string(o.signal);
}

}  // namespace

// A program folder that can be written is used as it is, even with its work folder
// missing, and nothing goes to a per-user folder.
TEST(Folders, WritableProgramFolderHoldsEverything) {
    TempFolder folder;
    // Removed before the folders are worked out; the last check below shows that working them out
    // did not make it again.
    QDir(folder.path()).rmdir("bin");
    const Folders f = Folders::forExecutable(folder.executablePath());
    EXPECT_EQ(f.writeFolder, f.programFolder);
    EXPECT_EQ(f.workFolder, f.programFolder + "bin" + QDir::separator());
    EXPECT_EQ(f.writePath("skin.bmp"), f.programFolder + "skin.bmp");
    EXPECT_EQ(f.readPath("skin.bmp"), f.programFolder + "skin.bmp");
    EXPECT_EQ(f.readPath("bin/bit.bmp"), f.programFolder + "bin/bit.bmp");
    EXPECT_FALSE(QDir(folder.path() + "/bin").exists());
}

// Installed for all users: what the program writes goes to the per-user data folder
// under the same names, and the installation's files are read until the user has a
// copy of their own.
TEST(Folders, ReadOnlyProgramFolderWritesToTheUsersDataFolder) {
    ReadOnlyInstall install;
    install.addFile("skin.bmp", "installed skin");
    install.addFile("bin/bit.bmp", "installed marker");
    // The installed files have to be in place before the folder is locked.
    install.lock();
    const QString user = install.userDataFolder();
    // The body returns a description of the first step that fails, or "ok", because its string is
    // what the parent compares.
    const std::string result = asUser(install, [&]() -> std::string {
        const Folders f = Folders::forExecutable(install.executablePath());
        if (f.programFolder != install.programFolder() || f.writeFolder != user ||
            f.workFolder != user + "bin/" || f.projectsFolder != user + "Projects/")
            return "folders " + (f.writeFolder + " " + f.workFolder + " " + f.projectsFolder).toStdString();
        // Nothing in this body has made these folders, so they must come from forExecutable
        // itself.
        if (!QDir(f.workFolder).exists() || !QDir(f.projectsFolder).exists())
            return "the per-user work and projects folders were not made";
        if (readFile(f.readPath("skin.bmp")) != "installed skin")
            return "the installed skin is not read";
        if (readFile(f.readPath("bin/bit.bmp")) != "installed marker")
            return "the installed marker is not read";
        if (f.writePath("skin.bmp") != user + "skin.bmp" || !writeFile(f.writePath("skin.bmp"), "my skin"))
            return "the skin cannot be written";
        // The same Folders object now answers with the user's copy: readPath looks at what exists
        // when it is called, not when the object was built.
        if (readFile(f.readPath("skin.bmp")) != "my skin")
            return "the user's skin is not read";
        if (!writeFile(f.workFolder + "temp.bmp", "x") || !writeFile(f.projectsFolder + "p.zdlp", "x") ||
            !writeFile(f.writePath("2783gyten123tmp.iicr"), "x"))
            return "the work, projects or autosave file cannot be written";
        return "ok";
    });
    EXPECT_EQ(result, "ok");
    // The user's skin went to a separate file, and the installed one keeps its bytes.
    EXPECT_EQ(readFile(install.programFolder() + "skin.bmp"), "installed skin");
}

// A work folder the installation left writable for everyone is used as it is.
TEST(Folders, ReadOnlyProgramFolderKeepsAWritableWorkFolder) {
    ReadOnlyInstall install;
    install.lock();
    // In Qt's flags each hex digit 7 is read, write and execute, here for owner, user, group and
    // others. It is set after lock() so that bin ends up writable.
    QFile::setPermissions(install.programFolder() + "bin", QFileDevice::Permissions(0x7777));
    const std::string result = asUser(install, [&]() -> std::string {
        const Folders f = Folders::forExecutable(install.executablePath());
        return (f.workFolder + " " + f.projectsFolder).toStdString();
    });
    // The two folders are chosen separately: work stays in the installation while projects move to
    // the user's folder.
    EXPECT_EQ(result,
              (install.programFolder() + "bin/ " + install.userDataFolder() + "Projects/").toStdString());
}

// A dot in a folder name does not count, so "/tmp/x.jpg/page" has no extension, while a trailing
// dot alone gives ".".
TEST(Folders, ExtensionIsFromTheLastDotOfTheFileNameUpperCased) {
    const struct {
        const char* name;
        const char* ext;
    } cases[] = {
        {"photo.JpEg", ".JPEG"}, {"photo.jpg", ".JPG"},   {"photo.jfif", ".JFIF"},        {"page", ""},
        {"a.b.bmp", ".BMP"},     {"/tmp/x.jpg/page", ""}, {"/tmp/x.jpg/p.Zdlp", ".ZDLP"}, {"page.", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(upperExtension(c.name), QString(c.ext)) << c.name;
}

// The folder keeps its separator, so folder and name joined give the path back; a bare name has an
// empty folder.
TEST(Folders, FolderAndFileNameSplitAtTheLastSeparator) {
    EXPECT_EQ(folderOf("/a/b/c.jpg"), "/a/b/");
    EXPECT_EQ(fileNameOf("/a/b/c.jpg"), "c.jpg");
    EXPECT_EQ(folderOf("c.jpg"), "");
    EXPECT_EQ(fileNameOf("c.jpg"), "c.jpg");
}

// A stop already there is not doubled, and an empty message still becomes a single stop.
TEST(ErrorReport, TextEndsWithOneFullStop) {
    EXPECT_EQ(errorReportText("Cannot create file /x/bit.bmp"), "Cannot create file /x/bit.bmp.");
    EXPECT_EQ(errorReportText("Already ends."), "Already ends.");
    EXPECT_EQ(errorReportText(""), ".");
}
