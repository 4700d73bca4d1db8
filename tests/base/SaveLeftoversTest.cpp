#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/SaveLeftovers.h"

namespace {

void makeFile(const QString& path, const QDateTime& modified) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
    ASSERT_TRUE(f.flush());  // written before the time is set, or the write would set it
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime)) << path.toStdString();
}

}  // namespace

// Leftovers of the program's own saves go; a save in progress (under a minute old)
// and every other file stay, whatever its name looks like.
TEST(SaveLeftovers, RemovesOnlyOldTemporaryFilesOfTheGivenTargets) {
    QTemporaryDir dir;
    QTemporaryDir other;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime old = now.addSecs(-120), fresh = now.addSecs(-20);
    const QStringList targets = {dir.filePath("site.zdlp"), dir.filePath("site.iicr"),
                                 dir.filePath("site.jpg"), other.filePath("2783gyten123tmp.iicr")};
    for (const QString& target : targets)
        makeFile(target, old);

    const QStringList gone = {dir.filePath("site.zdlp.AbCdEf"), dir.filePath("site.iicr.QWERTY"),
                              dir.filePath("site.jpg.zzzzzz"), other.filePath("2783gyten123tmp.iicr.ABCDEF")};
    const QStringList kept = {
        dir.filePath("site.zdlp.ABCDE"),              // five letters
        dir.filePath("site.zdlp.ABCDEFG"),            // seven
        dir.filePath("site.zdlp.ABC12D"),             // digits
        dir.filePath("site.zdlp.ABCDÉF"),             // a letter beyond ASCII
        dir.filePath("site.zdlpXABCDEF"),             // no dot
        dir.filePath("site.zdlp.ABCDEF.x"),           // more after the letters
        dir.filePath(".site.zdlp.ABCDEF"),            // more before the name
        dir.filePath("other.zdlp.ABCDEF"),            // another file's
        dir.filePath("2783gyten123tmp.iicr.ABCDEF"),  // a target's name, but in another folder
        dir.filePath("site.html.ABCDEF"),             // a file no target names
    };
    for (const QString& path : gone + kept)
        makeFile(path, old);
    makeFile(dir.filePath("site.iicr.FRESHx"), fresh);  // a save still running
    ASSERT_TRUE(QDir(dir.path()).mkdir("site.jpg.FOLDER"));

    QStringList removed = removeSaveLeftovers(targets, now);
    removed.sort();
    QStringList expected = gone;
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& path : gone)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : kept + targets + QStringList{dir.filePath("site.iicr.FRESHx")})
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QDir(dir.filePath("site.jpg.FOLDER")).exists());

    // A minute later the save that was running has become a leftover too.
    EXPECT_EQ(removeSaveLeftovers(targets, now.addSecs(60)), QStringList{dir.filePath("site.iicr.FRESHx")});
}

// A target without a folder on disk, or none at all, is passed over.
TEST(SaveLeftovers, MissingFoldersAndEmptyTargetsRemoveNothing) {
    QTemporaryDir dir;
    EXPECT_TRUE(removeSaveLeftovers({QString(), dir.filePath("gone/site.zdlp")}).isEmpty());
}
