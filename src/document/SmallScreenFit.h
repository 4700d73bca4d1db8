#pragma once

#include <QByteArray>
#include <QList>

class PageDocument;

// "Fit small screens": a page whose picture shrinks to the width of the screen and
// whose image map follows it. Three additions to the page document, each removable
// again without a trace:
//   - the viewport line, directly above the first "</HEAD>" line, so that phones lay
//     the page out at their own width instead of a desktop width;
//   - the image style, inside the line that closes the image tag (two lines below
//     the image line "<img src=\"" that follows the first "</MAP>" line);
//   - the script block, directly below that closing line.
// Every line searched for by the other writers stays where and as it was: the
// placeholders, "</HEAD>" (the script is in the body, and the viewport line begins
// with "<", which no text of the removal buttons can equal once written as page
// text), "<! area tags >" and the AREA lines (the map is above the image),
// "</MAP>", the image line and the file-name line below it. None of the added lines
// contains one of those markers.

// Adds what is missing of the three and renews a script block written before, so
// that applying it twice gives the bytes of applying it once. Without the "</MAP>"
// and image line pair, or when the closing line is not the template's kind (begins
// with a double quote, ends with ">"), the style and the script are not added.
void addSmallScreenFit(PageDocument& document);

// Removes the three again; a page without them is left unchanged.
void removeSmallScreenFit(PageDocument& document);

// The script block's lines, as addSmallScreenFit writes them: an inline script that
// recomputes every AREA's coordinates from the picture's natural size to its shown
// size on load and on each resize, from the originals it keeps in the area's
// data-coords attribute.
const QList<QByteArray>& smallScreenScript();

// The line that closes the page's image tag: two below the image line that follows
// the first "</MAP>" line (the pair writeImageName fills), when it is the template's
// kind of closing line; -1 otherwise.
qsizetype imageTagEnd(const PageDocument& document);

// The viewport line and the attribute added to the image tag.
inline constexpr char smallScreenViewport[] =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
inline constexpr char smallScreenImageStyle[] = " style=\"max-width:100%;height:auto\"";
