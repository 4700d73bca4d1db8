/*
 * Handles the targets one after another: each one's folder is listed, and a file in it is deleted
 * only after passing a name test and then a test of kind and age. The age limit is worked out
 * once, before the loop, so one call measures all files against the same moment.
 */
#include "base/SaveLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A save left alone for this long is no longer in progress.
constexpr qint64 kLeftoverAgeSecs = 60;

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

bool isSaveLeftoverName(const QString& name, const QString& target) {
    // Seven more characters are the dot and six letters: "a.bmp" (5) can match only names of 12,
    // such as "a.bmp.QwErTy".
    if (target.isEmpty() || name.size() != target.size() + 7 || !name.startsWith(target) ||
        name[target.size()] != u'.')
        return false;
    for (qsizetype i = target.size() + 1; i < name.size(); ++i) {
        if (!isAsciiLetter(name[i]))
            return false;
    }
    return true;
}

QStringList removeSaveLeftovers(const QStringList& targets, const QDateTime& now) {
    QStringList removed;
    const QDateTime before = now.addSecs(-kLeftoverAgeSecs);
    for (const QString& target : targets) {
        if (target.isEmpty())
            continue;
        const QFileInfo targetInfo(target);
        const QString targetName = targetInfo.fileName();
        const QDir folder = targetInfo.absoluteDir();
        // Names only are compared; no other file of the folder is looked at further.
        const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            if (!isSaveLeftoverName(name, targetName))
                continue;
            const QFileInfo info(folder.filePath(name));
            // Links are ruled out first because isFile() follows a link to its target.
            if (info.isSymLink() || !info.isFile() || info.lastModified().toUTC() >= before)
                continue;
            if (QFile::remove(info.filePath()))
                removed << info.filePath();
        }
    }
    return removed;
}
