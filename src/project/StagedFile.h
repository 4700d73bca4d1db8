#pragma once

#include <functional>

#include <QFile>
#include <QString>

// A file written under a temporary name in its target's folder, put in the target's
// place only when told: until then the target is as it was. The temporary name is
// hidden (it starts with a dot) and told by the target's name and six letters. The
// data goes to disk (synced) before the file counts as written. Failures throw
// FileFailure naming the target.
class StagedFile {
public:
    // Called after every piece of data written; tests stop a process there.
    using Watcher = std::function<void()>;

    explicit StagedFile(const QString& target, Watcher watcher = {});
    ~StagedFile();  // removes the temporary file unless it was put in place
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const QString& target() const { return target_; }
    const QString& temporary() const { return temporary_; }

    // Creates the temporary file, with the target's permissions when it exists.
    void open();
    // The open file, for writers that write to a device.
    QFileDevice& device();
    void write(const QByteArray& bytes);
    // Why writing failed: the system's reason for the first failed write.
    QString failureReason() const;
    // Whether a write failed.
    bool failed() const;
    // Ends writing: the data is flushed, synced and the file closed.
    void finish();
    // Puts the written file in the target's place (one rename).
    void commit();
    // Removes the temporary file.
    void discard();

private:
    class WatchedFile;
    QString target_;
    QString temporary_;
    Watcher watcher_;
    WatchedFile* file_ = nullptr;
    bool committed_ = false;
};
