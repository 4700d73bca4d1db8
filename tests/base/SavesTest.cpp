#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <random>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SaveKinds.h"
#include "support/ChildProcess.h"

// Saves replace files the user may have no other copy of. Killed at any moment, or
// stopped by a full disk, a save leaves the whole old file or the whole new one.

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString extensionOf(const SaveKind& kind) {
    const QString name = QLatin1String(kind.name);
    return name == "page_document" ? QStringLiteral(".iicr") : "." + name;
}

// Starts the helper and waits until it has begun its first save; returns what it
// printed so far.
QByteArray startSaving(QProcess& helper, const SaveKind& kind, const QString& path, int count = -1) {
    QStringList arguments = {kind.name, path};
    if (count >= 0)
        arguments << QString::number(count);
    helper.start(QStringLiteral(ZENDOLYN_SAVE_HELPER), arguments);
    QByteArray progress;
    while (!progress.contains('s') && helper.waitForReadyRead(30000))
        progress += helper.readAllStandardOutput();
    return progress;
}

// Milliseconds one save of the helper takes, start-up left out.
double saveMs(const SaveKind& kind, const QString& path) {
    constexpr int count = 20;
    QProcess helper;
    startSaving(helper, kind, path, count);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(helper.waitForFinished(60000));
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
    return timer.nsecsElapsed() / 1e6 / count;
}

}  // namespace

// A helper process saves the file over and over, alternating two versions, and is
// killed with SIGKILL at a random moment, 150 times per kind of save. It
// tells which saves it started and ended, so the file must be exactly the last one
// ended, or the one in progress.
TEST(InterruptedSaves, LeaveTheWholeOldOrTheWholeNewFile) {
    constexpr int kills = 150;
    std::mt19937 random(20261216);
    for (const SaveKind& kind : saveKinds()) {
        QTemporaryDir dir;
        const QString target = dir.filePath("target" + extensionOf(kind));
        kind.save(dir.filePath("version0"), 0);
        kind.save(dir.filePath("version1"), 1);
        const QByteArray versions[2] = {bytesOf(dir.filePath("version0")), bytesOf(dir.filePath("version1"))};
        ASSERT_NE(versions[0], versions[1]);

        // Kills land from the start of the first save to a few saves later.
        const double oneSaveMs = saveMs(kind, target);
        std::uniform_real_distribution<double> delayMs(0, 3 * oneSaveMs);

        kind.save(target, 1);
        int current = 1;  // the version the file holds
        int insideSave = 0;
        for (int i = 0; i < kills; ++i) {
            QProcess helper;
            QByteArray progress = startSaving(helper, kind, target);
            ASSERT_TRUE(progress.contains('s')) << kind.name << ": the helper did not start saving";
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delayMs(random)));
            ::kill(pid_t(helper.processId()), SIGKILL);
            ASSERT_TRUE(helper.waitForFinished());
            ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit)
                << kind.name << ": the helper ended by itself";
            progress += helper.readAllStandardOutput();
            // Save n of the helper writes version (n + 1) % 2.
            const int ended = int(progress.count('e'));
            const int old = ended == 0 ? current : ended % 2;
            const QByteArray now = bytesOf(target);
            current = now == versions[0] ? 0 : 1;
            if (progress.endsWith('s')) {
                ++insideSave;
                EXPECT_TRUE(now == versions[old] || now == versions[(ended + 1) % 2])
                    << kind.name << ", kill " << i << " inside save " << ended << ": " << now.size()
                    << " bytes";
            } else {
                EXPECT_TRUE(now == versions[old]) << kind.name << ", kill " << i << " after save " << ended
                                                  << ": " << now.size() << " bytes";
            }
        }
        // Nearly every kill fell inside a save: the helper does little else.
        EXPECT_GT(insideSave, kills * 9 / 10) << kind.name;
        // A kill between the two steps of Qt's commit (the written temporary file
        // linked under a name of its own, then renamed over the target) leaves that
        // file beside the target; the target itself is whole.
        const int leftovers = int(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size()) - 3;
        std::printf("%s: %d kills, %d inside a save (one save %.1f ms), %d temporary files left\n", kind.name,
                    kills, insideSave, oneSaveMs, leftovers);
    }
}

// A save that meets the file-size limit (as on a full disk) fails with its own
// message; the old file stays whole and no partial file is left beside it.
TEST(FullDisk, SavesFailWithTheirMessageAndKeepTheOldFile) {
    for (const SaveKind& kind : saveKinds()) {
        QTemporaryDir dir;
        const QString target = dir.filePath("target" + extensionOf(kind));
        kind.save(target, 0);
        const QByteArray old = bytesOf(target);
        const ChildOutcome o = runInChild(
            [&] {
                kind.save(target, 1);
                return std::string("saved");
            },
            [] {
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 4096;
                setrlimit(RLIMIT_FSIZE, &limit);
                signal(SIGXFSZ, SIG_IGN);
            });
        ASSERT_TRUE(o.finished) << kind.name << ": ended by signal " << o.signal;
        EXPECT_EQ(o.text, "exception: Cannot create file " + target.toStdString()) << kind.name;
        EXPECT_EQ(bytesOf(target), old) << kind.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"target" + extensionOf(kind)})
            << kind.name;
    }
}
