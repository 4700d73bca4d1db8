#include "project/ProjectPublisher.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include "base/AppError.h"
#include "base/Folders.h"
#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/SmallScreenFit.h"
#include "imaging/JpegCodec.h"
#include "project/ProjectFile.h"

namespace ProjectPublisher {

namespace {

// What the copyright box holds in a new window; a project of seven lines (the
// fewest that name a picture) leaves it so.
const char* const kDefaultCopyright = "Copyright (c) Year -Your Name Here - optional";

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

bool isJpegName(const QString& name) {
    const QString ext = upperExtension(name);
    return ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG");
}

QString withSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator())
               ? folder
               : folder + QLatin1Char('/');
}

// The picture a project names, read as the project reader reads it: a JPEG at full size.
QImage readPicture(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("Cannot find the picture %1").arg(shown(path)));
    JpegCodec codec;
    if (!codec.loadFromFile(path))
        throw AppError(
            QStringLiteral("The picture %1 holds no JPEG picture that can be read").arg(shown(path)));
    codec.setHalfScale(false);
    return codec.decode();
}

}  // namespace

Published publish(const QString& projectPath, const QString& outputFolder) {
    if (!QFileInfo(projectPath).isFile())
        throw AppError(QStringLiteral("Cannot find the project file %1").arg(shown(projectPath)));
    if (upperExtension(projectPath) != QLatin1String(ProjectFile::kExtension))
        throw AppError(QStringLiteral("%1 is not a Zendolyn project file (.zdlp)").arg(shown(projectPath)));
    QStringList lines;
    if (!ProjectFile::read(projectPath, lines))
        throw AppError(QStringLiteral("Cannot read the project file %1").arg(shown(projectPath)));
    const auto line = [&lines](int number) { return lines.size() >= number ? lines[number - 1] : QString(); };

    const QString documentPath = ProjectFile::findDocument(line(1), projectPath);
    if (documentPath.isEmpty())
        throw AppError(QStringLiteral("Cannot find the page document %1 of the project").arg(shown(line(1))));
    if (QFileInfo(documentPath).size() > ProjectFile::kMaxDocumentFileSize)
        throw AppError(QStringLiteral("The page document %1 is too large").arg(shown(documentPath)));
    PageDocument page;
    page.loadFromFile(documentPath);

    const QString picture = line(7);
    if (picture.isEmpty())
        throw AppError(QStringLiteral("The project names no picture"));
    const QString pictureName = fileNameOf(picture);
    // "Done" saves the page's picture only under a JPEG name.
    if (!isJpegName(pictureName))
        throw AppError(
            QStringLiteral("The picture %1 is not a JPEG file; image files for the web have to be in "
                           "JPG format")
                .arg(shown(picture)));
    // A bare name refers to the project file's folder.
    const QString picturePath = QDir::isRelativePath(picture) ? folderOf(projectPath) + picture : picture;
    const QImage pixels = readPicture(picturePath);

    // "Done" answered with OK: the default ticks write the title and the copyright.
    PageInfoValues values;
    values.author = line(2).toLocal8Bit();
    values.classification = line(3).toLocal8Bit();
    values.description = line(4).toLocal8Bit();
    values.keywords = line(5).toLocal8Bit();
    values.title = line(6).toLocal8Bit();
    values.copyright = (lines.size() >= 8 ? line(8) : QString::fromLatin1(kDefaultCopyright)).toLocal8Bit();
    writePageInfo(page, values);

    // Everything is read and the picture encoded before the first file is written.
    const QByteArray jpeg = JpegCodec::encode(pixels);

    QString folder =
        outputFolder.isEmpty() ? folderOf(QFileInfo(projectPath).absoluteFilePath()) : outputFolder;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw AppError(QStringLiteral("Cannot create the folder %1").arg(shown(folder)));
    folder = withSeparator(folder);

    Published written;
    written.picture = folder + pictureName;
    JpegCodec::writeEncoded(jpeg, written.picture);
    writeImageName(page, pictureName.toLocal8Bit());
    if (line(10) == QLatin1String(ProjectFile::kFitSmallScreensLine))
        addSmallScreenFit(page);
    else
        removeSmallScreenFit(page);
    written.page = pagePathForImage(written.picture);
    page.saveToFile(written.page);
    return written;
}

}  // namespace ProjectPublisher
