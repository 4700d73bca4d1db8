#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

#include "areas/AreaTag.h"

class PageDocument;

// An AREA line of the page read back: the pieces exactly as they stand in the line,
// so that writing them again gives the same bytes.
struct ParsedArea {
    AreaFields::Shape shape = AreaFields::Shape::Rect;
    // Rectangle x1,y1,x2,y2 and circle cx,cy,r; empty for a polygon.
    QList<qint64> numbers;
    // A polygon's point list as it stands after "COORDS=".
    QByteArray points;
    // The ALT text and the URL as written, references not decoded; an empty ALT
    // means the line has no ALT attribute.
    QByteArray alt;
    QByteArray url;
    // Attributes the writer does not know, as page text after TARGET (" title=\"...\""),
    // kept from lines other editors or hands wrote.
    QByteArray extra;
    // A DEFAULT area: it covers the whole picture, whose size the reader does not
    // know; numbers hold 0,0,0,0 until the picture's size is put in.
    bool wholePicture = false;
    // The tag says NOHREF: the area leads nowhere on purpose.
    bool noHref = false;
};

// Reads one line as the AREA line writer writes it: shape word, optional ALT,
// coordinates, HREF and TARGET in that order and spacing, rectangle and circle
// numbers in the writer's decimal form and range, a polygon's points as whole
// numbers and commas only. Anything else gives nothing.
std::optional<ParsedArea> parseAreaLine(const QByteArray& line);

// The link window's values that make the writer write the parsed line again; the
// ALT text and the URL are handed over as they stand in the line.
AreaFields areaFieldsOf(const ParsedArea& area);

// Text of an attribute as a reader sees it: the references &amp; &lt; &gt; &quot;
// &apos; and decimal and hexadecimal numeric ones are decoded, everything else is
// read in the local 8-bit encoding. A reference that names no character stays as
// it stands.
QString decodeHtmlText(const QByteArray& text);

// A polygon's corners, when its point list reads as pairs of whole numbers (spaces
// and enclosing quotes aside); empty otherwise.
QList<QPoint> polygonPoints(const ParsedArea& area);

// A line of the image map below an area marker: read as an area, or kept as it
// stands when it cannot be read.
struct AreaEntry {
    qsizetype lineIndex = 0;
    // The line of the area marker the line belongs to.
    qsizetype markerLine = 0;
    QByteArray line;
    std::optional<ParsedArea> area;
};

// The areas of the page: for every line that contains the area marker, the lines
// below it up to the next "</MAP>" line, skipping empty lines. Where no "</MAP>"
// follows before the next marker line or the end, only the AREA lines directly
// below the marker count. Lines are read in the writer's form or any other form
// HTML accepts (readAreaLine).
QList<AreaEntry> findAreaLines(const PageDocument& document);
// The same, reading each line with read (readAreaLine or one that remembers its
// answers).
using AreaLineReader = std::function<std::optional<ParsedArea>(const QByteArray& line)>;
QList<AreaEntry> findAreaLines(const PageDocument& document, const AreaLineReader& read);

// How many areas of the page have no ALT text.
int countAreasWithoutAlt(const PageDocument& document);
