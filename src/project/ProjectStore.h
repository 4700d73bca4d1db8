#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// A project on disk as one unit: its project file, its page document beside it
// (the project's name + ".iicr") and its picture, all in the project's folder.
//
// A save is one transaction. Every file is first written whole to a temporary file
// in its folder and synced; then the old picture and page document get a second
// name (a hard link) and a journal beside the project file says what is under way;
// then the files are renamed into place, the picture first, the page document next
// and the project file last: the project file's rename is the point at which the
// new project exists. A failure before that point puts every file back as it was.
// A save that was killed is finished or taken back by the next read or save of the
// project (recover()), as the journal says: the folder then holds either the whole
// old project or the whole new one.
class ProjectStore {
public:
    // Called after every piece of data written and every rename of a save; tests
    // stop a process there.
    using Watcher = std::function<void()>;
    static void setWatcher(Watcher watcher);

    // The page document of the project file: beside it, named after the project.
    static QString documentPathFor(const QString& projectFile);

    // One whole save. The picture is written when pictureFile is set, by
    // writePicture, which writes the picture's bytes to the device it is given and
    // throws on failure.
    struct Save {
        QString projectFile;
        QStringList lines;
        QByteArray document;
        QString pictureFile;
        std::function<void(QIODevice&)> writePicture;
    };
    // Throws FileFailure naming the file that failed and the system's reason; every
    // file on disk is then as it was.
    static void save(const Save& save);

    // Finishes or takes back a save of the project file that was stopped (a killed
    // process); nothing when none was under way.
    static void recover(const QString& projectFile);

    // A project as its files hold it.
    struct Read {
        QStringList lines;
        // The page document's file as found, and its lines; problem says why it was
        // not read (missing, unreadable, not a page document), naming the file.
        QString documentFile;
        QList<QByteArray> document;
        QString documentProblem;
        // The picture the project names (a bare name is beside the project file),
        // its pixels when asked for and read, or why they were not.
        QString pictureFile;
        QImage picture;
        QString pictureProblem;
    };
    // Reads the project file and its page document, and the picture when
    // readPicture is set. Throws FileFailure when the project file itself cannot
    // be read or cannot be a project.
    static Read read(const QString& projectFile, bool readPicture = true);
};
