#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>

class PageDocument;

// One link area of the page's image map, as the link window holds it when the
// area is written. The texts are the user's, in the local 8-bit encoding.
struct AreaFields {
    enum class Shape { Rect, Circle, Poly };

    Shape shape = Shape::Rect;
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 outlineWidth = 2;  // a circle's diameter, as the outline was drawn
    QByteArray points;        // a polygon's point list, written as it stands
    QByteArray alt;           // empty: no ALT attribute
    QByteArray url;
    // Further attributes, as page text, written after TARGET; empty for the
    // program's own areas.
    QByteArray extra;
};

// The shape written for an outline tool (1 rectangle, 2 circle, 3 polygon); none for
// any other tool.
std::optional<AreaFields::Shape> areaShapeForTool(int toolMode);

// Half the outline width, at least 1, an exact half going to the even neighbour.
qint32 circleRadius(qint32 outlineWidth);

// The AREA line of the image map. The ALT text, the URL and the point list are
// written as page text (pageText): ASCII, with a double quote as &quot; so that it
// cannot end the attribute. The extra attributes follow TARGET as they stand.
QByteArray areaLine(const AreaFields& area);

// The polygon's point list as the link window's points edit holds it, checked for
// the AREA line, where it stands unquoted: white space is dropped, and what is left
// must be whole numbers (each with an optional minus sign) separated by commas, an
// even count of at least six. Anything else would end the COORDS value or add
// attributes to the tag: none is returned then.
std::optional<QByteArray> polygonPoints(QByteArrayView typed);

// The line that marks where AREA lines go in the page.
inline constexpr char areaMarker[] = "<! area tags >";

// Inserts line directly below every line of the document that contains the marker
// and returns how many copies were inserted. Lines are examined in order from the
// top; a line just inserted is never taken for a marker line.
int insertBelowAreaMarkers(PageDocument& document, const QByteArray& line);
