#pragma once

#include <QByteArrayView>
#include <QStringView>

// What of HTML written elsewhere (an imported page, pasted AREA tags) may reach the
// page the program publishes. Such HTML is data: attributes pass a fixed allow-list
// of those that describe an area, so no event handler, style or anything else that
// could run, cover the page or fetch comes along, and an address that a browser
// would run as script is never linked to.
class HtmlAllowList {
public:
    enum class Attribute {
        Kept,     // describes the area: class, dir, hreflang, id, lang, rel, title, type
        Handler,  // an event handler (onclick, onmouseover, any on…)
        Style,    // "style": a box and fetches of its own
        Dropped   // anything else
    };

    // The verdict on an attribute of an AREA element, by its name (any case). SHAPE,
    // COORDS, HREF, ALT, TARGET and NOHREF are the reader's own business and are
    // not judged here.
    static Attribute areaAttribute(QByteArrayView name);

    // Whether a browser that follows the address runs script or shows a document
    // made of the address itself: the schemes javascript:, vbscript: and data:, in
    // any case, read as a browser reads an address (leading spaces and control
    // characters skipped, tabs and line breaks anywhere ignored).
    static bool isScriptAddress(QStringView address);
    static bool isScriptAddress(QByteArrayView utf8);
};
