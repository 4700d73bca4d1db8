/*
 * Settles the program's folders from the executable's path and cuts file names into folder, name
 * and extension. forExecutable starts from the program folder and redirects what cannot be
 * written; writePath and readPath then join names on by plain concatenation, which is why
 * withSeparator must end each folder with a separator. The cutting rests on lastSeparator, whose
 * -1 for "none found" becomes 0 after the + 1, giving an empty folder and the whole name.
 */
#include "base/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QDir::separator();
}

qsizetype lastSeparator(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]))
            return i;
    }
    return -1;
}

QString withSeparator(const QString& dir) {
    const QString native = QDir::toNativeSeparators(dir);
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

bool canWrite(const QString& folder) {
    return QFileInfo(folder).isWritable();
}

}  // namespace

Folders Folders::forExecutable(const QString& executablePath) {
    Folders f;
    f.programFolder = withSeparator(QFileInfo(executablePath).absolutePath());
    f.writeFolder = f.programFolder;
    f.workFolder = f.programFolder + QStringLiteral("bin") + QDir::separator();
    f.projectsFolder = f.programFolder + QStringLiteral("Projects") + QDir::separator();
    // A program folder that does not exist is left as it is: writing into it fails
    // as it always did.
    if (canWrite(f.programFolder) || !QFileInfo::exists(f.programFolder))
        return f;
    f.writeFolder = withSeparator(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QDir().mkpath(f.writeFolder);
    for (QString* folder : {&f.workFolder, &f.projectsFolder}) {
        // Judged one by one, so a writable folder stays while the other moves; a folder that does
        // not exist counts as not writable. The part below the program folder is kept:
        // "/opt/z/bin/" less "/opt/z/" leaves "bin/".
        if (!canWrite(*folder)) {
            *folder = f.writeFolder + folder->mid(f.programFolder.size());
            QDir().mkpath(*folder);
        }
    }
    return f;
}

QString Folders::writePath(const QString& name) const {
    return writeFolder + name;
}

QString Folders::readPath(const QString& name) const {
    const QString written = writeFolder + name;
    return QFileInfo::exists(written) ? written : programFolder + name;
}

QString folderOf(const QString& filePath) {
    return filePath.left(lastSeparator(filePath) + 1);
}

QString fileNameOf(const QString& filePath) {
    return filePath.mid(lastSeparator(filePath) + 1);
}

QString upperExtension(const QString& filePath) {
    // Searching the bare name keeps a folder's dot from counting: "a.b/c" gives nothing,
    // "a.b/c.tar.gz" gives ".GZ".
    const QString name = fileNameOf(filePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    QString ext = name.mid(dot);
    for (QChar& c : ext) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return ext;
}
