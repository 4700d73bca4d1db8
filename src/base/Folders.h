#pragma once

#include <QString>

// The folders every fixed file name is built on. Each ends with the host's path
// separator, so a file name is appended directly.
struct Folders {
    QString programFolder;   // the executable's folder
    QString workFolder;      // programFolder + "bin" + separator: temporary pictures
    QString projectsFolder;  // programFolder + "Projects" + separator: where projects start

    static Folders forExecutable(const QString& executablePath);
};

// The folder part of a full file name, with its trailing separator ("" when the
// name has no folder part).
QString folderOf(const QString& filePath);

// The file name without its folder.
QString fileNameOf(const QString& filePath);

// The extension used for telling file types apart: from the last dot of the file
// name on, dot included, upper-cased in ASCII; empty when the name has no dot.
QString upperExtension(const QString& filePath);
