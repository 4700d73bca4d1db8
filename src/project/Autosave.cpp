/*
 * Keeps an autosaved page as two files: the page, and a note holding the project's path and the
 * UTC write time on a line each. write() replaces each file as a whole, page first. find() needs
 * only the page, and its result is what isNewerThanProject() compares with the project file on
 * disk.
 */
#include "project/Autosave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "project/FileFailure.h"

namespace Autosave {

namespace {

void writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Buffered bytes may fail only at flush(), so it is checked too; until commit() renames the
    // new file into place, the old one stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit())
        throw FileFailure(path, FileFailure::reasonOf(file));
}

}  // namespace

QString notePathFor(const QString& autosavePath) {
    return autosavePath + QStringLiteral(".project");
}

void write(const QString& autosavePath, const QByteArray& page, const QString& projectFile,
           const QDateTime& written) {
    writeWhole(autosavePath, page);
    const QByteArray note =
        projectFile.toUtf8() + '\n' + written.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    writeWhole(notePathFor(autosavePath), note);
}

std::optional<Found> find(const QString& autosavePath) {
    const QFileInfo page(autosavePath);
    if (!page.isFile())
        return std::nullopt;
    Found found;
    // The file's own time stands in when the note is missing, too large or without a valid date.
    found.written = page.lastModified().toUTC();
    QFile note(notePathFor(autosavePath));
    if (note.open(QIODevice::ReadOnly) && note.size() < 65536) {
        const QList<QByteArray> lines = note.readAll().split('\n');
        if (lines.size() >= 2) {
            found.projectFile = QString::fromUtf8(lines[0]);
            const QDateTime written = QDateTime::fromString(QString::fromLatin1(lines[1]), Qt::ISODateWithMs);
            if (written.isValid())
                found.written = written.toUTC();
        }
    }
    return found;
}

bool isNewerThanProject(const Found& found) {
    if (found.projectFile.isEmpty())
        return true;
    const QFileInfo project(found.projectFile);
    // Equal times count as not newer.
    return !project.isFile() || found.written > project.lastModified().toUTC();
}

void remove(const QString& autosavePath) {
    QFile::remove(autosavePath);
    QFile::remove(notePathFor(autosavePath));
}

}  // namespace Autosave
