#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include "project/Project.h"

class PageDocument;

// The work's image map for a page the program did not write: "Copy HTML for another
// page" (the snippet, also saved as NAME.snippet.html) and "Save as SVG" (NAME.svg),
// from the window's work and from "zendolyn --publish --format". Each is a file or a
// text of its own: the page document, the project and the published page stay as
// they are.
namespace MapExport {

// What both take from the work.
struct Source {
    const PageDocument* page = nullptr;
    // The published picture's file name, its folder and its size. The name's base
    // and the folder make the map's unique name (MapNames::unique).
    QString pictureName;
    QString pictureFolder;
    QSize pictureSize;
    // The ticks, the picture description and the page language; the title names the
    // picture when it has no description.
    PageInfoTexts info;
};

// The snippet's lines (MapSnippet) and the SVG's bytes (MapSvg) for the work.
QList<QByteArray> snippet(const Source& source);
QByteArray svg(const Source& source);

// The files beside the published picture: its path with the extension of its file
// name (from the last dot on) replaced by "snippet.html" or "svg".
QString snippetPathForImage(const QString& imagePath);
QString svgPathForImage(const QString& imagePath);

// Writes bytes to path, replacing the file only once everything is written. Throws
// AppError "Cannot create file <path>: <the system's reason>" on failure, with the
// file that was there whole.
void saveFile(const QString& path, const QByteArray& bytes);
// The snippet's lines, each followed by CR LF as the program's text files are.
QByteArray snippetFileBytes(const QList<QByteArray>& lines);

}  // namespace MapExport
