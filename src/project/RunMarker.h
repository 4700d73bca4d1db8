#pragma once

#include <thread>

#include <QLockFile>
#include <QString>

// A marker file that exists while the program runs and is removed when the run ends
// normally. Finding the marker of a run whose process is gone at start means that run
// was killed or crashed. The marker records the process that holds it, so a second
// program running beside the first is not mistaken for a crashed one. The marker is
// taken on a thread from construction on, as writing it waits for the disk; asking
// about the earlier run waits for it.
class RunMarker {
public:
    explicit RunMarker(const QString& path);
    ~RunMarker();
    RunMarker(const RunMarker&) = delete;
    RunMarker& operator=(const RunMarker&) = delete;

    // The name of the marker in the work folder.
    static QString fileName() { return QStringLiteral("zendolyn-running.lock"); }

    // True when the marker of an earlier run that did not end normally was found.
    bool previousRunEndedAbnormally() const;

private:
    void take(const QString& path);
    void wait() const;

    QLockFile lock_;
    bool previousRunDied_ = false;
    mutable std::thread taker_;
};
