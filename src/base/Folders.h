#pragma once

#include <QString>

// The folders every fixed file name is built on. Each ends with the host's path
// separator, so a file name is appended directly.
//
// An installation for all users may leave the program folder read-only. Then the
// files the program writes there go to the per-user data folder
// (QStandardPaths::AppDataLocation) under the same names, and the program folder's
// own files are still read while the user has no copy of their own. A program
// folder that can be written is used exactly as it is.
struct Folders {
    QString programFolder;   // the executable's folder
    QString workFolder;      // "bin": temporary pictures
    QString projectsFolder;  // "Projects": where projects start
    // Where the files the program writes into programFolder go: programFolder, or
    // the per-user data folder when programFolder cannot be written.
    QString writeFolder;

    // programFolder is the executable's; workFolder and projectsFolder are its "bin"
    // and "Projects", or the same folders inside writeFolder when neither the program
    // folder nor they can be written. Folders in the per-user folder are created.
    static Folders forExecutable(const QString& executablePath);

    // For a file the program keeps in its folder, named relative to it ("skin.bmp",
    // "2783gyten123tmp.iicr", "bin/bit.bmp"): the path to write it to, and the path to
    // read it from (the written copy when there is one, else the program folder's).
    QString writePath(const QString& name) const;
    QString readPath(const QString& name) const;
};

// The folder part of a full file name, with its trailing separator ("" when the
// name has no folder part).
QString folderOf(const QString& filePath);

// The file name without its folder.
QString fileNameOf(const QString& filePath);

// The extension used for telling file types apart: from the last dot of the file
// name on, dot included, upper-cased in ASCII; empty when the name has no dot.
QString upperExtension(const QString& filePath);
