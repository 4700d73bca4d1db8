#include "project/RunMarker.h"

#include <system_error>

#include <QFileInfo>

RunMarker::RunMarker(const QString& path) : lock_(path) {
    // Only a dead holder makes a marker stale, however long a run lasts.
    lock_.setStaleLockTime(0);
    // Taking the marker waits for the disk (the marker is synced as it is written), so
    // it is taken on a thread of its own while the windows are built.
    try {
        taker_ = std::thread([this, path] { take(path); });
    } catch (const std::system_error&) {
        take(path);
    }
}

RunMarker::~RunMarker() {
    wait();
    lock_.unlock();
}

void RunMarker::take(const QString& path) {
    const bool found = QFileInfo::exists(path);
    // A marker that can be taken over was left by a process that is gone; one held
    // by a running program, or a folder that cannot be written, tells nothing.
    previousRunDied_ = lock_.tryLock(0) && found;
}

void RunMarker::wait() const {
    if (taker_.joinable())
        taker_.join();
}

bool RunMarker::previousRunEndedAbnormally() const {
    wait();
    return previousRunDied_;
}
