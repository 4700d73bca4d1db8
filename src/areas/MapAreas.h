#pragma once

#include <optional>

#include <QByteArrayView>
#include <QList>
#include <QString>

#include "areas/AreaGeometry.h"

class PageDocument;

// One area of the page's image map as a browser takes it, for outputs that give the
// map another form than the page's (the SVG). Texts are as a browser shows them:
// character references decoded.
struct MapArea {
    AreaGeometry shape;
    // A DEFAULT area: the whole picture, whatever shape says.
    bool wholePicture = false;
    QString alt;
    // The address; none when the area links nowhere (NOHREF, no HREF) or its address
    // would run script (HtmlAllowList::isScriptAddress), which no output links to.
    std::optional<QString> href;
    // As written; "_self" for the AREA writer's lines, empty when there is none.
    QString target;
};

// The readable areas of the page, in page order (findAreaLines): the ones a browser
// follows first come first. Lines that do not read as an area, and polygons whose
// points are not pairs of whole numbers, are left out.
QList<MapArea> readMapAreas(const PageDocument& page);

// A line of the page as text: UTF-8 when it is valid UTF-8, otherwise Windows-1252,
// the rule by which the project's files are read (lines written on Windows).
QString pageLineText(QByteArrayView line);

// The text a browser shows for page text (an attribute value as it stands in a line
// of the page, read as pageLineText reads it): every character reference decoded, the
// named ones too.
QString shownText(QByteArrayView pageText);
