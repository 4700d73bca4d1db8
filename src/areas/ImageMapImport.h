#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "document/HtmlReader.h"

class PageDocument;

// An image map taken from a web page that another tool or a hand wrote: the first
// picture with a USEMAP that names a MAP of the page (the name after "#",
// case-sensitive, matching the map's NAME or ID, as browsers match it), that map's
// areas in page order, cleaned of anything that could run script, and the page's
// title and author, description and keywords.
struct ImportedPage {
    // The picture's address as the page gives it, and the file it names when it is
    // a local file (relative to the page, or a file: URL); empty otherwise.
    QString pictureAddress;
    QString picturePath;
    // The areas as the AREA writer writes them, in page order.
    QList<QByteArray> areaLines;
    // Of these, the areas that link nowhere (NOHREF or no HREF), written with an
    // empty HREF.
    int withoutLink = 0;
    // Areas left out, and why.
    int defaultAreas = 0;
    int unreadableAreas = 0;
    // Areas whose line, with their texts written as references, would be longer
    // than any line the page reads back as an area (maxHtmlAreaLine).
    int tooLongAreas = 0;
    // Imported areas that lost event handlers, a link that would run script (written
    // empty), a style, or other attributes that do not describe an area (AreaCleaning).
    int withoutHandlers = 0;
    int withoutScriptLink = 0;
    int withoutStyle = 0;
    int withoutOtherAttributes = 0;
    QString title;
    QString author;
    QString description;
    QString keywords;
};

class ImageMapImport {
public:
    // Pages and maps beyond these are refused.
    static constexpr qint64 maxPageBytes = qint64(16) << 20;
    static constexpr int maxAreas = 10000;

    explicit ImageMapImport(HtmlReader::Limits limits = {});

    // Reads the page, whose file is pageFile (for relative addresses). Throws
    // AppError with a message for the user when the page is too large, too deep or
    // too costly to read, has no image map, or its map has more than maxAreas areas.
    ImportedPage read(QByteArrayView html, const QString& pageFile);

    // What the last read cost the HTML reader.
    const HtmlReader::Cost& cost() const { return reader_.cost(); }

private:
    HtmlReader reader_;
};

// One message about what was imported, what was skipped and why, and what the
// areas lost: "12 areas imported; 1 skipped: a DEFAULT area; removed: event
// handlers from 2 areas".
QString importSummary(const ImportedPage& page);

// Puts the imported areas below every area marker of a fresh page document, in
// page order, so that the published page follows them first to last as the
// original did.
void writeImportedAreas(PageDocument& document, const QList<QByteArray>& areaLines);
