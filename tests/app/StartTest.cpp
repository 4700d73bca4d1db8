#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "support/TempFolder.h"

// The program as a user starts it: the built executable, run from a copy of its
// folder, left alone once it is up. Until a page is opened it loads neither the web
// engine (its own library, loaded on the first navigation) nor any image plugin.

namespace {

// User and system CPU time of a process, in clock ticks; -1 once it is gone.
long long cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// Waits until the process has used no CPU for `quiet` ms: its start, the window
// shown and the start menu's slide, is over.
bool waitUntilSettled(qint64 pid, int quiet, int limit) {
    const QDeadlineTimer deadline(limit);
    long long last = cpuTicks(pid);
    QDeadlineTimer calm(quiet);
    while (!deadline.hasExpired()) {
        QThread::msleep(50);
        const long long now = cpuTicks(pid);
        if (now < 0)
            return false;
        if (now != last) {
            last = now;
            calm = QDeadlineTimer(quiet);
        } else if (calm.hasExpired()) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(Start, LoadsNeitherTheWebEngineNorImagePluginsUntilTheyAreNeeded) {
    TempFolder folder;
    for (const char* built : {ZENDOLYN_EXECUTABLE, ZENDOLYN_ENGINE_LIBRARY}) {
        const QString from = QString::fromLocal8Bit(built);
        ASSERT_TRUE(QFile::copy(from, folder.file(QFileInfo(from).fileName()))) << built;
    }
    QFile::setPermissions(folder.executablePath(), QFile::permissions(ZENDOLYN_EXECUTABLE));

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(folder.executablePath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const qint64 pid = program.processId();
    ASSERT_TRUE(waitUntilSettled(pid, 1000, 60000)) << "the program ended or never settled";

    QFile mapsFile(QStringLiteral("/proc/%1/maps").arg(pid));
    ASSERT_TRUE(mapsFile.open(QIODevice::ReadOnly));
    const QByteArray maps = mapsFile.readAll();
    program.kill();
    program.waitForFinished(10000);

    // It did start: Qt's widgets and the window system's plugin are in.
    EXPECT_TRUE(maps.contains("libQt6Widgets")) << maps.constData();
    EXPECT_TRUE(maps.contains("/platforms/")) << maps.constData();
    EXPECT_FALSE(maps.contains("WebEngine")) << maps.constData();
    EXPECT_FALSE(maps.contains("libzendolyn_engine")) << maps.constData();
    EXPECT_FALSE(maps.contains("/imageformats/")) << maps.constData();
}
