/*
 * Turns the fields of one area into the AREA tag line for a page and inserts such a line below the
 * page's markers. The tool mode picks the shape, and a circle's radius is worked out from the
 * width of its outline. areaLine writes polygon points without checking them; polygonPoints is the
 * step that tests typed text. No state is kept between calls.
 */
#include "links/AreaTag.h"

#include "document/PageDocument.h"
#include "document/PageText.h"

namespace {

QByteArray quoted(const QByteArray& text) {
    return '"' + pageTextFromLocal8Bit(text) + '"';
}

QByteArray numbers(std::initializer_list<qint64> values) {
    QByteArray out;
    for (qint64 v : values) {
        if (!out.isEmpty())
            out += ',';
        out += QByteArray::number(v);
    }
    return out;
}

}  // namespace

// Any mode other than 1 to 3 has no shape, so the result must be tested before use.
std::optional<AreaFields::Shape> areaShapeForTool(int toolMode) {
    switch (toolMode) {
        case 1:
            return AreaFields::Shape::Rect;
        case 2:
            return AreaFields::Shape::Circle;
        case 3:
            return AreaFields::Shape::Poly;
        default:
            return std::nullopt;
    }
}

// Widths below 2, negative ones included, give radius 1. A width of 5 gives 2 and a width of 7
// gives 4.
qint32 circleRadius(qint32 outlineWidth) {
    const qint32 diameter = outlineWidth < 2 ? 2 : outlineWidth;
    const qint32 half = diameter / 2;
    // diameter / 2 ends in .5 for an odd diameter: go to the even neighbour.
    return (diameter % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}

QByteArray areaLine(const AreaFields& area) {
    QByteArray line = "<AREA SHAPE=";
    switch (area.shape) {
        case AreaFields::Shape::Rect:
            line += "\"RECT\"";
            break;
        case AreaFields::Shape::Circle:
            line += "\"CIRCLE\"";
            break;
        case AreaFields::Shape::Poly:
            line += "\"POLY\"";
            break;
    }
    if (!area.alt.isEmpty())
        line += " ALT=" + quoted(area.alt);
    line += " COORDS=";
    // Widened to 64 bits before the sums below, so a far corner beyond the 32-bit range does not
    // wrap.
    const qint64 left = area.left;
    const qint64 top = area.top;
    switch (area.shape) {
        case AreaFields::Shape::Rect:
            line += '"' + numbers({left, top, left + area.width, top + area.height}) + '"';
            break;
        case AreaFields::Shape::Circle: {
            // The fields hold the corner of the circle's box, while the tag wants the centre: left
            // 10, top 20 and width 7 give radius 4 and "14,24,4".
            const qint64 r = circleRadius(area.outlineWidth);
            line += '"' + numbers({left + r, top + r, r}) + '"';
            break;
        }
        case AreaFields::Shape::Poly:
            line += pageTextFromLocal8Bit(area.points);
            break;
    }
    line += " HREF=" + quoted(area.url);
    line += " TARGET=\"_self\"";
    // Appended as it stands with no blank put before it, so the text has to bring its own.
    line += area.extra;
    line += " >";
    return line;
}

std::optional<QByteArray> polygonPoints(QByteArrayView typed) {
    QByteArray points;
    points.reserve(typed.size());
    for (const char c : typed) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
            points += c;
    }
    // At least three x,y pairs are needed. Empty input splits into one empty item and is refused
    // here too.
    const QList<QByteArray> numbers = points.split(',');
    if (numbers.size() < 6 || numbers.size() % 2 != 0)
        return std::nullopt;
    for (const QByteArray& number : numbers) {
        const qsizetype digits = number.startsWith('-') ? 1 : 0;
        // Refuses a lone minus sign and the empty item a doubled or trailing comma leaves.
        if (number.size() == digits)
            return std::nullopt;
        for (qsizetype i = digits; i < number.size(); ++i) {
            if (number[i] < '0' || number[i] > '9')
                return std::nullopt;
        }
    }
    return points;
}

int insertBelowAreaMarkers(PageDocument& document, const QByteArray& line) {
    // Each line holding the marker, as the document stood, gets the new line below
    // it. The search runs over the first count() lines by position, so a marker that
    // earlier insertions have pushed past that end is left alone; the line just
    // inserted is never taken for a marker.
    const qsizetype n = document.count();
    const QList<qsizetype> markers = document.linesContaining(areaMarker);
    int inserted = 0;
    for (const qsizetype original : markers) {
        // Earlier insertions have pushed this marker down. With 5 lines and markers at 1, 3 and 4,
        // lines go in at 2 and 5; the last marker now stands at 6, so the loop ends and 2 is
        // returned.
        const qsizetype position = original + inserted;
        if (position >= n)
            break;
        document.insert(position + 1, line);
        ++inserted;
    }
    return inserted;
}
