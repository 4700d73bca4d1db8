#include "base/Folders.h"

#include <QDir>
#include <QFileInfo>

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

}  // namespace

Folders Folders::forExecutable(const QString& executablePath) {
    Folders f;
    const QString dir = QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath());
    f.programFolder = dir.endsWith(QDir::separator()) ? dir : dir + QDir::separator();
    f.workFolder = f.programFolder + QStringLiteral("bin") + QDir::separator();
    f.projectsFolder = f.programFolder + QStringLiteral("Projects") + QDir::separator();
    return f;
}

QString folderOf(const QString& filePath) {
    return filePath.left(lastSeparator(filePath) + 1);
}

QString fileNameOf(const QString& filePath) {
    return filePath.mid(lastSeparator(filePath) + 1);
}

QString upperExtension(const QString& filePath) {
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
