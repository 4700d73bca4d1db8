#include "areas/AreaMarkup.h"

#include <cmath>
#include <limits>

#include <QList>
#include <QString>

#include "document/HtmlAllowList.h"
#include "document/HtmlReader.h"

namespace {

constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
constexpr qint64 int32Max = std::numeric_limits<qint32>::max();

bool fitsInt32(qint64 v) {
    return v >= int32Min && v <= int32Max;
}

bool isSeparator(char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// One number of a coordinate list: a sign, digits, a fraction; rounded to the
// nearest whole pixel. None for anything else or a number beyond 32 bits.
std::optional<qint64> coordinate(QByteArrayView token) {
    qsizetype i = 0;
    const bool negative = i < token.size() && token[i] == '-';
    if (i < token.size() && (token[i] == '-' || token[i] == '+'))
        ++i;
    qsizetype digits = 0;
    qint64 whole = 0;
    while (i < token.size() && isDigit(token[i])) {
        if (whole <= int32Max)
            whole = whole * 10 + (token[i] - '0');
        ++i;
        ++digits;
    }
    if (i == token.size()) {
        const qint64 v = negative ? -whole : whole;
        if (digits == 0 || !fitsInt32(v))
            return std::nullopt;
        return v;
    }
    if (token[i] != '.')
        return std::nullopt;
    ++i;
    while (i < token.size() && isDigit(token[i])) {
        ++i;
        ++digits;
    }
    if (digits == 0 || i != token.size() || token.size() > 24)
        return std::nullopt;
    const double rounded = std::round(QByteArray(token.data(), token.size()).toDouble());
    if (!std::isfinite(rounded) || rounded < double(int32Min) || rounded > double(int32Max))
        return std::nullopt;
    return qint64(rounded);
}

std::optional<QList<qint64>> coordinateList(QByteArrayView text) {
    QList<qint64> numbers;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !isSeparator(text[i]))
            ++i;
        if (i == start)
            break;
        const std::optional<qint64> n = coordinate(text.sliced(start, i - start));
        if (!n)
            return std::nullopt;
        numbers << *n;
    }
    return numbers;
}

bool equalsIgnoringCase(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names the page text of an extra attribute can carry as they stand; an attribute
// named otherwise would read back differently and is left out.
bool plainName(QByteArrayView name) {
    if (name.isEmpty())
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || isDigit(c) || c == '-' || c == '_' || c == ':' || c == '.'))
            return false;
    return true;
}

bool blank(QByteArrayView text) {
    for (const char c : text)
        if (!isSeparator(c) || c == ',' || c == ';')
            return false;
    return true;
}

HtmlReader::Limits lineLimits() {
    HtmlReader::Limits limits;
    limits.maxBytes = maxHtmlAreaLine;
    limits.maxDepth = 8;
    limits.baseMemory = qint64(1) << 20;
    limits.memoryPerByte = 64;
    limits.baseMilliseconds = 50;
    limits.millisecondsPerMiB = 1000;
    return limits;
}

// Whether an attribute beyond the reader's own goes into the area's extra attributes.
bool keepAttribute(QByteArrayView name, AreaCleaning* cleaning) {
    if (!cleaning)
        return plainName(name);
    switch (HtmlAllowList::areaAttribute(name)) {
        case HtmlAllowList::Attribute::Kept:
            return true;
        case HtmlAllowList::Attribute::Handler:
            cleaning->handlers = true;
            return false;
        case HtmlAllowList::Attribute::Style:
            cleaning->style = true;
            return false;
        case HtmlAllowList::Attribute::Dropped:
            cleaning->otherAttributes = true;
            return false;
    }
    return false;
}

// Takes the element's attributes into the area: its shape, link, ALT and the
// extra attributes kept. Returns the COORDS text, if the element has one.
std::optional<QByteArrayView> takeAttributes(const HtmlNode& element, ParsedArea& area,
                                             AreaCleaning* cleaning) {
    std::optional<QByteArrayView> coords;
    const int n = element.attributeCount();
    for (int i = 0; i < n; ++i) {
        const QByteArrayView name = element.attributeName(i);
        const QByteArrayView value = element.attributeValue(i);
        if (name == "shape") {
            if (equalsIgnoringCase(value, "circle") || equalsIgnoringCase(value, "circ"))
                area.shape = AreaFields::Shape::Circle;
            else if (equalsIgnoringCase(value, "poly") || equalsIgnoringCase(value, "polygon"))
                area.shape = AreaFields::Shape::Poly;
            else if (equalsIgnoringCase(value, "default"))
                area.wholePicture = true;
            // "rect", "rectangle" and any word HTML does not know mean a rectangle.
        } else if (name == "coords") {
            coords = value;
        } else if (name == "href") {
            if (cleaning && HtmlAllowList::isScriptAddress(value))
                cleaning->scriptLink = true;
            else
                area.url = pageTextOfDecoded(value);
        } else if (name == "alt") {
            // An empty ALT is the page's own choice, unlike a missing one: kept as
            // an extra attribute, since the writer leaves an empty ALT out.
            if (value.isEmpty())
                area.extra += " alt=\"\"";
            else
                area.alt = pageTextOfDecoded(value);
        } else if (name == "nohref") {
            // An area without HREF is written with an empty one; NOHREF stays with
            // it, saying that it leads nowhere on purpose.
            area.noHref = true;
            area.extra += " nohref";
        } else if (name == "target") {
            // The writer writes its own TARGET.
        } else if (keepAttribute(name, cleaning)) {
            area.extra += ' ';
            area.extra += name;
            area.extra += "=\"";
            area.extra += pageTextOfDecoded(value);
            area.extra += '"';
        }
    }
    return coords;
}

// Sets the area's numbers or points from the COORDS numbers as a browser reads them
// for its shape; false when they make no area of that shape.
bool takeCoordinates(ParsedArea& area, const QList<qint64>& v) {
    switch (area.shape) {
        case AreaFields::Shape::Rect: {
            // A browser takes the first four numbers, corners in either order.
            if (v.size() < 4)
                return false;
            const qint64 x1 = std::min(v[0], v[2]);
            const qint64 x2 = std::max(v[0], v[2]);
            const qint64 y1 = std::min(v[1], v[3]);
            const qint64 y2 = std::max(v[1], v[3]);
            if (!fitsInt32(x2 - x1) || !fitsInt32(y2 - y1))
                return false;
            area.numbers = {x1, y1, x2, y2};
            break;
        }
        case AreaFields::Shape::Circle: {
            if (v.size() < 3 || v[2] < 1 || 2 * v[2] > int32Max || !fitsInt32(v[0] - v[2]) ||
                !fitsInt32(v[1] - v[2]))
                return false;
            area.numbers = {v[0], v[1], v[2]};
            break;
        }
        case AreaFields::Shape::Poly: {
            // A browser drops an odd last number.
            const qsizetype count = v.size() - v.size() % 2;
            if (count < 6)
                return false;
            QByteArray points;
            for (qsizetype i = 0; i < count; ++i) {
                if (i > 0)
                    points += ',';
                points += QByteArray::number(v[i]);
            }
            area.points = points;
            break;
        }
    }
    return true;
}

}  // namespace

QByteArray pageTextOfDecoded(QByteArrayView utf8) {
    // Plain ASCII that needs no reference comes out as it went in.
    bool plain = true;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x7f || (u < 0x20 && c != '\t') || c == '&' || c == '<' || c == '>' || c == '"') {
            plain = false;
            break;
        }
    }
    if (plain)
        return utf8.toByteArray();
    const QString text = QString::fromUtf8(utf8);
    QByteArray out;
    out.reserve(text.size());
    auto reference = [&out](char32_t c) {
        out += "&#";
        out += QByteArray::number(quint32(c));
        out += ';';
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
            case u'&':
                out += "&amp;";
                continue;
            case u'<':
                out += "&lt;";
                continue;
            case u'>':
                out += "&gt;";
                continue;
            case u'"':
                out += "&quot;";
                continue;
            default:
                break;
        }
        // Control characters, line breaks among them, stand in the line as
        // references: the parser reads most of them written raw as U+FFFD.
        if ((c < 0x20 && c != u'\t') || c == 0x7f)
            reference(c);
        else if (c < 0x80)
            out += char(c);
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                 QChar::isLowSurrogate(text[i + 1].unicode()))
            reference(QChar::surrogateToUcs4(c, text[++i].unicode()));
        else
            reference(QChar::isSurrogate(c) ? char32_t(QChar::ReplacementCharacter) : char32_t(c));
    }
    return out;
}

std::optional<ParsedArea> areaOfElement(const HtmlNode& element, AreaProblem* problem,
                                        AreaCleaning* cleaning) {
    if (problem)
        *problem = AreaProblem::None;
    if (cleaning)
        *cleaning = AreaCleaning();
    ParsedArea area;
    const std::optional<QByteArrayView> coords = takeAttributes(element, area, cleaning);
    if (area.wholePicture) {
        area.shape = AreaFields::Shape::Rect;
        area.numbers = {0, 0, 0, 0};
        return area;
    }
    const std::optional<QList<qint64>> numbers = coordinateList(coords.value_or(QByteArrayView()));
    if (!numbers || !takeCoordinates(area, *numbers)) {
        if (problem)
            *problem = AreaProblem::Coordinates;
        return std::nullopt;
    }
    return area;
}

std::optional<ParsedArea> parseHtmlAreaLine(const QByteArray& line) {
    if (line.size() > maxHtmlAreaLine)
        return std::nullopt;
    HtmlReader reader(lineLimits());
    std::optional<ParsedArea> area;
    int elements = 0;
    bool other = false;
    try {
        reader.read(line, HtmlReader::Mode::MapContent, [&](const HtmlNode& node) {
            // The fragment's own root holds what the line holds.
            if (node.depth() == 0)
                return true;
            switch (node.kind()) {
                case HtmlNode::Kind::Element:
                    if (++elements > 1 || node.depth() != 1 || !node.isElement("area")) {
                        other = true;
                        return false;
                    }
                    area = areaOfElement(node);
                    return true;
                case HtmlNode::Kind::Text:
                    if (!blank(node.text())) {
                        other = true;
                        return false;
                    }
                    return true;
                case HtmlNode::Kind::Comment:
                    return true;
                case HtmlNode::Kind::Other:
                    other = true;
                    return false;
            }
            return true;
        });
    } catch (const HtmlReader::Error&) {
        return std::nullopt;
    }
    if (other || elements != 1)
        return std::nullopt;
    return area;
}

std::optional<ParsedArea> readAreaLine(const QByteArray& line) {
    if (std::optional<ParsedArea> own = parseAreaLine(line))
        return own;
    return parseHtmlAreaLine(line);
}

bool readsBackAsOneLine(const QByteArray& line) {
    return line.size() <= maxHtmlAreaLine || readAreaLine(line).has_value();
}
