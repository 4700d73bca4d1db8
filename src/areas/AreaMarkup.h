#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "areas/AreaParser.h"

class HtmlNode;

// AREA elements as HTML reads them, whoever wrote them: attribute names in any
// case and order, values quoted or not, character references decoded, the shape
// words and their synonyms (rect/rectangle, circ/circle, poly/polygon, default;
// rect when absent or unknown), coordinates separated by commas, semicolons and/or
// white space. An area so read is given in the writer's terms: texts as page text,
// coordinates as whole numbers, and the attributes the writer does not know kept as
// extra attributes, in order.

// Why an AREA element gives no area.
enum class AreaProblem { None, Coordinates };

// What an AREA element from elsewhere lost on its way into the page (HtmlAllowList).
struct AreaCleaning {
    bool handlers = false;         // event-handler attributes (on…)
    bool scriptLink = false;       // an HREF a browser would run as script, written empty
    bool otherAttributes = false;  // attributes that do not describe an area
    bool style = false;            // a STYLE attribute
    bool any() const { return handlers || scriptLink || otherAttributes || style; }
};

// The area an AREA element gives; none, with the problem, when its coordinates do
// not make a shape (too few numbers, not numbers, a radius below 1, numbers beyond
// what the writer can write). A DEFAULT area comes back with wholePicture set.
// Given cleaning, the element is one from elsewhere (an imported page, pasted text):
// only attributes on the allow-list are kept, an HREF that would run script becomes
// an empty one, and cleaning says what was taken out. Without it the element is a
// line of the page itself, read as it stands.
std::optional<ParsedArea> areaOfElement(const HtmlNode& area, AreaProblem* problem = nullptr,
                                        AreaCleaning* cleaning = nullptr);

// Reads a line of the page that holds exactly one AREA start tag, in any form HTML
// accepts, and otherwise at most white space and comments. Anything else gives
// nothing, as do lines longer than maxHtmlAreaLine.
std::optional<ParsedArea> parseHtmlAreaLine(const QByteArray& line);
inline constexpr qsizetype maxHtmlAreaLine = 64 * 1024;

// An AREA line of the page in either form: the writer's own (parseAreaLine), else
// any form HTML accepts (parseHtmlAreaLine).
std::optional<ParsedArea> readAreaLine(const QByteArray& line);

// Whether a line the writer wrote for an area that came from elsewhere reads back
// as that area: a line longer than maxHtmlAreaLine does only in the writer's own
// form, which long texts written as references can take past the limit. Such an
// area is left out (and counted where the user is told what was left out).
bool readsBackAsOneLine(const QByteArray& line);

// Text as page text in the writer's form, from UTF-8 with its references already
// decoded: "&" "<" ">" and '"' as references, control characters (line breaks
// among them) and every character outside ASCII as numeric references. Reads back
// as the same text in a browser and through decodeHtmlText, and the writer leaves
// it as it stands.
QByteArray pageTextOfDecoded(QByteArrayView utf8);
