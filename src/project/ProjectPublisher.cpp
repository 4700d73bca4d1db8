#include "project/ProjectPublisher.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "areas/PublishedAreas.h"
#include "base/AppError.h"
#include "base/Folders.h"
#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/SmallScreenFit.h"
#include "imaging/ExifOrientation.h"
#include "imaging/JpegCodec.h"
#include "imaging/PictureReader.h"
#include "imaging/UnchangedJpeg.h"
#include "project/FileFailure.h"
#include "project/MapExport.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectStore.h"
#include "project/StagedFile.h"

namespace ProjectPublisher {

namespace {

// The largest picture file the window opens.
constexpr qint64 kMaxPictureFileBytes = qint64(1) << 30;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString withSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator())
               ? folder
               : folder + QLatin1Char('/');
}

// The bytes of the picture a project names, once they are known to hold a JPEG
// picture the project reader can read at full size. Its size is judged before it is
// read, with the limits of opening a picture in the window: a file too large, or
// one that does not begin as a JPEG file, is refused unread.
QByteArray readPicture(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("Cannot find the picture %1").arg(shown(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileFailure(path, FileFailure::reasonOf(file));
    if (file.size() > kMaxPictureFileBytes)
        throw AppError(QStringLiteral("The picture %1 is too large to open").arg(shown(path)));
    const QByteArray start = file.peek(3);
    const QByteArray data = start.size() == 3 && start.startsWith("\xFF\xD8\xFF")
                                ? file.read(kMaxPictureFileBytes)
                                : QByteArray();
    if (file.error() != QFileDevice::NoError)
        throw FileFailure(path, FileFailure::reasonOf(file));
    JpegCodec codec;
    if (data.isEmpty() || !codec.loadFromData(data, path))
        throw AppError(
            QStringLiteral("The picture %1 holds no JPEG picture that can be read").arg(shown(path)));
    codec.setHalfScale(false);
    codec.setUpright(false);
    codec.decode();
    return data;
}

// Writes an output file through a temporary file renamed into its place: a symbolic
// link there is replaced, never written through.
void writeOutput(const QString& path, const QByteArray& bytes) {
    StagedFile file(path);
    file.open();
    file.write(bytes);
    file.finish();
    file.commit();
}

// "Done" answered with OK: the panel's rows as the project keeps them, ticked as
// fields says or, without it, as the user left them. The boxes the project leaves
// out (a project of seven lines, the fewest that name a picture, has no copyright)
// keep their defaults.
PageInfoValues pageInfoValues(const QStringList& lines, const std::optional<Fields>& fields) {
    const auto text = [&lines](int number, const char* byDefault) {
        return (lines.size() >= number ? lines[number - 1] : QString::fromLatin1(byDefault)).toLocal8Bit();
    };
    PageInfoValues values;
    values.author = text(2, kDefaultAuthor);
    values.classification = text(3, kDefaultClassification);
    values.description = text(4, kDefaultDescription);
    values.keywords = text(5, kDefaultKeywords);
    values.title = text(6, kDefaultTitle);
    values.copyright = text(8, kDefaultCopyright);
    // Without the ticks, a row whose text was changed is one the user filled in.
    const Fields ticked = fields.value_or(
        Fields{values.author != kDefaultAuthor, values.classification != kDefaultClassification,
               values.description != kDefaultDescription, values.keywords != kDefaultKeywords, true, true});
    values.authorTicked = ticked.author;
    values.classificationTicked = ticked.classification;
    values.descriptionTicked = ticked.description;
    values.keywordsTicked = ticked.keywords;
    values.titleTicked = ticked.title;
    values.copyrightTicked = ticked.copyright;
    return values;
}

// The snippet and the SVG, from the page document as "Done" leaves it, beside the
// picture written.
Published writeMapExports(Published written, const MapExport::Source& source, const Formats& formats) {
    if (formats.snippet) {
        written.snippet = MapExport::snippetPathForImage(written.picture);
        MapExport::saveFile(written.snippet, MapExport::snippetFileBytes(MapExport::snippet(source)));
    }
    if (formats.svg) {
        written.svg = MapExport::svgPathForImage(written.picture);
        MapExport::saveFile(written.svg, MapExport::svg(source));
    }
    return written;
}

// The page information the snippet and the SVG take from the project: the ticks, the
// title and the accessible page's texts.
PageInfoTexts mapInfo(const QStringList& lines, PageInfoTexts info) {
    info.title = lines.size() >= 6 ? lines[5] : QString::fromLatin1(kDefaultTitle);
    info.fitSmallScreens = ProjectFile::hasTickLine(lines, ProjectFile::kFitSmallScreensLine);
    info.showAreas = ProjectFile::hasTickLine(lines, ProjectFile::kShowAreasLine);
    info.altTooltips = ProjectFile::hasTickLine(lines, ProjectFile::kAltTooltipsLine);
    return info;
}

QSize jpegSize(const QByteArray& jpeg, const QString& path) {
    JpegCodec codec;
    codec.loadFromData(jpeg, path);
    return codec.size();
}

}  // namespace

Fields fieldsFromList(const QString& list) {
    Fields fields;
    const std::pair<const char*, bool Fields::*> rows[] = {{"title", &Fields::title},
                                                           {"author", &Fields::author},
                                                           {"description", &Fields::description},
                                                           {"keywords", &Fields::keywords},
                                                           {"classification", &Fields::classification},
                                                           {"copyright", &Fields::copyright}};
    for (const QString& word : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto row = std::find_if(std::begin(rows), std::end(rows), [&word](const auto& r) {
            return word.trimmed() == QLatin1String(r.first);
        });
        if (row == std::end(rows))
            throw AppError(QStringLiteral("Unknown field '%1'; the fields are title, author, description, "
                                          "keywords, classification and copyright")
                               .arg(word.trimmed()));
        fields.*(row->second) = true;
    }
    return fields;
}

Formats formatsFromList(const QString& list) {
    Formats formats{false, false, false};
    const std::pair<const char*, bool Formats::*> kinds[] = {
        {"html", &Formats::html}, {"snippet", &Formats::snippet}, {"svg", &Formats::svg}};
    for (const QString& word : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [&word](const auto& k) {
            return word.trimmed() == QLatin1String(k.first);
        });
        if (kind == std::end(kinds))
            throw AppError(QStringLiteral("Unknown format '%1'; the formats are html, snippet and svg")
                               .arg(word.trimmed()));
        formats.*(kind->second) = true;
    }
    if (!formats.html && !formats.snippet && !formats.svg)
        throw AppError(QStringLiteral("--format needs one or more of html, snippet and svg"));
    return formats;
}

Published publish(const QString& projectPath, const QString& outputFolder,
                  const std::optional<Fields>& fields, const Formats& formats) {
    if (!QFileInfo(projectPath).isFile())
        throw AppError(QStringLiteral("Cannot find the project file %1").arg(shown(projectPath)));
    if (upperExtension(projectPath) != QLatin1String(ProjectFile::kExtension))
        throw AppError(QStringLiteral("%1 is not a Zendolyn project file (.zdlp)").arg(shown(projectPath)));
    // The project is read as the window reads it.
    ProjectStore::Read read;
    try {
        read = ProjectStore::read(projectPath, false);
    } catch (const FileFailure& failure) {
        throw AppError(QStringLiteral("Cannot read the project file %1").arg(failure.text()));
    }
    const QStringList& lines = read.lines;
    const auto line = [&lines](int number) { return lines.size() >= number ? lines[number - 1] : QString(); };
    if (!read.documentProblem.isEmpty())
        throw AppError(read.documentProblem);
    PageDocument page;
    page.setLines(read.document);

    const QString picture = line(7);
    if (picture.isEmpty())
        throw AppError(QStringLiteral("The project names no picture"));
    const QString pictureName = fileNameOf(picture);
    // "Done" saves the page's picture only under a JPEG name.
    if (!isJpegExtension(upperExtension(pictureName)))
        throw AppError(
            QStringLiteral("The picture %1 is not a JPEG file; image files for the web have to be in "
                           "JPG format")
                .arg(shown(picture)));
    // A bare name refers to the project file's folder.
    const QString picturePath = read.pictureFile;
    const QByteArray jpeg = readPicture(picturePath);

    writePageInfo(page, pageInfoValues(lines, fields));

    QString folder =
        outputFolder.isEmpty() ? folderOf(QFileInfo(projectPath).absoluteFilePath()) : outputFolder;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw AppError(QStringLiteral("Cannot create the folder %1").arg(shown(folder)));
    folder = withSeparator(folder);

    // Everything is read before the first file is written. Publishing changes
    // nothing in the picture, so its bytes are copied as they are (and left alone
    // when the output is their own folder): no publish wears it down. The window
    // shows a project's picture as stored, where its areas were drawn, and so does
    // the published page: an EXIF orientation other than 1 is made 1.
    Published written;
    written.picture = folder + pictureName;
    const bool upright = exifOrientationOf(jpeg).value == 1;
    if (QFileInfo(written.picture).isSymLink() || !isSameFile(picturePath, written.picture))
        writeOutput(written.picture, upright ? jpeg : withStoredOrientation(jpeg));
    else if (!upright)
        writeOutput(written.picture, withStoredOrientation(jpeg));
    writeImageName(page, pictureName.toLocal8Bit());
    if (ProjectFile::hasTickLine(lines, ProjectFile::kFitSmallScreensLine))
        addSmallScreenFit(page);
    else
        removeSmallScreenFit(page);
    PageInfoTexts info;
    ProjectFile::readAccessiblePageLines(lines, info);
    if (formats.snippet || formats.svg)
        written = writeMapExports(written,
                                  {&page, pictureName, folderOf(QFileInfo(picturePath).absoluteFilePath()),
                                   jpegSize(jpeg, picturePath), mapInfo(lines, info)},
                                  formats);
    if (!formats.html)
        return written;
    applyAreaExtras(page,
                    {ProjectFile::hasTickLine(lines, ProjectFile::kShowAreasLine),
                     ProjectFile::hasTickLine(lines, ProjectFile::kAltTooltipsLine), info.accessible()});
    written.page = pagePathForImage(written.picture);
    writeOutput(written.page, page.toBytes());
    return written;
}

}  // namespace ProjectPublisher
