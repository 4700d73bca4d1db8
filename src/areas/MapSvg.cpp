#include "areas/MapSvg.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "areas/MapNames.h"

namespace MapSvg {

namespace {

// The box of a shape in picture coordinates, edges included.
struct Box {
    qint64 left, top, right, bottom;
    bool meets(const Box& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

// An area's shape as the SVG draws it: a DEFAULT area is the whole picture.
AreaGeometry drawnShape(const MapArea& area, QSize picture) {
    return area.wholePicture ? AreaGeometry::rect(0, 0, picture.width(), picture.height()) : area.shape;
}

Box boxOf(const AreaGeometry& g) {
    const QList<qint64>& n = g.numbers();
    switch (g.shape()) {
        case AreaFields::Shape::Rect:
            return {std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]), std::max(n[1], n[3])};
        case AreaFields::Shape::Circle:
            return {n[0] - n[2], n[1] - n[2], n[0] + n[2], n[1] + n[2]};
        case AreaFields::Shape::Poly:
            break;
    }
    const QList<QPoint>& p = g.points();
    Box b{p[0].x(), p[0].y(), p[0].x(), p[0].y()};
    for (const QPoint& q : p) {
        b.left = std::min<qint64>(b.left, q.x());
        b.right = std::max<qint64>(b.right, q.x());
        b.top = std::min<qint64>(b.top, q.y());
        b.bottom = std::max<qint64>(b.bottom, q.y());
    }
    return b;
}

// Whether the earlier shape covers every point of the box, so a pointer never
// reaches the later area whose box it is.
bool covers(const AreaGeometry& earlier, const Box& b) {
    const QList<qint64>& n = earlier.numbers();
    switch (earlier.shape()) {
        case AreaFields::Shape::Rect: {
            const Box e = boxOf(earlier);
            return e.left <= b.left && e.top <= b.top && e.right >= b.right && e.bottom >= b.bottom;
        }
        case AreaFields::Shape::Circle: {
            // Every corner of the box within the radius.
            const qint64 dx = std::max(n[0] - b.left, b.right - n[0]);
            const qint64 dy = std::max(n[1] - b.top, b.bottom - n[1]);
            return double(dx) * double(dx) + double(dy) * double(dy) <= double(n[2]) * double(n[2]);
        }
        case AreaFields::Shape::Poly:
            return false;
    }
    return false;
}

// Numbers go straight into the output: a page of thousands of areas has hundreds of
// thousands of them.
void appendNumber(std::string& out, qint64 v) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, end.ptr - digits);
}

// Text as XML character data or a double-quoted attribute value: & < > and " as
// references, tabs and line breaks in attributes as numeric references (so they stay
// what they are), characters XML cannot hold (other control characters, lone
// surrogates, U+FFFE and U+FFFF) as U+FFFD; everything else as UTF-8.
void appendXml(std::string& out, const QString& text) {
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
            case u'\t':
                out += "&#9;";
                continue;
            case u'\n':
                out += "&#10;";
                continue;
            case u'\r':
                out += "&#13;";
                continue;
            default:
                break;
        }
        if (c < 0x80) {
            if (c < 0x20)
                out += "\xEF\xBF\xBD";
            else
                out += char(c);
            continue;
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            code = QChar::surrogateToUcs4(c, text[++i].unicode());
        else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            code = 0xFFFD;
        // UTF-8.
        if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
        } else {
            if (code < 0x10000) {
                out += char(0xE0 | (code >> 12));
            } else {
                out += char(0xF0 | (code >> 18));
                out += char(0x80 | ((code >> 12) & 0x3F));
            }
            out += char(0x80 | ((code >> 6) & 0x3F));
        }
        out += char(0x80 | (code & 0x3F));
    }
}

// The shape's outline as path data, for the clip that takes it away from later areas.
void appendPathData(std::string& out, const AreaGeometry& g) {
    const QList<qint64>& n = g.numbers();
    switch (g.shape()) {
        case AreaFields::Shape::Rect: {
            const Box b = boxOf(g);
            out += 'M';
            appendNumber(out, b.left);
            out += ' ';
            appendNumber(out, b.top);
            out += 'H';
            appendNumber(out, b.right);
            out += 'V';
            appendNumber(out, b.bottom);
            out += 'H';
            appendNumber(out, b.left);
            out += 'Z';
            return;
        }
        case AreaFields::Shape::Circle: {
            std::string arc = "A";
            appendNumber(arc, n[2]);
            arc += ' ';
            appendNumber(arc, n[2]);
            arc += " 0 1 0 ";
            out += 'M';
            appendNumber(out, n[0] - n[2]);
            out += ' ';
            appendNumber(out, n[1]);
            out += arc;
            appendNumber(out, n[0] + n[2]);
            out += ' ';
            appendNumber(out, n[1]);
            out += arc;
            appendNumber(out, n[0] - n[2]);
            out += ' ';
            appendNumber(out, n[1]);
            out += 'Z';
            return;
        }
        case AreaFields::Shape::Poly: {
            const QList<QPoint>& p = g.points();
            for (qsizetype i = 0; i < p.size(); ++i) {
                out += i == 0 ? 'M' : 'L';
                appendNumber(out, p[i].x());
                out += ' ';
                appendNumber(out, p[i].y());
            }
            out += 'Z';
            return;
        }
    }
}

// The shape as an element without its closing "/>": its tag and its geometry.
void appendShapeStart(std::string& out, const AreaGeometry& g) {
    const QList<qint64>& n = g.numbers();
    switch (g.shape()) {
        case AreaFields::Shape::Rect: {
            const Box b = boxOf(g);
            out += "<rect x=\"";
            appendNumber(out, b.left);
            out += "\" y=\"";
            appendNumber(out, b.top);
            out += "\" width=\"";
            appendNumber(out, b.right - b.left);
            out += "\" height=\"";
            appendNumber(out, b.bottom - b.top);
            break;
        }
        case AreaFields::Shape::Circle:
            out += "<circle cx=\"";
            appendNumber(out, n[0]);
            out += "\" cy=\"";
            appendNumber(out, n[1]);
            out += "\" r=\"";
            appendNumber(out, n[2]);
            break;
        case AreaFields::Shape::Poly: {
            // Image maps fill polygons by the even-odd rule.
            out += "<polygon fill-rule=\"evenodd\" points=\"";
            const QList<QPoint>& p = g.points();
            for (qsizetype i = 0; i < p.size(); ++i) {
                if (i > 0)
                    out += ' ';
                appendNumber(out, p[i].x());
                out += ',';
                appendNumber(out, p[i].y());
            }
            break;
        }
    }
    out += "\" ";
}

// For each area, the earlier areas whose shapes may overlap it (their boxes meet),
// found through a grid over the picture, so a page of many small areas costs about
// as much as its areas; and whether an earlier area covers it whole.
struct Overlaps {
    std::vector<qsizetype> start;  // area i's earlier areas are list[start[i] .. start[i + 1])
    std::vector<qsizetype> list;
    std::vector<bool> hidden;
    std::vector<bool> clips;  // the area takes something away from a later one
};

Overlaps findOverlaps(const std::vector<AreaGeometry>& shapes, const std::vector<Box>& boxes, QSize picture) {
    const qsizetype n = qsizetype(shapes.size());
    constexpr int kCells = 64;
    const qint64 width = std::max(1, picture.width()), height = std::max(1, picture.height());
    const qint64 cellW = (width + kCells - 1) / kCells, cellH = (height + kCells - 1) / kCells;
    const auto column = [&](qint64 x) { return int(std::clamp<qint64>(x / cellW, 0, kCells - 1)); };
    const auto row = [&](qint64 y) { return int(std::clamp<qint64>(y / cellH, 0, kCells - 1)); };
    std::vector<std::vector<qsizetype>> cells(kCells * kCells);
    std::vector<qsizetype> seen(size_t(n), -1);

    Overlaps o;
    o.start.reserve(size_t(n) + 1);
    o.hidden.assign(size_t(n), false);
    o.clips.assign(size_t(n), false);
    for (qsizetype i = 0; i < n; ++i) {
        o.start.push_back(qsizetype(o.list.size()));
        const Box& b = boxes[size_t(i)];
        const int c0 = column(b.left), c1 = column(b.right), r0 = row(b.top), r1 = row(b.bottom);
        const size_t from = o.list.size();
        for (int r = r0; r <= r1 && !o.hidden[size_t(i)]; ++r)
            for (int c = c0; c <= c1 && !o.hidden[size_t(i)]; ++c)
                for (const qsizetype k : cells[size_t(r * kCells + c)]) {
                    if (seen[size_t(k)] == i || !boxes[size_t(k)].meets(b))
                        continue;
                    seen[size_t(k)] = i;
                    if (covers(shapes[size_t(k)], b)) {
                        o.hidden[size_t(i)] = true;
                        break;
                    }
                    o.list.push_back(k);
                }
        if (o.hidden[size_t(i)]) {
            // Nothing of it is reached by the pointer: it needs no clip.
            o.list.resize(from);
        } else {
            // In page order, so the clips nest the same way each time.
            std::sort(o.list.begin() + qsizetype(from), o.list.end());
            for (size_t j = from; j < o.list.size(); ++j)
                o.clips[size_t(o.list[j])] = true;
        }
        // An area wholly under another takes nothing more from the areas after it.
        if (o.hidden[size_t(i)])
            continue;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cells[size_t(r * kCells + c)].push_back(i);
    }
    o.start.push_back(qsizetype(o.list.size()));
    return o;
}

void appendId(std::string& out, const QByteArray& name, const char* suffix, qsizetype index = -1) {
    out.append(name.constData(), size_t(name.size()));
    out += suffix;
    if (index >= 0)
        appendNumber(out, index + 1);
}

}  // namespace

QByteArray write(const QList<MapArea>& areas, const Options& options) {
    const QByteArray& id = options.name;
    const QSize size = options.pictureSize;
    std::vector<AreaGeometry> shapes;
    std::vector<Box> boxes;
    shapes.reserve(size_t(areas.size()));
    boxes.reserve(size_t(areas.size()));
    // Room around the picture and every shape, for the clips' outer edge.
    Box all{0, 0, size.width(), size.height()};
    for (const MapArea& area : areas) {
        shapes.push_back(drawnShape(area, size));
        boxes.push_back(boxOf(shapes.back()));
        const Box& b = boxes.back();
        all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
               std::max(all.bottom, b.bottom)};
    }
    const Overlaps overlaps = findOverlaps(shapes, boxes, size);

    // About what the areas take, so the text is not copied as it grows.
    qsizetype expected = 2048;
    for (const MapArea& area : areas)
        expected += 420 + 2 * area.alt.size() + (area.href ? area.href->size() : 0) +
                    (area.shape.shape() == AreaFields::Shape::Poly ? 3 * 12 * area.shape.points().size() : 0);
    // Built in a standard string, whose appends cost least.
    std::string out;
    out.reserve(size_t(expected));
    std::string shapeStart;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" id=\"";
    appendId(out, id, "");
    out += "\" viewBox=\"0 0 ";
    appendNumber(out, size.width());
    out += ' ';
    appendNumber(out, size.height());
    out += "\" role=\"group\"";
    if (!options.description.isEmpty()) {
        out += " aria-labelledby=\"";
        appendId(out, id, "-title");
        out += '"';
    }
    if (const QByteArray language = MapNames::languageTag(options.language); !language.isEmpty())
        out += " xml:lang=\"" + language.toStdString() + '"';
    out += ">\n";
    if (!options.description.isEmpty()) {
        out += "<title id=\"";
        appendId(out, id, "-title");
        out += "\">";
        appendXml(out, options.description);
        out += "</title>\n";
    }
    // The outline of the area under the pointer or with focus: a dark line under a
    // light one, as wide on screen at any scale. The rules name the SVG's id, so
    // inline in a page they touch nothing else of it.
    const std::string s = '#' + id.toStdString() + ' ';
    out += "<style type=\"text/css\">";
    out += s + "a{outline:none}";
    out += s + "a:hover .o," + s + "a:focus .o{stroke:#000;stroke-width:4px}";
    out += s + "a:hover .i," + s + "a:focus .i{stroke:#ff0;stroke-width:2px}";
    out += s + ".o," + s + ".i{vector-effect:non-scaling-stroke;stroke-linejoin:round}";
    out += "</style>\n";

    out += "<image xlink:href=\"";
    out += MapNames::pictureAddress(options.pictureName).replace("&", "&amp;").toStdString();
    out += "\" x=\"0\" y=\"0\" width=\"";
    appendNumber(out, size.width());
    out += "\" height=\"";
    appendNumber(out, size.height());
    out += "\" preserveAspectRatio=\"none\" aria-hidden=\"true\"/>\n";

    // What each area takes away from the areas after it that it overlaps: everything
    // around it and its shape, the even-odd rule leaving all but the shape.
    bool defs = false;
    for (qsizetype k = 0; k < areas.size(); ++k) {
        if (!overlaps.clips[size_t(k)])
            continue;
        if (!defs) {
            out += "<defs>\n";
            defs = true;
        }
        out += "<clipPath id=\"";
        appendId(out, id, "-not", k);
        out += "\"><path clip-rule=\"evenodd\" d=\"M";
        appendNumber(out, all.left - 1);
        out += ' ';
        appendNumber(out, all.top - 1);
        out += 'H';
        appendNumber(out, all.right + 1);
        out += 'V';
        appendNumber(out, all.bottom + 1);
        out += 'H';
        appendNumber(out, all.left - 1);
        out += 'Z';
        appendPathData(out, shapes[size_t(k)]);
        out += "\"/></clipPath>\n";
    }
    if (defs)
        out += "</defs>\n";

    for (qsizetype i = 0; i < areas.size(); ++i) {
        const MapArea& area = areas[i];
        shapeStart.clear();
        appendShapeStart(shapeStart, shapes[size_t(i)]);
        if (area.href) {
            out += "<a xlink:href=\"";
            appendXml(out, *area.href);
            out += '"';
            if (!area.target.isEmpty()) {
                out += " target=\"";
                appendXml(out, area.target);
                out += '"';
            }
            if (!area.alt.isEmpty()) {
                out += " aria-label=\"";
                appendXml(out, area.alt);
                out += '"';
            }
            out += '>';
        } else {
            // No link: the shape stays, for the ALT text it shows, but leads nowhere.
            out += "<g>";
        }
        if (!area.alt.isEmpty()) {
            out += "<title>";
            appendXml(out, area.alt);
            out += "</title>";
        }
        if (!overlaps.hidden[size_t(i)]) {
            const qsizetype from = overlaps.start[size_t(i)], to = overlaps.start[size_t(i) + 1];
            for (qsizetype j = from; j < to; ++j) {
                out += "<g clip-path=\"url(#";
                appendId(out, id, "-not", overlaps.list[size_t(j)]);
                out += ")\">";
            }
            out += shapeStart;
            out += "fill-opacity=\"0\"/>";
            for (qsizetype j = from; j < to; ++j)
                out += "</g>";
        }
        if (area.href) {
            // The outlines drawn on hover and focus (the style sheet gives their lines).
            out += shapeStart;
            out += "class=\"o\" fill=\"none\" pointer-events=\"none\"/>";
            out += shapeStart;
            out += "class=\"i\" fill=\"none\" pointer-events=\"none\"/>";
            out += "</a>\n";
        } else {
            out += "</g>\n";
        }
    }
    out += "</svg>\n";
    return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray write(const PageDocument& page, const Options& options) {
    return write(readMapAreas(page), options);
}

}  // namespace MapSvg
