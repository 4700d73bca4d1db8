/*
 * Turns the work into an image map for use elsewhere, as HTML lines or as SVG bytes, and saves
 * such output beside the picture. Both forms take their map name and picture text from the same
 * helpers, then leave the writing to MapSnippet or MapSvg. Source::page is dereferenced unchecked,
 * so the caller must set it.
 */
#include "project/MapExport.h"

#include <QDir>

#include "areas/MapNames.h"
#include "areas/MapSnippet.h"
#include "areas/MapSvg.h"
#include "base/AppError.h"
#include "base/Folders.h"
#include "document/PageInfo.h"
#include "project/FileFailure.h"
#include "project/StagedFile.h"

namespace MapExport {

namespace {

// The picture's name for screen readers: its description, else the page's title
// when the user gave one.
QString pictureText(const PageInfoTexts& info) {
    const QString description = info.pictureDescription.trimmed();
    if (!description.isEmpty())
        return description;
    const QString title = info.title.trimmed();
    // A title still at its default says nothing about the picture, so the text stays empty.
    return title == QLatin1String(kDefaultTitle) ? QString() : title;
}

QByteArray mapName(const Source& source) {
    const QString name = fileNameOf(source.pictureName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "photo.old.jpg" gives the base "photo.old".
    return MapNames::unique(dot < 0 ? name : name.left(dot), source.pictureFolder);
}

QString withExtension(const QString& imagePath, const QString& extension) {
    // The dot is sought in the file name alone, so one in a folder's name is not taken for an
    // extension: "maps.v2/photo" becomes "maps.v2/photo.svg".
    const QString name = fileNameOf(imagePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return imagePath + QLatin1Char('.') + extension;
    // The dot itself is kept, hence dot + 1: "photo.jpg" becomes "photo.snippet.html".
    return folderOf(imagePath) + name.left(dot + 1) + extension;
}

}  // namespace

QList<QByteArray> snippet(const Source& source) {
    MapSnippet::Options options;
    options.name = mapName(source);
    options.pictureName = source.pictureName;
    options.description = pictureText(source.info);
    options.language = source.info.pageLanguage;
    options.fitSmallScreens = source.info.fitSmallScreens;
    options.showAreas = source.info.showAreas;
    options.altTooltips = source.info.altTooltips;
    return MapSnippet::write(*source.page, options);
}

QByteArray svg(const Source& source) {
    MapSvg::Options options;
    options.name = mapName(source);
    options.pictureName = source.pictureName;
    options.pictureSize = source.pictureSize;
    options.description = pictureText(source.info);
    options.language = source.info.pageLanguage;
    return MapSvg::write(*source.page, options);
}

QString snippetPathForImage(const QString& imagePath) {
    return withExtension(imagePath, QStringLiteral("snippet.html"));
}

QString svgPathForImage(const QString& imagePath) {
    return withExtension(imagePath, QStringLiteral("svg"));
}

void saveFile(const QString& path, const QByteArray& bytes) {
    // Through a temporary file renamed into place: the old file stays whole until the
    // new one is, and a symbolic link there is replaced, never written through.
    try {
        StagedFile file(path);
        file.open();
        file.write(bytes);
        file.finish();
        file.commit();
    } catch (const FileFailure& failure) {
        // Only the reason is taken over, since the failure's full text already names a file.
        // Exceptions of other types pass through unchanged.
        throw AppError(QStringLiteral("Cannot create file %1: %2")
                           .arg(QDir::toNativeSeparators(path), failure.reason()));
    }
}

QByteArray snippetFileBytes(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

}  // namespace MapExport
