/*
 * Turns the AREA lines of a page into ParsedArea values, and those into link window fields,
 * polygon corners and readable text. findAreaLines walks the document marker by marker and hands
 * each candidate line to a reader; the default one, readAreaLine, tries the strict parseAreaLine
 * first and general HTML second, so a refusal here only means the line is not in the writer's
 * form. Texts stay encoded in ParsedArea until decodeHtmlText is called on them. The functions
 * share no changing state, but areaFieldsOf relies on the number count and ranges the parsers have
 * checked.
 */
#include "areas/AreaParser.h"

#include <algorithm>
#include <limits>

#include "areas/AreaMarkup.h"
#include "document/PageDocument.h"

namespace {

constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
constexpr qint64 int32Max = std::numeric_limits<qint32>::max();

bool fitsInt32(qint64 v) {
    return v >= int32Min && v <= int32Max;
}

// The numbers of a quoted rectangle or circle coordinate list, each in the form
// QByteArray::number gives (no sign but a minus, no leading zeros, no spaces).
std::optional<QList<qint64>> writerNumbers(const QByteArray& text) {
    QList<qint64> numbers;
    for (const QByteArray& token : text.split(',')) {
        // Eleven characters hold the longest 32-bit number, "-2147483648", and keep the later sums
        // and differences far from 64-bit overflow. An empty token comes from an empty list or
        // from two commas in a row.
        if (token.isEmpty() || token.size() > 11)
            return std::nullopt;
        bool ok = false;
        const qint64 v = token.toLongLong(&ok);
        // Converting back and comparing refuses spellings that would not be written again the same
        // way, such as "007", "+7" or "-0".
        if (!ok || QByteArray::number(v) != token)
            return std::nullopt;
        numbers << v;
    }
    return numbers;
}

// Whether the writer gives these numbers for some Left, Top, Width, Height and
// outline width, all 32-bit as the link window holds them.
bool writable(AreaFields::Shape shape, const QList<qint64>& n) {
    // The right and bottom edges may exceed 32 bits themselves, since only the differences must
    // fit: left 2147483647 with width 10 gives a right edge of 2147483657.
    if (shape == AreaFields::Shape::Rect)
        return n.size() == 4 && fitsInt32(n[0]) && fitsInt32(n[1]) && fitsInt32(n[2] - n[0]) &&
               fitsInt32(n[3] - n[1]);
    // The writer's radius is at least 1 and half an outline width.
    return n.size() == 3 && n[2] >= 1 && 2 * n[2] <= int32Max && fitsInt32(n[0] - n[2]) &&
           fitsInt32(n[1] - n[2]);
}

// A polygon's point list as the writer writes it: whole numbers, each with an
// optional minus sign, separated by single commas. Anything else in an unquoted
// COORDS value would end it and start attributes or tags of its own.
bool writerPoints(QByteArrayView text) {
    bool digit = false;  // the current number has a digit
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == ',' && digit) {
            // Clearing the flag makes the next comma fail unless a digit comes between, so "1,,2"
            // and "1,-,2" are refused.
            digit = false;
        } else if (c == '-' && (i == 0 || text[i - 1] == ',')) {
            continue;
        } else {
            return false;
        }
    }
    // False for an empty list and for one ending in a comma or a lone minus. Neither the count nor
    // the size of the numbers is checked here.
    return digit;
}

// The comparison is case-sensitive on purpose of the exact form: "rect" gives nothing here and is
// left to the HTML reading in readAreaLine.
std::optional<AreaFields::Shape> shapeOf(const QByteArray& word) {
    if (word == "RECT")
        return AreaFields::Shape::Rect;
    if (word == "CIRCLE")
        return AreaFields::Shape::Circle;
    if (word == "POLY")
        return AreaFields::Shape::Poly;
    return std::nullopt;
}

// The character a reference names, from just after its "&" up to its ";".
std::optional<char32_t> referencedCharacter(QByteArrayView name) {
    if (name == "amp")
        return U'&';
    if (name == "lt")
        return U'<';
    if (name == "gt")
        return U'>';
    if (name == "quot")
        return U'"';
    if (name == "apos")
        return U'\'';
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const QByteArrayView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    bool ok = false;
    const qint64 code = QByteArray(digits.data(), digits.size()).toLongLong(&ok, hex ? 16 : 10);
    // toLongLong alone would also take a sign or white space, so "&#+65;" would pass as a
    // reference without this check.
    const bool plainDigits = std::all_of(digits.begin(), digits.end(), [hex](char c) {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    });
    // Zero, the surrogate range and anything above 0x10FFFF are no characters, so such a reference
    // stays in the text as written.
    if (!ok || !plainDigits || code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return char32_t(code);
}

}  // namespace

std::optional<ParsedArea> parseAreaLine(const QByteArray& line) {
    static const QByteArray start = "<AREA SHAPE=\"";
    static const QByteArray end = "\" TARGET=\"_self\" >";
    static const QByteArray href = " HREF=\"";
    static const QByteArray alt = " ALT=\"";
    static const QByteArray coords = " COORDS=";
    // The length check keeps the two fixed parts from sharing a quote: the first ends with one and
    // the second begins with one, so a shorter line could match both.
    if (!line.startsWith(start) || !line.endsWith(end) || line.size() < start.size() + end.size())
        return std::nullopt;
    // From the end: the URL holds no double quote (the writer escapes it), while a
    // polygon's point list, written as typed, may hold anything.
    const QByteArray rest = line.first(line.size() - end.size());
    const qsizetype urlQuote = rest.lastIndexOf('"');
    if (urlQuote < start.size() || !rest.first(urlQuote + 1).endsWith(href))
        return std::nullopt;
    ParsedArea area;
    area.url = rest.sliced(urlQuote + 1);
    // For SHAPE="RECT" COORDS="10,20,110,70" HREF="a.htm", the URL is a.htm and head ends after
    // the closing quote of the coordinates. From here on the pieces are read left to right, with
    // at as the position of the next one.
    const QByteArray head = rest.first(urlQuote + 1 - href.size());

    const qsizetype shapeEnd = head.indexOf('"', start.size());
    if (shapeEnd < 0)
        return std::nullopt;
    const std::optional<AreaFields::Shape> shape =
        shapeOf(head.sliced(start.size(), shapeEnd - start.size()));
    if (!shape)
        return std::nullopt;
    area.shape = *shape;
    qsizetype at = shapeEnd + 1;
    if (head.sliced(at).startsWith(alt)) {
        at += alt.size();
        const qsizetype altEnd = head.indexOf('"', at);
        // The writer leaves an empty ALT text out altogether.
        if (altEnd <= at)
            return std::nullopt;
        area.alt = head.sliced(at, altEnd - at);
        at = altEnd + 1;
    }
    if (!head.sliced(at).startsWith(coords))
        return std::nullopt;
    const QByteArray coordText = head.sliced(at + coords.size());

    if (area.shape == AreaFields::Shape::Poly) {
        if (!writerPoints(coordText))
            return std::nullopt;
        area.points = coordText;
        return area;
    }
    // A lone quote would satisfy both the start and the end test, and the slice below would then
    // get a negative length.
    if (coordText.size() < 2 || !coordText.startsWith('"') || !coordText.endsWith('"'))
        return std::nullopt;
    const std::optional<QList<qint64>> numbers = writerNumbers(coordText.sliced(1, coordText.size() - 2));
    if (!numbers || !writable(area.shape, *numbers))
        return std::nullopt;
    area.numbers = *numbers;
    return area;
}

// The numbers are indexed without a check, so a rectangle must bring four and a circle three. The
// casts lose nothing for areas from the parsers, which refuse values whose results leave 32 bits.
AreaFields areaFieldsOf(const ParsedArea& area) {
    AreaFields fields;
    fields.shape = area.shape;
    fields.alt = area.alt;
    fields.url = area.url;
    fields.extra = area.extra;
    switch (area.shape) {
        case AreaFields::Shape::Rect:
            fields.left = qint32(area.numbers[0]);
            fields.top = qint32(area.numbers[1]);
            fields.width = qint32(area.numbers[2] - area.numbers[0]);
            fields.height = qint32(area.numbers[3] - area.numbers[1]);
            break;
        case AreaFields::Shape::Circle: {
            // The circle's centre and radius become its bounding square: 50,40,10 gives left 40,
            // top 30 and 20 for the width, height and outline width, half of which is the radius
            // again.
            const qint64 r = area.numbers[2];
            fields.left = qint32(area.numbers[0] - r);
            fields.top = qint32(area.numbers[1] - r);
            fields.outlineWidth = qint32(2 * r);
            fields.width = fields.height = fields.outlineWidth;
            break;
        }
        case AreaFields::Shape::Poly:
            fields.points = area.points;
            break;
    }
    return fields;
}

QString decodeHtmlText(const QByteArray& text) {
    QString out;
    // Start of the text not yet copied out. Whole runs are converted at once, since cutting
    // between bytes could split a multi-byte character of the local encoding.
    qsizetype plainFrom = 0;
    auto flushPlain = [&](qsizetype upTo) {
        if (upTo > plainFrom)
            out += QString::fromLocal8Bit(text.sliced(plainFrom, upTo - plainFrom));
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            ++i;
            continue;
        }
        // The distance limit of 11 used next matches referencedCharacter: "#x" and eight digits
        // make ten characters, with the semicolon one further.
        const qsizetype semicolon = text.indexOf(';', i + 1);
        // Names and numbers of references are short; a far semicolon ends no reference.
        const std::optional<char32_t> c =
            semicolon > i && semicolon - i <= 11
                ? referencedCharacter(QByteArrayView(text).sliced(i + 1, semicolon - i - 1))
                : std::nullopt;
        // Only the ampersand is passed over, so a reference right behind it is still found:
        // "&&lt;" becomes "&<".
        if (!c) {
            ++i;
            continue;
        }
        flushPlain(i);
        out += QString::fromUcs4(&*c, 1);
        // Going on behind the semicolon decodes each reference once: "&amp;lt;" becomes "&lt;" and
        // not "<".
        i = semicolon + 1;
        plainFrom = i;
    }
    flushPlain(text.size());
    return out;
}

QList<QPoint> polygonPoints(const ParsedArea& area) {
    QByteArray text = area.points.trimmed();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.sliced(1, text.size() - 2);
    const QList<QByteArray> tokens = text.split(',');
    // An odd count gives no corners at all, though parseAreaLine accepts such a list. There is no
    // lower limit of three corners: "5,7" gives one point.
    if (tokens.size() < 2 || tokens.size() % 2 != 0)
        return {};
    QList<QPoint> points;
    for (qsizetype i = 0; i < tokens.size(); i += 2) {
        bool okX = false;
        bool okY = false;
        const int x = tokens[i].trimmed().toInt(&okX);
        const int y = tokens[i + 1].trimmed().toInt(&okY);
        // One number that is unreadable or beyond 32 bits empties the whole result, so callers
        // never get part of a polygon.
        if (!okX || !okY)
            return {};
        points << QPoint(x, y);
    }
    return points;
}

QList<AreaEntry> findAreaLines(const PageDocument& document) {
    return findAreaLines(document, readAreaLine);
}

QList<AreaEntry> findAreaLines(const PageDocument& document, const AreaLineReader& read) {
    static const QByteArray mapEnd = "</MAP>";
    QList<AreaEntry> entries;
    const qsizetype n = document.count();
    qsizetype k = 0;
    while (k < n) {
        if (!document.line(k).contains(areaMarker)) {
            ++k;
            continue;
        }
        qsizetype stop = k + 1;
        while (stop < n && document.line(stop) != mapEnd && !document.line(stop).contains(areaMarker))
            ++stop;
        // Decides how strict the loop is. In a closed map an unreadable line is kept as an entry
        // without an area; in an open one it ends the run, so that ordinary page text below is not
        // taken for map lines.
        const bool closed = stop < n && document.line(stop) == mapEnd;
        for (qsizetype i = k + 1; i < stop; ++i) {
            const QByteArray& line = document.line(i);
            if (line.isEmpty() && closed)
                continue;
            std::optional<ParsedArea> area = read(line);
            if (!area && !closed)
                break;
            entries.append({i, k, line, std::move(area)});
        }
        // The stopping line may be the next marker, so it is looked at again rather than skipped.
        // It lies at least one line past k, which guarantees progress.
        k = stop;
    }
    return entries;
}

int countAreasWithoutAlt(const PageDocument& document) {
    int count = 0;
    // Entries that could not be read are not counted, as nothing is known about their ALT text.
    for (const AreaEntry& e : findAreaLines(document))
        if (e.area && e.area->alt.isEmpty())
            ++count;
    return count;
}
