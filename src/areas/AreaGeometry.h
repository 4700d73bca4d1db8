#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "areas/AreaParser.h"

// A horizontal run of pixels of one row, from x0 up to but not including x1.
struct PixelSpan {
    int x0 = 0;
    int x1 = 0;
    friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

// The shape of a readable area in picture coordinates, as a browser reads it to
// decide which area a click follows, and the changes the select tool makes to it.
//
// Pixels: a pixel (x, y) of the picture belongs to the area when its centre
// (x + 1/2, y + 1/2) lies inside the shape or on its outline. A rectangle takes
// its two corners whichever way round they are written; a circle is every point
// within its radius of the centre; a polygon of at least three corners is filled
// by the even-odd rule. Pixel centres never lie on a rectangle's edge or a
// circle's outline, so for them the rule is exact; a centre on a polygon's edge
// belongs to the polygon.
class AreaGeometry {
public:
    using Shape = AreaFields::Shape;

    // The geometry of a read area; none for a polygon whose point list does not
    // read as pairs of whole numbers.
    static std::optional<AreaGeometry> of(const ParsedArea& area);
    static AreaGeometry rect(qint64 x1, qint64 y1, qint64 x2, qint64 y2);
    static AreaGeometry circle(qint64 cx, qint64 cy, qint64 r);
    static AreaGeometry poly(const QList<QPoint>& points);

    Shape shape() const { return shape_; }
    // Rectangle x1,y1,x2,y2 or circle cx,cy,r as written; empty for a polygon.
    const QList<qint64>& numbers() const { return numbers_; }
    const QList<QPoint>& points() const { return points_; }

    // Whether a click on the pixel follows this area.
    bool covers(int x, int y) const;
    // The pixels of row y that belong to the area, left to right, within 0..width-1.
    QList<PixelSpan> spans(int y, int width) const;
    // Appends them to out, for callers that reuse one list.
    void appendSpans(int y, int width, QList<PixelSpan>& out) const;
    // The smallest box holding every pixel of the area (possibly empty, possibly
    // outside the picture), clamped to the int range.
    QRect pixelBounds() const;

    // The area moved by (dx, dy), as far as it goes without leaving the picture;
    // a shape already (partly) outside is not pushed further out.
    AreaGeometry moved(int dx, int dy, QSize picture) const;

    // The handles the select tool offers: a rectangle's corners and edge
    // midpoints (eight, clockwise from the top-left corner), a circle's radius
    // handle on the right of its outline, a polygon's corners.
    QList<QPoint> handles() const;
    // The shape with handle h dragged to the point p, kept inside the picture; a
    // rectangle's sides and a circle's diameter stay at least 2 pixels long.
    AreaGeometry withHandleAt(int h, QPoint p, QSize picture) const;
    // A polygon with a corner inserted after corner i, or corner i removed (only
    // while more than three remain); other shapes come back unchanged.
    AreaGeometry withPointInserted(int i, QPoint p, QSize picture) const;
    AreaGeometry withPointRemoved(int i) const;
    // The polygon edge (from corner i to i + 1) nearest to p within tolerance
    // pixels; -1 when there is none.
    int edgeNear(QPoint p, int tolerance) const;

    // The writer's values for this shape, with the rest (ALT, URL) taken from the
    // area as it stands in its line.
    AreaFields fields(const ParsedArea& area) const;

    friend bool operator==(const AreaGeometry&, const AreaGeometry&) = default;

private:
    Shape shape_ = Shape::Rect;
    QList<qint64> numbers_;
    QList<QPoint> points_;
};

// The area a click on the pixel follows: the first (in page order) whose shape
// covers it; -1 for none. Shapes that are none are passed over.
int firstAreaAt(const QList<std::optional<AreaGeometry>>& shapes, QPoint pixel);

// The pixel rows of one shape, one row after another: what AreaGeometry::spans
// gives, with the shape's figures worked out once, for checks that go over many rows
// of many areas. reset() takes another shape and keeps the memory.
class SpanScanner {
public:
    SpanScanner() = default;
    SpanScanner(const AreaGeometry& shape, int width) { reset(shape, width); }
    void reset(const AreaGeometry& shape, int width);
    // The spans of row y, left to right, within 0..width-1; out is emptied first.
    void row(int y, std::vector<PixelSpan>& out);
    // The last row of the run from row y on (before limit) whose rows all have the
    // spans of row y, which spans is set to; found in steps that double and then
    // halve, so a long run of rows with the same pixels costs a few rows.
    int lastOfRun(int y, int limit, std::vector<PixelSpan>& spans);

private:
    struct Edge {
        qint64 ax, ay, by, dx, dy;  // from (ax, ay) down to row by, dx across
    };
    struct Crossing {  // where an edge crosses a row's centre line, at t
        qint64 left;   // ceil(t)
        qint64 right;  // floor(t)
    };
    void add(std::vector<PixelSpan>& out, qint64 lo, qint64 hi) const;
    // lastOfRun without the spans; for a circle, leaves those of row y in first_.
    int runEnd(int y, int limit);
    // The crossings of row y's centre line, in the order of the edges.
    void cross(int y);

    AreaFields::Shape shape_ = AreaFields::Shape::Rect;
    int width_ = 0;
    qint64 xl_ = 0, xh_ = 0, yl_ = 0, yh_ = 0;  // a rectangle
    qint64 cx_ = 0, cy_ = 0, r_ = 0;            // a circle
    std::vector<Edge> edges_;                   // a polygon
    bool exact_ = true;
    std::vector<Crossing> crossings_;
    std::vector<PixelSpan> first_, other_;  // rows compared for a run
    std::optional<int> otherRow_;           // the row whose spans other_ holds
};

// Reads the text of the list's Coordinates cell for an area of the given shape,
// as the writer writes numbers: whole decimal numbers without leading zeros or
// a plus sign, separated by single commas. A rectangle takes x1,y1,x2,y2, a circle
// cx,cy,r with r at least 1, a polygon three or more x,y pairs; every number in the
// range the writer can write. On failure the reason is put into error.
std::optional<AreaGeometry> parseCoordinates(AreaFields::Shape shape, const QString& text, QString* error);
