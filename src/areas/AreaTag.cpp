/*
 * Builds the text of an AREA tag and places it in the page. areaLine assembles the line from an
 * AreaFields, using circleRadius to turn a circle's outline box into centre and radius. It writes
 * a polygon's points without checking them, so typed points need to pass polygonPoints first.
 * insertBelowAreaMarkers then puts a finished line under the marker lines.
 */
#include "areas/AreaTag.h"

#include <charconv>

#include "document/PageDocument.h"
#include "document/PageText.h"

namespace {

void appendQuoted(QByteArray& line, const QByteArray& text) {
    line += '"';
    line += pageTextFromLocal8Bit(text);
    line += '"';
}

// The numbers in QByteArray::number's decimal form, separated by commas and quoted.
void appendNumbers(QByteArray& line, std::initializer_list<qint64> values) {
    line += '"';
    bool first = true;
    for (qint64 v : values) {
        if (!first)
            line += ',';
        first = false;
        // The longest qint64 takes 20 characters with its sign, so the conversion cannot run out
        // of room. to_chars writes no terminator, hence the length taken from end.ptr.
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, v);
        line.append(digits, end.ptr - digits);
    }
    line += '"';
}

}  // namespace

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

qint32 circleRadius(qint32 outlineWidth) {
    // Zero and negative widths count as 2 as well, which keeps the radius at 1 or more.
    const qint32 diameter = outlineWidth < 2 ? 2 : outlineWidth;
    const qint32 half = diameter / 2;
    // diameter / 2 ends in .5 for an odd diameter: go to the even neighbour.
    return (diameter % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}

QByteArray areaLine(const AreaFields& area) {
    QByteArray line;
    line.reserve(96 + area.alt.size() + area.url.size() + area.points.size() + area.extra.size());
    line += "<AREA SHAPE=";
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
    if (!area.alt.isEmpty()) {
        line += " ALT=";
        appendQuoted(line, area.alt);
    }
    line += " COORDS=";
    // Widened to 64 bits so that adding the width, height or radius cannot overflow.
    const qint64 left = area.left;
    const qint64 top = area.top;
    switch (area.shape) {
        case AreaFields::Shape::Rect:
            appendNumbers(line, {left, top, left + area.width, top + area.height});
            break;
        case AreaFields::Shape::Circle: {
            const qint64 r = circleRadius(area.outlineWidth);
            // The centre is the box corner plus the radius: left 10, top 20 and outline width 7
            // give "14,24,4". Width and height play no part for a circle.
            appendNumbers(line, {left + r, top + r, r});
            break;
        }
        case AreaFields::Shape::Poly:
            line += pageTextFromLocal8Bit(area.points);
            break;
    }
    line += " HREF=";
    appendQuoted(line, area.url);
    line += " TARGET=\"_self\"";
    // Joined directly to the closing quote of TARGET, so extra has to bring its own leading space.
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
    const QList<QByteArray> numbers = points.split(',');
    // An empty text splits into one empty piece and is refused here. Empty pieces between commas
    // do count, so "1,2,,4,5,6" passes with six and fails in the loop below.
    if (numbers.size() < 6 || numbers.size() % 2 != 0)
        return std::nullopt;
    for (const QByteArray& number : numbers) {
        const qsizetype digits = number.startsWith('-') ? 1 : 0;
        // Refuses an empty piece and a lone minus sign, which the digit loop would let through.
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
        // Each insertion so far lies above this marker and has moved it down by one; this relies
        // on the markers being in ascending order. With 6 lines and markers at 2 and 5, the first
        // copy goes in at 3, the second marker moves to 6, and the loop ends there with one copy
        // inserted.
        const qsizetype position = original + inserted;
        if (position >= n)
            break;
        document.insert(position + 1, line);
        ++inserted;
    }
    return inserted;
}
