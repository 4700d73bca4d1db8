#pragma once

#include <QString>

// Publishing a project without a window: the page and its picture as "&Open Existing
// Project", then "Done" answered with OK (the panel's default ticks: title and
// copyright) and "Save as web page" write them, with the picture saved under the name
// the project keeps for it.
namespace ProjectPublisher {

// The files a publish wrote.
struct Published {
    QString page;
    QString picture;
};

// Reads the project file and writes the picture (JPEG, quality 100) and the page
// beside it into outputFolder, or into the project's folder when outputFolder is
// empty; a missing output folder is created. Throws AppError with a readable text
// when the project, its page document or its picture is missing or cannot be read,
// or a file cannot be written; the files are written through temporary files, so
// files already there stay whole.
Published publish(const QString& projectPath, const QString& outputFolder = QString());

}  // namespace ProjectPublisher
