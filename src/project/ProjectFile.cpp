/*
 * Turns a project's list of text lines into file bytes and back, and interprets single lines of
 * that list. Writing runs encode and then a file replacement; reading checks size and content
 * before decode handles the lines one by one. Position decides meaning: the first nine lines are
 * fixed, and the tick and key helpers search only from index 9. The functions share no state, so
 * callers pass the lines along themselves.
 */
#include "project/ProjectFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "base/Folders.h"
#include "document/PageDocument.h"
#include "project/Project.h"

namespace ProjectFile {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unassigned bytes
// keep their Latin-1 (control) meaning.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every byte yields exactly one character, so this fallback cannot fail: 0x80 takes table entry 0,
// the euro sign, while 0xE9 is outside the table range and stays U+00E9.
QString fromCp1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

}  // namespace

QByteArray encode(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLocal8Bit();
        bytes += "\r\n";
    }
    return bytes;
}

QString decodeLine(const QByteArray& line) {
    // A byte-order mark is kept as a character, so what is read is written back the same.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Stateless makes a sequence cut off at the end of the line count as an error, so a line
    // ending in a lone 0xE9 goes to the Windows-1252 fallback.
    const QString text = utf8.decode(line);
    return utf8.hasError() ? fromCp1252(line) : text;
}

QStringList decode(const QByteArray& bytes) {
    QStringList lines;
    for (const QByteArray& line : PageDocument::splitLines(bytes))
        lines << decodeLine(line);
    return lines;
}

bool write(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = encode(lines);
    // A short write or failed flush stops the chain before commit, and the unfinished temporary
    // file is discarded with the QSaveFile.
    return file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

bool read(const QString& path, QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size <= 0 || size > kMaxProjectFileSize)
        return false;
    // Asking for one byte over the limit exposes a file that grew after its size was checked.
    const QByteArray bytes = file.read(kMaxProjectFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.isEmpty() || bytes.size() > kMaxProjectFileSize)
        return false;
    // Text never holds a NUL byte; a file that does is a picture or some other binary.
    if (bytes.contains('\0'))
        return false;
    lines = decode(bytes);
    return true;
}

QString findDocument(const QString& stored, const QString& projectFilePath) {
    // An editor that saved the file as UTF-8 may have put a byte-order mark before it.
    const QString storedPath = stored.startsWith(QChar(0xFEFF)) ? stored.mid(1) : stored;
    if (storedPath.isEmpty())
        return {};
    if (QFileInfo(storedPath).isFile())
        return storedPath;
    // With no separator both searches give -1, so the name starts at 0 and is the whole stored
    // path.
    const qsizetype cut =
        std::max(storedPath.lastIndexOf(QLatin1Char('\\')), storedPath.lastIndexOf(QLatin1Char('/')));
    const QString name = storedPath.mid(cut + 1);
    if (name.isEmpty())
        return {};
    const QString beside = folderOf(projectFilePath) + name;
    return QFileInfo(beside).isFile() ? beside : QString();
}

QString projectNameOf(const QString& projectFilePath) {
    const QString name = fileNameOf(projectFilePath);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// The whole line must match, and starting at index 9 keeps a title that reads like a tick line
// from counting as one.
bool hasTickLine(const QStringList& lines, const char* tickLine) {
    for (qsizetype i = 9; i < lines.size(); ++i)
        if (lines[i] == QLatin1String(tickLine))
            return true;
    return false;
}

QString textAfterKey(const QStringList& lines, const char* key) {
    const QLatin1String start(key);
    for (qsizetype i = 9; i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return lines[i].mid(start.size());
    return QString();
}

QString keyedLine(const char* key, const QString& text) {
    QString line = QLatin1String(key) + text;
    // A break left in the text would split it into a further line, which could then be read as a
    // tick or key; CR LF becomes two spaces.
    for (QChar& c : line)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return line;
}

void appendAccessiblePageLines(QStringList& lines, const PageInfoTexts& info) {
    if (info.accessiblePage)
        lines << QLatin1String(kAccessiblePageLine);
    if (!info.pictureDescription.isEmpty())
        lines << keyedLine(kPictureDescriptionKey, info.pictureDescription);
    if (!info.pageLanguage.isEmpty())
        lines << keyedLine(kPageLanguageKey, info.pageLanguage);
}

// All three fields are overwritten: a missing line clears its field.
void readAccessiblePageLines(const QStringList& lines, PageInfoTexts& info) {
    info.accessiblePage = hasTickLine(lines, kAccessiblePageLine);
    info.pictureDescription = textAfterKey(lines, kPictureDescriptionKey);
    info.pageLanguage = textAfterKey(lines, kPageLanguageKey);
}

}  // namespace ProjectFile
