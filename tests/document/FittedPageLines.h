#pragma once

#include <QByteArray>
#include <QList>

// The lines "Fit small screens" adds to a published page, written out as the page
// must hold them, so the tests compare pages with these and not with what the writer
// itself offers: a change to any of them changes every fitted page published, and
// shows in the tests.

inline const QByteArray kFittedPageViewport =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";

// The closing line of the image tag in the template, with the added style.
inline const QByteArray kFittedPageImageEnd = "\" usemap=\"#DOC1\" style=\"max-width:100%;height:auto\">";

// The script block, directly below the image tag's closing line.
inline const QList<QByteArray> kFittedPageScript = {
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
