#include "document/SmallScreenFit.h"

#include "document/PageDocument.h"

namespace {

// The script works on every picture with an image map, whatever the map's name, so
// it needs nothing from the page but the map and the picture. It waits for the
// picture's natural size (window "load"), and reads the original coordinates from
// data-coords once it has kept them there, so any number of resizes scales the same
// numbers. Numbers are read as browsers read COORDS (separated by commas, spaces or
// semicolons) and written as whole pixels. No line of it contains "</" before its
// last, which ends the block.
const QList<QByteArray> kScript = {
    "<script type=\"text/javascript\">/* Fit small screens: areas follow the picture's shown size */",
    "(function () {",
    "  function numbers(text) {",
    "    var parts = text.split(/[\\s,;]+/), out = [];",
    "    for (var i = 0; i < parts.length; i++)",
    "      if (parts[i] !== '') out.push(parseFloat(parts[i]) || 0);",
    "    return out;",
    "  }",
    "  function fit(img) {",
    "    var name = (img.getAttribute('usemap') || '').replace(/^#/, '');",
    "    if (!name || !img.naturalWidth || !img.naturalHeight) return;",
    "    var sx = img.width / img.naturalWidth, sy = img.height / img.naturalHeight;",
    "    var maps = document.getElementsByTagName('map');",
    "    for (var m = 0; m < maps.length; m++) {",
    "      if (maps[m].name !== name) continue;",
    "      var areas = maps[m].getElementsByTagName('area');",
    "      for (var a = 0; a < areas.length; a++) {",
    "        var area = areas[a];",
    "        if (area.getAttribute('data-coords') === null)",
    "          area.setAttribute('data-coords', area.getAttribute('coords') || '');",
    "        var c = numbers(area.getAttribute('data-coords'));",
    "        var circle = /^circ/i.test(area.getAttribute('shape') || '');",
    "        for (var i = 0; i < c.length; i++)",
    "          c[i] = Math.round(c[i] * (circle && i === 2 ? Math.min(sx, sy) : i % 2 ? sy : sx));",
    "        area.setAttribute('coords', c.join(','));",
    "      }",
    "    }",
    "  }",
    "  function fitAll() {",
    "    var images = document.getElementsByTagName('img');",
    "    for (var i = 0; i < images.length; i++) fit(images[i]);",
    "  }",
    "  window.addEventListener('load', fitAll, false);",
    "  window.addEventListener('resize', fitAll, false);",
    "  fitAll();",
    "})();",
    "</script>",
};

constexpr char kHeadEnd[] = "</HEAD>";

// Removes every script block; a first line without its end line is left alone.
void removeScripts(PageDocument& document) {
    for (qsizetype i = document.indexOfEqual(kScript.first()); i >= 0;
         i = document.indexOfEqual(kScript.first(), i + 1)) {
        const qsizetype end = document.indexOfEqual(kScript.last(), i + 1);
        if (end < 0)
            return;
        for (qsizetype k = end; k >= i; --k)
            document.remove(k);
        --i;
    }
}

}  // namespace

// The line that closes the image tag: two below the image line that follows the
// first "</MAP>" line (the pair writeImageName fills), when it is the template's
// kind of closing line. -1 otherwise.
qsizetype imageTagEnd(const PageDocument& document) {
    for (qsizetype i = 0; i + 1 < document.count(); ++i) {
        if (document.line(i) == "</MAP>" && document.line(i + 1).contains("<img src=\"")) {
            const qsizetype end = i + 3;
            if (end < document.count() && document.line(end).startsWith('"') &&
                document.line(end).endsWith('>'))
                return end;
            return -1;
        }
    }
    return -1;
}

const QList<QByteArray>& smallScreenScript() {
    return kScript;
}

void addSmallScreenFit(PageDocument& document) {
    if (imageTagEnd(document) < 0)
        return;
    removeScripts(document);

    const qsizetype head = document.indexOfEqual(kHeadEnd);
    if (head >= 0 && (head == 0 || document.line(head - 1) != smallScreenViewport))
        document.insert(head, smallScreenViewport);

    const qsizetype end = imageTagEnd(document);
    QByteArray closing = document.line(end);
    if (!closing.contains(smallScreenImageStyle)) {
        closing.insert(closing.endsWith("/>") ? closing.size() - 2 : closing.size() - 1,
                       smallScreenImageStyle);
        document.put(end, closing);
    }
    for (qsizetype k = 0; k < kScript.size(); ++k)
        document.insert(end + 1 + k, kScript[k]);
}

void removeSmallScreenFit(PageDocument& document) {
    removeScripts(document);

    const qsizetype end = imageTagEnd(document);
    if (end >= 0) {
        QByteArray closing = document.line(end);
        const qsizetype at = closing.indexOf(smallScreenImageStyle);
        if (at >= 0) {
            closing.remove(at, qsizetype(sizeof smallScreenImageStyle) - 1);
            document.put(end, closing);
        }
    }

    const qsizetype head = document.indexOfEqual(kHeadEnd);
    if (head > 0 && document.line(head - 1) == smallScreenViewport)
        document.remove(head - 1);
}
