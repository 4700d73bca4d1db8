#pragma once

#include <QByteArray>
#include <QList>

#include "document/AccessiblePage.h"

class PageDocument;

// What the published page adds to the page document for its visitors, chosen by
// ticks of the page-information panel. Neither changes the page document itself:
// they are applied to the copy that is written, so a page published without them is
// the page document's bytes.
struct AreaExtras {
    // "Show areas on hover and focus": the area under the pointer, or the one with
    // keyboard focus, is outlined over the picture by a small inline script.
    bool showAreas = false;
    // "Show ALT text as a tooltip": every area with ALT text also gets a TITLE with
    // the same text.
    bool altTooltips = false;
    // "Page for screen readers and validators" (makeAccessible), with the picture's
    // description and the page's language.
    AccessiblePage accessible;
    bool any() const { return showAreas || altTooltips || accessible.on; }
};

// Applies the extras to page (a copy of the page document about to be published).
//  - Tooltips: every readable area line with ALT text and no TITLE of its own is
//    written again by the AREA writer with TITLE="<the ALT text>" after its other
//    attributes, the text escaped as the ALT text is. A line that is not valid UTF-8
//    is read as Windows-1252 (utf8Line), so its accents are kept.
//  - Outlines: the script block (areaHighlightScript) goes directly below the image
//    tag's closing line, below the small-screen script when that follows it, or else
//    directly above the first "</BODY>" line; a page with neither gets none.
//  - Screen readers and validators: the page made UTF-8 (makeUtf8) before the other
//    two, makeAccessible after them.
// Without extras the page is left as it is.
void applyAreaExtras(PageDocument& page, const AreaExtras& extras);

// Two pieces of the outline scripts, shared by the page's and the snippet's: the
// functions numbers(text), which reads COORDS as browsers do, and shapeOf(area),
// which makes an area's shape as an SVG element (svgNs in scope).
const QList<QByteArray>& areaNumbersScript();
const QList<QByteArray>& areaShapeScript();

// The script block's lines. Without JavaScript the page stays the plain image map;
// with it, the script keeps one SVG layer over the picture of the map an area
// belongs to, placed at the picture's shown box and using the area's current COORDS
// in CSS pixels, as the browser's own hit test does, so it follows the small-screen
// fit. Shapes are made with DOM calls from numbers parsed out of COORDS: no text of
// an area is ever run or parsed as markup.
const QList<QByteArray>& areaHighlightScript();
