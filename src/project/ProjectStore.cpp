#include "project/ProjectStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "areas/AreaTag.h"
#include "base/Folders.h"
#include "document/PageDocument.h"
#include "imaging/PictureReader.h"
#include "project/FileFailure.h"
#include "project/ProjectFile.h"
#include "project/StagedFile.h"

namespace {

ProjectStore::Watcher& watcher() {
    static ProjectStore::Watcher w;
    return w;
}

void watch() {
    if (watcher())
        watcher()();
}

QByteArray encodeName(const QString& path) {
    return QFile::encodeName(path);
}

bool exists(const QString& path) {
    return ::access(encodeName(path).constData(), F_OK) == 0;
}

void removeFile(const QString& path) {
    if (!path.isEmpty())
        ::unlink(encodeName(path).constData());
}

bool renameFile(const QString& from, const QString& to) {
    return std::rename(encodeName(from).constData(), encodeName(to).constData()) == 0;
}

// Syncs a folder, so the renames in it reach the disk.
void syncFolder(const QString& folder) {
    const int fd = ::open(encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString journalPath(const QString& projectFile) {
    return folderOf(projectFile) + QLatin1Char('.') + fileNameOf(projectFile) + QStringLiteral(".saving");
}

// One file of a save as the journal names it: where it goes, its temporary file,
// and the second name of the file it replaces (empty when there was none).
//
// What the journal names is acted on only as far as it can be this program's own
// save: a journal planted in a project folder must not make a read remove or
// replace the user's files. So every path lies in the project's folder, the last
// target is the project file, the temporary and second names have the shapes this
// program gives them, and a file renamed into place is taken back only when it is
// the very file the save wrote (its device, inode and size, kept in the journal:
// a rename keeps them).
struct Part {
    QString target;
    QString temporary;
    QString backup;
    QByteArray stamp;  // the written temporary's identity, once it is whole
};

// The device, inode and size of a file; empty when there is none.
QByteArray stampOf(const QString& path) {
    struct stat info {};
    if (::lstat(encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino)) + ':' +
           QByteArray::number(qint64(info.st_size));
}

// Whether name is "." + the target's name + marker + six lower-case letters.
bool hasShapeFor(const QString& path, const QString& target, const QString& marker) {
    if (folderOf(path) != folderOf(target))
        return false;
    const QString stem = QLatin1Char('.') + fileNameOf(target) + marker;
    const QString name = fileNameOf(path);
    if (name.size() != stem.size() + 6 || !name.startsWith(stem))
        return false;
    return std::all_of(name.end() - 6, name.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

bool isOwnJournal(const QString& projectFile, const std::vector<struct Part>& parts);

const QByteArray kJournalHeader = "zendolyn save";

void writeJournal(const QString& projectFile, const QByteArray& state, const std::vector<Part>& parts) {
    QByteArray text = kJournalHeader + '\n' + state + '\n';
    for (const Part& part : parts) {
        for (const QString& path : {part.target, part.temporary, part.backup})
            text += QUrl::toPercentEncoding(path) + '\n';
        text += part.stamp + '\n';
    }
    const QString journal = journalPath(projectFile);
    const QString temporary = journal + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
        !file.flush() || ::fsync(file.handle()) != 0) {
        const QString reason = FileFailure::reasonOf(file);
        file.close();
        removeFile(temporary);
        // The journal lies beside the project file and fails for its reasons.
        throw FileFailure(projectFile, reason);
    }
    file.close();
    if (!renameFile(temporary, journal)) {
        const int error = errno;
        removeFile(temporary);
        throw FileFailure(projectFile, FileFailure::systemReason(error));
    }
    watch();
}

bool readJournal(const QString& projectFile, QByteArray& state, std::vector<Part>& parts) {
    QFile file(journalPath(projectFile));
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 2 || lines[0] != kJournalHeader)
        return false;
    state = lines[1];
    for (qsizetype i = 2; i + 3 < lines.size(); i += 4)
        parts.push_back({QUrl::fromPercentEncoding(lines[i]), QUrl::fromPercentEncoding(lines[i + 1]),
                         QUrl::fromPercentEncoding(lines[i + 2]), lines[i + 3]});
    return !parts.empty() && isOwnJournal(projectFile, parts);
}

// A name for the second name the file at target gets while a save is under way.
QString backupNameFor(const QString& target) {
    QString letters;
    for (int i = 0; i < 6; ++i)
        letters += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    return folderOf(target) + QLatin1Char('.') + fileNameOf(target) + QStringLiteral(".old-") + letters;
}

// Gives the file at target its second name, so the rename over it can be taken
// back; nothing when there is no file there.
void keepOld(const QString& target, const QString& backup) {
    if (!QFileInfo(target).isFile())
        return;
    if (::link(encodeName(target).constData(), encodeName(backup).constData()) == 0)
        return;
    const int error = errno;
    // A file system without hard links keeps a copy.
    if (error != EEXIST && QFile::copy(target, backup))
        return;
    throw FileFailure(target, FileFailure::systemReason(error));
}

// Puts back what the renames of a stopped save replaced: a file renamed into place
// gives way to its old one, a temporary file not yet renamed goes.
void takeBack(const std::vector<Part>& parts) {
    for (const Part& part : parts) {
        if (exists(part.temporary)) {
            removeFile(part.temporary);
            removeFile(part.backup);
        } else if (part.stamp.isEmpty() || stampOf(part.target) != part.stamp) {
            // Not the file the save wrote: it is left as it is.
            continue;
        } else if (!part.backup.isEmpty() && exists(part.backup)) {
            renameFile(part.backup, part.target);
        } else {
            // There was no file here before the save.
            removeFile(part.target);
        }
    }
}

bool isOwnJournal(const QString& projectFile, const std::vector<Part>& parts) {
    if (parts.back().target != projectFile || !parts.back().backup.isEmpty())
        return false;
    return std::all_of(parts.begin(), parts.end(), [&projectFile](const Part& part) {
        return folderOf(part.target) == folderOf(projectFile) &&
               hasShapeFor(part.temporary, part.target, QStringLiteral(".")) &&
               (part.backup.isEmpty() || hasShapeFor(part.backup, part.target, QStringLiteral(".old-")));
    });
}

QString readProblem(const QString& what, const QString& path, const QString& reason) {
    return QStringLiteral("The %1 %2 cannot be opened: %3").arg(what, QDir::toNativeSeparators(path), reason);
}

bool isMarkerLine(const QByteArray& line) {
    return line.trimmed() == areaMarker;
}

}  // namespace

void ProjectStore::setWatcher(Watcher w) {
    watcher() = std::move(w);
}

QString ProjectStore::documentPathFor(const QString& projectFile) {
    return folderOf(projectFile) + ProjectFile::projectNameOf(projectFile) + QStringLiteral(".iicr");
}

void ProjectStore::save(const Save& save) {
    recover(save.projectFile);
    // Every file is written whole before any is put in place.
    std::vector<std::unique_ptr<StagedFile>> files;
    if (!save.pictureFile.isEmpty())
        files.push_back(std::make_unique<StagedFile>(save.pictureFile, watcher()));
    files.push_back(std::make_unique<StagedFile>(documentPathFor(save.projectFile), watcher()));
    files.push_back(std::make_unique<StagedFile>(save.projectFile, watcher()));
    std::vector<Part> parts;
    bool journal = false;
    try {
        // The second names of the old picture and page document are in the journal
        // before they exist, so a stopped save never leaves one behind.
        for (auto& file : files) {
            file->open();
            const bool isProject = file == files.back();
            parts.push_back(
                {file->target(), file->temporary(), isProject ? QString() : backupNameFor(file->target())});
        }
        journal = true;
        writeJournal(save.projectFile, "writing", parts);
        size_t next = 0;
        if (!save.pictureFile.isEmpty()) {
            StagedFile& picture = *files[next++];
            try {
                save.writePicture(picture.device());
            } catch (const FileFailure&) {
                throw;
            } catch (const std::exception& failure) {
                // A writer's own failure: the device's reason when it has one.
                const QString reason =
                    picture.failed() ? picture.failureReason() : QString::fromStdString(failure.what());
                throw FileFailure(picture.target(), reason);
            }
            picture.finish();
        }
        files[next]->write(save.document);
        files[next]->finish();
        files[next + 1]->write(ProjectFile::encode(save.lines));
        files[next + 1]->finish();
        for (Part& part : parts)
            part.stamp = stampOf(part.temporary);
        // The old picture and page document keep a second name until the new
        // project file is in place.
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            keepOld(parts[i].target, parts[i].backup);
            watch();
        }
        writeJournal(save.projectFile, "renaming", parts);
    } catch (...) {
        for (const Part& part : parts)
            removeFile(part.backup);
        files.clear();
        if (journal)
            removeFile(journalPath(save.projectFile));
        throw;
    }

    try {
        for (size_t i = 0; i + 1 < files.size(); ++i) {
            files[i]->commit();
            watch();
        }
        files.back()->commit();
    } catch (...) {
        takeBack(parts);
        removeFile(journalPath(save.projectFile));
        throw;
    }
    // The new project exists; what follows only tidies up (a save stopped here is
    // finished by the next read of the project).
    watch();
    syncFolder(folderOf(save.projectFile));
    for (const Part& part : parts) {
        removeFile(part.backup);
        watch();
    }
    removeFile(journalPath(save.projectFile));
}

void ProjectStore::recover(const QString& projectFile) {
    const QString journal = journalPath(projectFile);
    removeFile(journal + QStringLiteral(".new"));
    QByteArray state;
    std::vector<Part> parts;
    if (!exists(journal))
        return;
    if (readJournal(projectFile, state, parts)) {
        // The project file's rename is the point at which the new project exists.
        const bool done = state == "renaming" && !exists(parts.back().temporary);
        if (done) {
            for (const Part& part : parts)
                removeFile(part.backup);
        } else if (state == "renaming") {
            takeBack(parts);
        } else {
            for (const Part& part : parts) {
                removeFile(part.temporary);
                removeFile(part.backup);
            }
        }
        syncFolder(folderOf(projectFile));
    }
    removeFile(journal);
}

ProjectStore::Read ProjectStore::read(const QString& projectFile, bool readPicture) {
    // A save of this project that was stopped is finished or taken back first; a
    // folder that cannot be written is read as it is.
    recover(projectFile);

    Read read;
    {
        QFile file(projectFile);
        if (!QFileInfo(projectFile).isFile() && QFileInfo::exists(projectFile))
            throw FileFailure(projectFile, QStringLiteral("Not a file"));
        if (!file.open(QIODevice::ReadOnly))
            throw FileFailure(projectFile, FileFailure::reasonOf(file));
        const qint64 size = file.size();
        if (size <= 0)
            throw FileFailure(projectFile, QStringLiteral("The file is empty"));
        if (size > ProjectFile::kMaxProjectFileSize)
            throw FileFailure(projectFile, QStringLiteral("The file is too large to be a project file"));
        const QByteArray bytes = file.read(ProjectFile::kMaxProjectFileSize + 1);
        if (file.error() != QFileDevice::NoError)
            throw FileFailure(projectFile, FileFailure::reasonOf(file));
        // Text never holds a NUL byte; a file that does is a picture or some other binary.
        if (bytes.isEmpty() || bytes.size() > ProjectFile::kMaxProjectFileSize || bytes.contains('\0'))
            throw FileFailure(projectFile, QStringLiteral("The file holds no project"));
        read.lines = ProjectFile::decode(bytes);
    }

    const QString stored = read.lines.value(0);
    read.documentFile = ProjectFile::findDocument(stored, projectFile);
    if (stored.isEmpty()) {
        read.documentProblem = QStringLiteral("The project file %1 names no page document")
                                   .arg(QDir::toNativeSeparators(projectFile));
    } else if (read.documentFile.isEmpty()) {
        const bool full = ProjectFile::isFullPath(stored);
        read.documentProblem =
            readProblem(QStringLiteral("page document"), full ? stored : folderOf(projectFile) + stored,
                        FileFailure::systemReason(ENOENT));
    } else {
        QFile file(read.documentFile);
        QString problem;
        QByteArray bytes;
        if (!file.open(QIODevice::ReadOnly)) {
            problem = FileFailure::reasonOf(file);
        } else if (file.size() > PageDocument::maxFileBytes) {
            problem = QStringLiteral("The file is too large to be a page document");
        } else {
            bytes = file.read(PageDocument::maxFileBytes + 1);
            if (file.error() != QFileDevice::NoError)
                problem = FileFailure::reasonOf(file);
        }
        QList<QByteArray> lines;
        if (problem.isEmpty()) {
            lines = PageDocument::splitLines(bytes);
            // A page document carries the page's marker lines; anything else (another
            // program's file, a picture) is not read as one.
            if (bytes.contains('\0') || std::none_of(lines.begin(), lines.end(), isMarkerLine))
                problem =
                    QStringLiteral("The file is not a page document (it lacks the page's marker lines)");
        }
        if (problem.isEmpty())
            read.document = lines;
        else
            read.documentProblem = readProblem(QStringLiteral("page document"), read.documentFile, problem);
    }

    const QString picture = read.lines.value(6);
    if (!picture.isEmpty()) {
        // A bare name refers to the project file's folder.
        read.pictureFile = QDir::isRelativePath(picture) ? folderOf(projectFile) + picture : picture;
        if (readPicture) {
            if (!QFileInfo(read.pictureFile).isFile()) {
                read.pictureProblem = readProblem(QStringLiteral("picture"), read.pictureFile,
                                                  FileFailure::systemReason(ENOENT));
            } else {
                try {
                    // As its file stores it: a project's areas were drawn on the stored
                    // pixels (the program saves every picture with no turning orientation).
                    read.picture = readPictureByExtension(read.pictureFile, PictureOrientation::AsStored);
                } catch (const std::exception& failure) {
                    const QString path = QDir::toNativeSeparators(read.pictureFile);
                    const QString reason = QString::fromStdString(failure.what());
                    read.pictureProblem =
                        reason.contains(path) ? reason : readProblem(QStringLiteral("picture"), path, reason);
                }
            }
        }
    }
    return read;
}
