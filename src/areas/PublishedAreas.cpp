#include "areas/PublishedAreas.h"

#include "areas/AreaMarkup.h"
#include "areas/AreaParser.h"
#include "document/PageDocument.h"
#include "document/PageText.h"
#include "document/SmallScreenFit.h"

// The outline scripts' reading of an area: numbers(text) reads COORDS as browsers
// do, shapeOf(area) makes the area's shape as an SVG element (svgNs in scope), or
// null for DEFAULT and too few numbers.
const QList<QByteArray>& areaNumbersScript() {
    static const QList<QByteArray> lines = {
        "  function numbers(text) {",
        "    var parts = (text || '').split(/[\\s,;]+/), out = [];",
        "    for (var i = 0; i < parts.length; i++)",
        "      if (parts[i] !== '') out.push(parseFloat(parts[i]) || 0);",
        "    return out;",
        "  }",
    };
    return lines;
}

const QList<QByteArray>& areaShapeScript() {
    static const QList<QByteArray> lines = {
        "  function shapeOf(area) {",
        "    var c = numbers(area.getAttribute('coords')), kind = (area.getAttribute('shape') || "
        "'').toLowerCase();",
        "    var shape;",
        "    if (kind === 'circ' || kind === 'circle') {",
        "      if (c.length < 3 || !(c[2] > 0)) return null;",
        "      shape = document.createElementNS(svgNs, 'circle');",
        "      shape.setAttribute('cx', c[0]);",
        "      shape.setAttribute('cy', c[1]);",
        "      shape.setAttribute('r', c[2]);",
        "    } else if (kind === 'poly' || kind === 'polygon') {",
        "      if (c.length < 6) return null;",
        "      var points = [];",
        "      for (var i = 0; i + 1 < c.length; i += 2) points.push(c[i] + ',' + c[i + 1]);",
        "      shape = document.createElementNS(svgNs, 'polygon');",
        "      shape.setAttribute('points', points.join(' '));",
        "    } else if (kind === 'default' || c.length < 4) {",
        "      return null;",
        "    } else {",
        "      shape = document.createElementNS(svgNs, 'rect');",
        "      shape.setAttribute('x', Math.min(c[0], c[2]));",
        "      shape.setAttribute('y', Math.min(c[1], c[3]));",
        "      shape.setAttribute('width', Math.abs(c[2] - c[0]));",
        "      shape.setAttribute('height', Math.abs(c[3] - c[1]));",
        "    }",
        "    return shape;",
        "  }",
    };
    return lines;
}

namespace {

// The script keeps which area the pointer is over and which has keyboard focus, and
// shows the outline of the first of them (the pointer's) in one SVG layer laid over
// that area's picture; the layer takes no pointer events, so clicks and hovering go
// to the picture's areas as before. The browser's own focus ring on areas is turned
// off by a style rule the script adds, as the layer shows the focused area instead;
// without the script the page keeps the browser's ring. Shapes follow the rules
// browsers use for COORDS: numbers separated by commas, spaces or semicolons, an
// unknown shape word read as a rectangle. No line of it contains "</" before its
// last, which ends the block.
const QList<QByteArray> kScript =
    QList<QByteArray>{
        "<script type=\"text/javascript\">/* Show areas on hover and focus: outlines the area under the "
        "pointer "
        "or with keyboard focus */",
        "(function () {",
        "  if (!document.createElementNS || !document.addEventListener) return;",
        "  var svgNs = 'http://www.w3.org/2000/svg', layer = null, hovered = null, focused = null;",
        "  var style = document.createElement('style');",
        "  style.appendChild(document.createTextNode('area:focus{outline:none}'));",
        "  (document.head || document.documentElement).appendChild(style);",
        "  function isArea(node) {",
        "    return !!node && node.nodeType === 1 && node.nodeName.toLowerCase() === 'area';",
        "  }",
    } +
    areaNumbersScript() +
    QList<QByteArray>{
        "  function pictureOf(area) {",
        "    var map = area.parentNode;",
        "    while (map && map.nodeName.toLowerCase() !== 'map') map = map.parentNode;",
        "    if (!map) return null;",
        "    var images = document.getElementsByTagName('img');",
        "    for (var i = 0; i < images.length; i++) {",
        "      var name = (images[i].getAttribute('usemap') || '').replace(/^#/, '');",
        "      if (name !== '' && (name === map.getAttribute('name') || name === map.id)) return images[i];",
        "    }",
        "    return null;",
        "  }",
    } +
    areaShapeScript() +
    QList<QByteArray>{
        "  function render() {",
        "    if (layer && layer.parentNode) layer.parentNode.removeChild(layer);",
        "    layer = null;",
        "    var area = hovered || focused, picture = area && pictureOf(area), shape = picture && "
        "shapeOf(area);",
        "    if (!shape || !document.body) return;",
        "    var box = picture.getBoundingClientRect();",
        "    layer = document.createElementNS(svgNs, 'svg');",
        "    layer.setAttribute('width', picture.clientWidth);",
        "    layer.setAttribute('height', picture.clientHeight);",
        "    layer.setAttribute('aria-hidden', 'true');",
        "    layer.setAttribute('style', 'position:absolute;margin:0;padding:0;overflow:visible;' +",
        "      'pointer-events:none;z-index:2147483647');",
        "    layer.style.left = (box.left + picture.clientLeft + window.pageXOffset) + 'px';",
        "    layer.style.top = (box.top + picture.clientTop + window.pageYOffset) + 'px';",
        "    var under = shape.cloneNode(false);",
        "    under.setAttribute('style', 'fill:none;stroke:#000;stroke-width:4;stroke-linejoin:round');",
        "    shape.setAttribute('style', 'fill:none;stroke:#ff0;stroke-width:2;stroke-linejoin:round');",
        "    layer.appendChild(under);",
        "    layer.appendChild(shape);",
        "    document.body.appendChild(layer);",
        "  }",
        "  document.addEventListener('focusin', function (e) {",
        "    if (isArea(e.target)) { focused = e.target; render(); }",
        "  }, false);",
        "  document.addEventListener('focusout', function (e) {",
        "    if (e.target === focused) { focused = null; render(); }",
        "  }, false);",
        "  document.addEventListener('mouseover', function (e) {",
        "    var area = isArea(e.target) ? e.target : null;",
        "    if (area !== hovered) { hovered = area; render(); }",
        "  }, false);",
        "  document.addEventListener('mouseout', function (e) {",
        "    if (e.target === hovered && !isArea(e.relatedTarget)) { hovered = null; render(); }",
        "  }, false);",
        "  window.addEventListener('resize', render, false);",
        "  window.addEventListener('load', render, false);",
        "})();",
        "</script>",
    };

// Where the script block goes: below the image tag's closing line (two below the
// image line that follows the first "</MAP>" line) and the small-screen script when
// that follows; else above the first "</BODY>" line; -1 when the page has neither.
qsizetype scriptPlace(const PageDocument& page) {
    if (const qsizetype end = imageTagEnd(page); end >= 0) {
        const qsizetype at = end + 1;
        const QList<QByteArray>& fit = smallScreenScript();
        qsizetype k = 0;
        while (k < fit.size() && at + k < page.count() && page.line(at + k) == fit[k])
            ++k;
        return k == fit.size() ? at + k : at;
    }
    for (qsizetype i = 0; i < page.count(); ++i)
        if (page.line(i).trimmed().toLower().startsWith("</body"))
            return i;
    return -1;
}

bool hasTitle(const ParsedArea& area) {
    const QByteArray extra = area.extra.toLower();
    for (qsizetype at = extra.indexOf("title"); at >= 0; at = extra.indexOf("title", at + 1)) {
        const bool startsName = at == 0 || extra[at - 1] == ' ' || extra[at - 1] == '\t';
        qsizetype end = at + 5;
        while (end < extra.size() && (extra[end] == ' ' || extra[end] == '\t'))
            ++end;
        if (startsName && (end == extra.size() || extra[end] == '=' || extra[end] == ' '))
            return true;
    }
    return false;
}

// The ALT text of a line as the AREA writer writes it for the program's own areas
// (no attributes after TARGET, so no TITLE either), as it stands in the line; none for
// any other line. Such a line takes the TITLE directly before its closing " >",
// where writing it again with the TITLE as extra attribute would put it, without
// reading the line as HTML.
std::optional<QByteArrayView> writersAlt(const QByteArray& line) {
    static constexpr QByteArrayView start = "<AREA SHAPE=\"";
    static constexpr QByteArrayView end = " TARGET=\"_self\" >";
    static constexpr QByteArrayView alt = " ALT=\"";
    if (!line.startsWith(start) || !line.endsWith(end))
        return std::nullopt;
    // A line written by hand in the same shape may hold a TITLE of its own.
    const qsizetype shapeEnd = line.indexOf('"', start.size());
    if (shapeEnd < 0 || QByteArrayView(line).sliced(shapeEnd + 1).startsWith(alt) == false)
        return std::nullopt;
    const qsizetype from = shapeEnd + 1 + alt.size();
    const qsizetype to = line.indexOf('"', from);
    if (to < 0 || to + 1 > line.size() - end.size())
        return std::nullopt;
    // A line written by hand in the same shape may hold a TITLE of its own after ALT.
    const char* c = line.constData();
    for (qsizetype i = to; i + 5 <= line.size(); ++i)
        if ((c[i] | 0x20) == 't' && (c[i + 1] | 0x20) == 'i' && (c[i + 2] | 0x20) == 't' &&
            (c[i + 3] | 0x20) == 'l' && (c[i + 4] | 0x20) == 'e')
            return std::nullopt;
    return QByteArrayView(line).sliced(from, to - from);
}

void addTooltips(PageDocument& page) {
    // Lines in the writer's own form need no reading: a placeholder marks them, and
    // their ALT text is kept with the line it was read from. The reader is asked once
    // more than there are entries where a line that is no area ends a map's lines, so
    // each entry finds its answer by its line (which shares the document's bytes).
    // Their TITLE takes the ALT text's own bytes, so it is in the line's encoding
    // whichever that is.
    // Any other line is written anew from what it reads as. The readers take UTF-8
    // (the local 8-bit encoding here), so a line that is not valid UTF-8 is read as
    // Windows-1252, as a page document made on Windows holds its accents; read as
    // UTF-8 its accents would be lost. Written anew, its texts are page text, ASCII,
    // and mean the same letters in either encoding.
    struct Answer {
        const char* line;
        std::optional<QByteArrayView> alt;
    };
    QList<Answer> answers;
    answers.reserve(page.count());
    const auto read = [&answers](const QByteArray& line) -> std::optional<ParsedArea> {
        answers.append({line.constData(), writersAlt(line)});
        return answers.last().alt ? std::optional<ParsedArea>(ParsedArea()) : readAreaLine(utf8Line(line));
    };
    const QList<AreaEntry> entries = findAreaLines(page, read);
    qsizetype next = 0;
    // The lines are changed in a copy put in place at once: the page's index of
    // lines is then made once, not kept for every line.
    QList<QByteArray> lines = page.lines();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const AreaEntry& entry = entries[i];
        while (next < answers.size() && answers[next].line != entry.line.constData())
            ++next;
        const std::optional<QByteArrayView> alt =
            next < answers.size() ? answers[next++].alt : writersAlt(entry.line);
        if (alt) {
            if (alt->isEmpty())
                continue;
            QByteArray line;
            line.reserve(entry.line.size() + alt->size() + 10);
            line.append(QByteArrayView(entry.line).chopped(2))
                .append(" TITLE=\"")
                .append(*alt)
                .append("\" >");
            lines[entry.lineIndex] = std::move(line);
            continue;
        }
        // A DEFAULT area has no coordinates the writer could write: it stays as it is.
        if (!entry.area || entry.area->wholePicture || entry.area->alt.isEmpty() || hasTitle(*entry.area))
            continue;
        AreaFields fields = areaFieldsOf(*entry.area);
        fields.extra += " TITLE=\"" + pageTextFromLocal8Bit(entry.area->alt) + '"';
        lines[entry.lineIndex] = areaLine(fields);
    }
    page.setLines(lines);
}

}  // namespace

const QList<QByteArray>& areaHighlightScript() {
    return kScript;
}

void applyAreaExtras(PageDocument& page, const AreaExtras& extras) {
    // The accessible page is UTF-8 throughout: made so first, the tooltips read the
    // ALT text of areas written in Windows-1252 as the letters they are.
    if (extras.accessible.on)
        makeUtf8(page);
    if (extras.altTooltips)
        addTooltips(page);
    if (extras.showAreas) {
        const qsizetype at = scriptPlace(page);
        for (qsizetype k = 0; at >= 0 && k < kScript.size(); ++k)
            page.insert(at + k, kScript[k]);
    }
    makeAccessible(page, extras.accessible);
}
