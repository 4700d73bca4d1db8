#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "document/PageDocument.h"

struct PageInfoTexts;

// The project file: nine text lines (page-document path, the page-information
// texts, the picture's file name), each followed by CR LF. Lines are written in the
// system's 8-bit encoding; on reading, a line that is valid UTF-8 is taken as UTF-8,
// any other as Windows-1252, so projects made on Windows machines keep their accents.
namespace ProjectFile {

// The extension of project files, upper-cased as the extension test compares it.
inline const char* const kExtension = ".ZDLP";

// Lines after the ninth, one for each tick of the page-information panel that is on,
// in this order: readers that know nine lines ignore them, and a file without one
// opens with its box unticked. The tenth line was first only the small-screen one.
inline const char* const kFitSmallScreensLine = "FitSmallScreens=1";
inline const char* const kShowAreasLine = "ShowAreasOnHoverAndFocus=1";
inline const char* const kAltTooltipsLine = "AltTextAsTooltip=1";

// Whether one of the lines after the ninth is the given tick line.
bool hasTickLine(const QStringList& lines, const char* tickLine);

// "Page for screen readers and validators" and its two texts, lines after the ninth
// too, each written only when set (the tick on, a text not empty).
inline const char* const kAccessiblePageLine = "AccessiblePage=1";
inline const char* const kPictureDescriptionKey = "PictureDescription=";
inline const char* const kPageLanguageKey = "PageLanguage=";

// The text of the first line after the ninth that begins with key, without the key;
// empty when there is none.
QString textAfterKey(const QStringList& lines, const char* key);
// The line key followed by text, on one line: a line break in text becomes a space.
QString keyedLine(const char* key, const QString& text);

// The accessible page's lines for the page information, as they are appended to the
// nine; and the page information's fields set from a project's lines.
void appendAccessiblePageLines(QStringList& lines, const PageInfoTexts& info);
void readAccessiblePageLines(const QStringList& lines, PageInfoTexts& info);

// Files larger than these cannot be projects; they are refused before being read.
constexpr qint64 kMaxProjectFileSize = qint64(1) << 20;
constexpr qint64 kMaxDocumentFileSize = PageDocument::maxFileBytes;

// The project file's bytes for the given lines.
QByteArray encode(const QStringList& lines);
// The lines of a project file's bytes, split as the page document splits its lines.
QStringList decode(const QByteArray& bytes);
// One line's text: UTF-8 when valid, otherwise Windows-1252.
QString decodeLine(const QByteArray& line);

// Writes the lines to path through a temporary file renamed over the old one.
// Returns false when the file could not be written; the old file is then untouched.
bool write(const QString& path, const QStringList& lines);

// Reads a project file. Returns false, and leaves lines alone, when the file cannot
// be read or cannot be a project: larger than kMaxProjectFileSize, empty, or binary.
bool read(const QString& path, QStringList& lines);

// The page-document file a project names in its first line: that path when the
// file exists there, otherwise a file of the same name beside the project file (a
// project moved to another folder or machine, with either separator in the stored
// path), otherwise an empty string.
QString findDocument(const QString& storedPath, const QString& projectFilePath);

// The project's name for a chosen project file: the file name without its folder,
// cut before its first dot ("site.old.zdlp" gives "site").
QString projectNameOf(const QString& projectFilePath);

}  // namespace ProjectFile
