#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include "areas/MapAreas.h"

class PageDocument;

// "Save as SVG": the picture and its areas as one SVG file that scales with whatever
// holds it. The SVG has the picture's size as its viewBox and no size of its own; the
// picture is an <image>, each area a link (<a> with the address and the target of
// its AREA line, its ALT text as <title> and aria-label) holding its rectangle,
// circle or polygon, filled invisibly. Areas stand in page order, so Tab and screen
// readers meet them in that order; where they overlap, the part of a later area
// under an earlier one is clipped away, so the pointer reaches the earlier area there
// as in the image map. Hovering over an area or giving it keyboard focus outlines its
// whole shape, by CSS inside the file. The file holds no script, no event attribute
// and fetches nothing but the picture; every text is escaped for XML, an address
// that would run script is no link, and every id starts with the map's unique name,
// so the SVG can be put inline in any page.
namespace MapSvg {

struct Options {
    // MapNames::unique: the SVG's id and the start of every id in it.
    QByteArray name;
    // The picture's file name, beside the SVG.
    QString pictureName;
    QSize pictureSize;
    // The picture's description: the SVG's <title>, which names it; none when empty.
    QString description;
    // The page language (a BCP 47 tag): xml:lang of the SVG; none when empty or not
    // in the form of such a tag.
    QString language;
};

// The SVG file's bytes (UTF-8, with an XML declaration) for the areas in page order.
QByteArray write(const QList<MapArea>& areas, const Options& options);
// The same for the page document's areas.
QByteArray write(const PageDocument& page, const Options& options);

}  // namespace MapSvg
