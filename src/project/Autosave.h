#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The autosave of the page document: the page in its file (the page document's
// format), and beside it a note of the project it belongs to and when it was written.
namespace Autosave {

// The note beside an autosaved page: its file's name + ".project".
QString notePathFor(const QString& autosavePath);

struct Found {
    QString projectFile;  // empty when the page was saved before notes were kept
    QDateTime written;    // when the page was written (UTC)
};

// Writes the page, then the note. Throws AppError naming the file and the reason.
void write(const QString& autosavePath, const QByteArray& page, const QString& projectFile,
           const QDateTime& written);
// The autosaved page's note, when the page is there.
std::optional<Found> find(const QString& autosavePath);
// Whether the autosave holds more than the project's files: it was written after
// the project file (which a whole save writes last) or the project file is gone.
bool isNewerThanProject(const Found& found);
// Removes the page and its note.
void remove(const QString& autosavePath);

}  // namespace Autosave
