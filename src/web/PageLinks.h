#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariant>

struct AreaFields;

// The links of a captured web page, kept as link areas of the new page. The page is
// asked where its links are when it is captured; their rectangles are carried into
// the capture bitmap with the same geometry as the pixels.
namespace PageLinks {

// One link as the page reports it: its address, its text and the rectangles it
// takes, in the browser control's pixels from the top-left of the page's viewport.
struct Link {
    QString url;
    QString text;
    QList<QRectF> rects;
};

// What the page reported: its links and the size of the viewport they were
// measured in (without scroll bars).
struct Report {
    QList<Link> links;
    QSizeF viewport;
};

// One kept rectangle of a link, in the pixels of the capture bitmap or of the small
// page made from it.
struct Area {
    QString url;
    QString text;
    QRect rect;
    friend bool operator==(const Area&, const Area&) = default;
};

// The script that asks the page for its visible links; its value is read by read().
QString script();

// The script's value read back. The page measures in its own (CSS) pixels;
// pageRatio / screenRatio turns them into the control's pixels, where pageRatio is
// the page's device pixel ratio (it includes the page's zoom) and screenRatio the
// control's. Texts have their white space collapsed; links that would run script
// (javascript:, vbscript:, data:) and links without an address are left out.
// Anything unreadable gives no links.
Report read(const QVariant& value, qreal screenRatio);

// The one-to-one capture: a viewport point p lands at p + offset + (1, 1) of the
// bitmap, where offset is the browser control's top-left on the screen minus that
// of the rectangle read.
QList<Area> oneToOne(const Report& report, QPoint offset);

// The stretched capture: source is the size of the part of the control read from its
// top-left; a viewport point p lands at (1, 1) + p * 880x440 / source.
QList<Area> stretched(const Report& report, QSize source);

// The areas of a small page: every rectangle halved, as the picture is.
QList<Area> halved(const QList<Area>& areas);

// The RECT area a kept rectangle becomes, written like any other with "Write HTML".
AreaFields areaFields(const Area& area);

}  // namespace PageLinks
