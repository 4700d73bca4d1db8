#include "project/RunMarker.h"

#include <QFileInfo>

RunMarker::RunMarker(const QString& path) : lock_(path) {
    const bool found = QFileInfo::exists(path);
    // Only a dead holder makes a marker stale, however long a run lasts.
    lock_.setStaleLockTime(0);
    // A marker that can be taken over was left by a process that is gone; one held
    // by a running program, or a folder that cannot be written, tells nothing.
    previousRunDied_ = lock_.tryLock(0) && found;
}

RunMarker::~RunMarker() {
    lock_.unlock();
}
