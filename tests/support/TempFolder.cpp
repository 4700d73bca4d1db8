/*
 * Creates the program folder's subfolders at construction and forms paths by adding names to
 * programFolder(), whose trailing separator makes plain joining work; file() only names a file.
 */
#include "support/TempFolder.h"

#include <QDir>

TempFolder::TempFolder() {
    QDir(dir_.path()).mkpath(QStringLiteral("bin"));
    QDir(dir_.path()).mkpath(QStringLiteral("Projects"));
}

QString TempFolder::programFolder() const {
    return QDir::toNativeSeparators(dir_.path()) + QDir::separator();
}

QString TempFolder::executablePath() const {
    return programFolder() + QStringLiteral("zendolyn");
}

QString TempFolder::file(const QString& name) const {
    return programFolder() + name;
}
