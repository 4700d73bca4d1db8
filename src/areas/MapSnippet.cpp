/*
 * Builds the snippet in the order a browser needs it: the MAP with the page's area lines, the IMG
 * that uses it, then the ticked scripts. The area lines are located in the page, their text is
 * taken from a changed copy when tooltips are wanted, and each goes through a conversion to ASCII.
 * One name ties the parts together: it is the map's name and id, the start of the picture's id,
 * and what replaces the placeholder in the scripts. Joining the lines for the clipboard is a
 * separate last step that relies on them being ASCII.
 */
#include "areas/MapSnippet.h"

#include "areas/AreaParser.h"
#include "areas/MapAreas.h"
#include "areas/MapNames.h"
#include "areas/PublishedAreas.h"
#include "document/PageDocument.h"
#include "document/PageText.h"
#include "document/SmallScreenFit.h"

namespace MapSnippet {

namespace {

// "@ID@" stands for the map's name in the scripts. Each script finds its map and its
// picture by their ids and listens on them (and on the window for resizes and
// scrolls), so it changes and outlines nothing of the host page; it defines no
// global name. No line of a script contains "</" before its last, which ends it.
const QList<QByteArray> kFitScript = {
    fitScriptStart,
    "(function () {",
    "  var map = document.getElementById('@ID@'), picture = document.getElementById('@ID@-picture');",
    "  if (!map || !picture) return;",
    "  function numbers(text) {",
    "    var parts = text.split(/[\\s,;]+/), out = [];",
    "    for (var i = 0; i < parts.length; i++)",
    "      if (parts[i] !== '') out.push(parseFloat(parts[i]) || 0);",
    "    return out;",
    "  }",
    "  function fit() {",
    "    if (!picture.naturalWidth || !picture.naturalHeight) return;",
    "    var sx = picture.width / picture.naturalWidth, sy = picture.height / picture.naturalHeight;",
    "    var areas = map.getElementsByTagName('area');",
    "    for (var a = 0; a < areas.length; a++) {",
    "      var area = areas[a];",
    "      if (area.getAttribute('data-coords') === null)",
    "        area.setAttribute('data-coords', area.getAttribute('coords') || '');",
    "      var c = numbers(area.getAttribute('data-coords'));",
    "      var circle = /^circ/i.test(area.getAttribute('shape') || '');",
    "      for (var i = 0; i < c.length; i++)",
    "        c[i] = Math.round(c[i] * (circle && i === 2 ? Math.min(sx, sy) : i % 2 ? sy : sx));",
    "      area.setAttribute('coords', c.join(','));",
    "    }",
    "  }",
    "  if (picture.addEventListener) {",
    "    picture.addEventListener('load', fit, false);",
    "    window.addEventListener('resize', fit, false);",
    "  }",
    "  // The host page's layout may change the picture's width without a resize.",
    "  if (window.ResizeObserver) new ResizeObserver(fit).observe(picture);",
    "  fit();",
    "})();",
    "</script>",
};

// As the published page's outline script (areaHighlightScript), for one map: the
// layer is fixed to the picture's place on the screen and follows scrolling, since
// the host page may place the picture inside positioned or scrolled boxes.
const QList<QByteArray> kOutlineScript =
    QList<QByteArray>{
        outlineScriptStart,
        "(function () {",
        "  var map = document.getElementById('@ID@'), picture = document.getElementById('@ID@-picture');",
        "  if (!map || !picture || !document.createElementNS || !map.addEventListener) return;",
        "  var svgNs = 'http://www.w3.org/2000/svg', layer = null, hovered = null, focused = null;",
        "  var style = document.createElement('style');",
        "  style.appendChild(document.createTextNode('#@ID@ area:focus{outline:none}'));",
        "  (document.head || document.documentElement).appendChild(style);",
        "  function ownArea(node) {",
        "    return !!node && node.nodeType === 1 && node.nodeName.toLowerCase() === 'area' && "
        "map.contains(node);",
        "  }",
    } +
    areaNumbersScript() + QList<QByteArray>{} + areaShapeScript() +
    QList<QByteArray>{
        "  function render() {",
        "    if (layer && layer.parentNode) layer.parentNode.removeChild(layer);",
        "    layer = null;",
        "    var area = hovered || focused, shape = area && shapeOf(area);",
        "    if (!shape || !document.body) return;",
        "    var box = picture.getBoundingClientRect();",
        "    layer = document.createElementNS(svgNs, 'svg');",
        "    layer.setAttribute('width', picture.clientWidth);",
        "    layer.setAttribute('height', picture.clientHeight);",
        "    layer.setAttribute('aria-hidden', 'true');",
        "    layer.setAttribute('style', 'position:fixed;margin:0;padding:0;overflow:visible;' +",
        "      'pointer-events:none;z-index:2147483647');",
        "    layer.style.left = (box.left + picture.clientLeft) + 'px';",
        "    layer.style.top = (box.top + picture.clientTop) + 'px';",
        "    var under = shape.cloneNode(false);",
        "    under.setAttribute('style', 'fill:none;stroke:#000;stroke-width:4;stroke-linejoin:round');",
        "    shape.setAttribute('style', 'fill:none;stroke:#ff0;stroke-width:2;stroke-linejoin:round');",
        "    layer.appendChild(under);",
        "    layer.appendChild(shape);",
        "    document.body.appendChild(layer);",
        "  }",
        "  map.addEventListener('focusin', function (e) {",
        "    if (ownArea(e.target)) { focused = e.target; render(); }",
        "  }, false);",
        "  map.addEventListener('focusout', function (e) {",
        "    if (e.target === focused) { focused = null; render(); }",
        "  }, false);",
        "  map.addEventListener('mouseover', function (e) {",
        "    var area = ownArea(e.target) ? e.target : null;",
        "    if (area !== hovered) { hovered = area; render(); }",
        "  }, false);",
        "  map.addEventListener('mouseout', function (e) {",
        "    if (e.target === hovered && !ownArea(e.relatedTarget)) { hovered = null; render(); }",
        "  }, false);",
        "  function follow() { if (layer) render(); }",
        "  window.addEventListener('resize', follow, false);",
        "  window.addEventListener('scroll', follow, true);",
        "})();",
        "</script>",
    };

// A line of the page in ASCII: characters beyond it (read as pageLineText reads them)
// as numeric references, which the lines hold only inside attribute values.
QByteArray ascii(const QByteArray& line) {
    // A line that is ASCII already is returned unchanged, which also spares it the decoding below.
    bool plain = true;
    for (const char c : line)
        if (quint8(c) >= 0x80) {
            plain = false;
            break;
        }
    if (plain)
        return line;
    // The encoding is chosen for the line as a whole: the bytes C3 A9 in valid UTF-8 and a lone E9
    // in a Windows-1252 line both become "é" and leave as "&#233;".
    const QString text = pageLineText(line);
    QByteArray out;
    out.reserve(line.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // A character beyond U+FFFF takes two UTF-16 units but must give one reference: D83D DE00
        // becomes "&#128512;". The ++i below consumes the second unit, which would otherwise be
        // met again as a lone surrogate and add a "&#65533;".
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            code = QChar::surrogateToUcs4(c, text[++i].unicode());
        else if (QChar::isSurrogate(c))
            code = 0xFFFD;
        out += "&#" + QByteArray::number(quint32(code)) + ';';
    }
    return out;
}

// Appends the script with every "@ID@" replaced. The name lands unescaped in JavaScript strings
// and in a CSS selector, so it must have the plain form MapNames::unique gives.
void appendScript(QList<QByteArray>& lines, const QList<QByteArray>& script, const QByteArray& name) {
    // Each line is taken by value because replace changes it in place and the script lists are
    // shared constants.
    for (QByteArray line : script)
        lines.append(line.replace("@ID@", name));
}

}  // namespace

// Puts options.name into the attributes as it stands, without checking or escaping it. Entries
// that hold no area are passed over, so a page without areas still gives an empty MAP and the
// picture.
QList<QByteArray> write(const PageDocument& page, const Options& options) {
    const QByteArray& name = options.name;
    const QByteArray language = MapNames::languageTag(options.language);
    // Carries its own leading space so it can follow any attribute. Without a valid tag the
    // attribute is left out altogether, since lang="" would declare the language unknown instead
    // of letting the host page's apply.
    const QByteArray lang = language.isEmpty() ? QByteArray() : " lang=\"" + language + '"';

    // The areas' lines as the published page has them: tooltips change lines in
    // place, so the lines read from the page document are found at the same places.
    const QList<AreaEntry> entries = findAreaLines(page);
    // The page is const, so tooltips are applied to a copy. It is filled only when they are ticked
    // and stays empty otherwise.
    PageDocument published;
    if (options.altTooltips) {
        published.setLines(page.lines());
        AreaExtras tooltips;
        tooltips.altTooltips = true;
        applyAreaExtras(published, tooltips);
    }
    // A reference to one of the two documents, not another copy; published is declared outside the
    // if so that it outlives the loop below.
    const PageDocument& source = options.altTooltips ? published : page;

    QList<QByteArray> lines;
    // An upper estimate: both scripts are counted whether ticked or not.
    lines.reserve(entries.size() + 4 + kFitScript.size() + kOutlineScript.size());
    lines.append("<map name=\"" + name + "\" id=\"" + name + '"' + lang + '>');
    for (const AreaEntry& entry : entries)
        if (entry.area)
            lines.append(ascii(source.line(entry.lineIndex)));
    lines.append("</map>");
    // The "#" + name must match the map's name above, and the "-picture" id is what both scripts
    // look up. The description goes through pageText and not through ascii, so the ASCII rule
    // rests on pageText here. The tag stays open for the optional style and lang.
    QByteArray image = "<img src=\"" + MapNames::pictureAddress(options.pictureName) + "\" alt=\"" +
                       pageText(options.description) + "\" usemap=\"#" + name + "\" id=\"" + name +
                       "-picture\"";
    if (options.fitSmallScreens)
        image += smallScreenImageStyle;
    image += lang + '>';
    lines.append(image);
    // Scripts come after the map and the picture because they run as soon as they are parsed and
    // return at once if either id is not found. Fitting computes from the coordinates saved in
    // data-coords: at half size 101 becomes 51, and back at full size it is 101 again, not 102.
    if (options.fitSmallScreens)
        appendScript(lines, kFitScript, name);
    // Added after the fit script, so its resize listener runs second: fit has rewritten the coords
    // by the time follow redraws the outline.
    if (options.showAreas)
        appendScript(lines, kOutlineScript, name);
    return lines;
}

// Latin-1 maps each byte to one character, which is exact for ASCII lines; a UTF-8 "é" in a line
// would come out as two characters. No lines give an empty text.
QString text(const QList<QByteArray>& lines) {
    QByteArray joined;
    for (const QByteArray& line : lines)
        joined += line + '\n';
    return QString::fromLatin1(joined);
}

}  // namespace MapSnippet
