/*
 * Writes one file whole under a temporary name in the target's folder, then renames it over the
 * target, so the old content stays in place until the new is complete. The order is open(), then
 * write() or writes through device(), then finish(), then commit(); ProjectStore::save finishes
 * all its files before committing the first. Failures surface as FileFailure naming the target,
 * not the temporary file. Destruction without a commit removes the temporary file.
 */
#include "project/StagedFile.h"

#include <cerrno>
#include <cstdio>

#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>

#include "base/Folders.h"
#include "project/FileFailure.h"

// A file that tells the watcher after each write that reaches the disk.
class StagedFile::WatchedFile : public QFile {
public:
    WatchedFile(const QString& name, const Watcher& watcher) : QFile(name), watcher_(watcher) {}

    // The system's reason for the first write that failed; empty when none did.
    QString failure;

protected:
    qint64 writeData(const char* data, qint64 length) override {
        // A short write is followed by one for the rest, which fails with the reason
        // (a full disk, a file-size limit).
        qint64 written = 0;
        while (written < length) {
            errno = 0;
            const qint64 n = QFile::writeData(data + written, length - written);
            if (n <= 0) {
                if (failure.isEmpty())
                    failure = errno != 0 ? FileFailure::systemReason(errno) : errorString();
                break;
            }
            written += n;
        }
        if (watcher_)
            watcher_();
        return written == 0 && length > 0 ? -1 : written;
    }

private:
    // Refers to the StagedFile's own watcher, so this object must not outlive it; discard()
    // deletes it first.
    const Watcher& watcher_;
};

namespace {

// ProjectStore accepts a journal only if its temporary names end in exactly six letters a to z, so
// a change here must be matched in hasShapeFor().
QString sixLetters() {
    QString letters;
    for (int i = 0; i < 6; ++i)
        letters += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    return letters;
}

// Pieces small enough that a large page is written in many steps.
constexpr qsizetype kPiece = qsizetype(1) << 20;

}  // namespace

StagedFile::StagedFile(const QString& target, Watcher watcher)
    : target_(target), watcher_(std::move(watcher)) {}

StagedFile::~StagedFile() {
    discard();
}

void StagedFile::open() {
    const QString folder = folderOf(target_);
    const QString name = fileNameOf(target_);
    for (int attempt = 0;; ++attempt) {
        temporary_ = folder + QLatin1Char('.') + name + QLatin1Char('.') + sixLetters();
        delete file_;
        file_ = new WatchedFile(temporary_, watcher_);
        // Unbuffered: every piece written reaches the file (and the watcher) at once.
        if (file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        const int error = errno;
        // Only a name already taken is tried again, up to 22 names in all (attempts 0 to 21).
        if (error != EEXIST || attempt > 20) {
            const QString reason = FileFailure::reasonOf(*file_);
            // With the name cleared, discard() cannot remove a file this object did not create.
            temporary_.clear();
            throw FileFailure(target_, reason);
        }
    }
    // The rename puts a new file in the old one's place, so the old permissions are copied to it
    // beforehand.
    const QFileInfo existing(target_);
    if (existing.isFile())
        file_->setPermissions(existing.permissions());
}

QFileDevice& StagedFile::device() {
    return *file_;
}

bool StagedFile::failed() const {
    return file_ && (!file_->failure.isEmpty() || file_->error() != QFileDevice::NoError);
}

QString StagedFile::failureReason() const {
    if (file_ && !file_->failure.isEmpty())
        return file_->failure;
    return file_ ? FileFailure::reasonOf(*file_) : FileFailure::systemReason(errno);
}

void StagedFile::write(const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        const qsizetype length = std::min(kPiece, bytes.size() - at);
        if (file_->write(bytes.constData() + at, length) != length)
            throw FileFailure(target_, failureReason());
    }
}

void StagedFile::finish() {
    if (!file_->failure.isEmpty() || file_->error() != QFileDevice::NoError || !file_->flush())
        throw FileFailure(target_, failureReason());
    // The data must be on disk before commit() renames the file, or a crash could leave the new
    // name on incomplete content.
    if (::fsync(file_->handle()) != 0)
        throw FileFailure(target_, FileFailure::systemReason(errno));
    file_->close();
    if (file_->error() != QFileDevice::NoError)
        throw FileFailure(target_, FileFailure::reasonOf(*file_));
}

void StagedFile::commit() {
    if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0)
        throw FileFailure(target_, FileFailure::systemReason(errno));
    committed_ = true;
}

void StagedFile::discard() {
    if (file_) {
        file_->close();
        delete file_;
        file_ = nullptr;
    }
    // After a commit the temporary name is no longer this object's, so it is left alone.
    if (!temporary_.isEmpty() && !committed_)
        QFile::remove(temporary_);
}
