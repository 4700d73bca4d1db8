#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QSize>

#include "areas/AreaGeometry.h"

// Areas that no click on the picture reaches: every one of their pixels belongs to
// areas before them in the page, which a browser follows instead. Only the
// picture's own pixels count: an area with no pixel on the picture is not hidden.
// Shapes are given in page order; none where a line has no shape to test.

// The indices of the hidden areas, in page order. One pass over the areas in page
// order, each claiming the pixels no area before it has: the picture is kept in
// tiles of 64 x 64 pixels, a tile whose pixels are all claimed is passed over, and
// the areas after the one that completes the picture are not looked at. A rectangle
// costs a few word tests per 64 rows it spans, whatever its size, and a circle or
// polygon, over the bands of 64 rows that still have unclaimed pixels, claims each
// run of rows with the same pixels as one box per span; a copy of an earlier area's
// shape owns nothing and is not worked through at all. Nothing grows with the
// number of pairs of areas.
QList<int> findHiddenAreas(const QList<std::optional<AreaGeometry>>& shapes, QSize picture);

// The same check kept up to date as single areas change their shape. For every area
// it counts the pixels it owns (those a click there follows it for); an area is
// hidden when it has pixels on the picture and owns none. A changed shape moves
// ownership only inside the boxes of its old and new pixels, so only that region is
// counted again, over the areas that reach into it, in the same way.
class HiddenAreaCheck {
public:
    // Checks every area anew.
    void reset(const QList<std::optional<AreaGeometry>>& shapes, QSize picture);
    // The area at index takes another shape; the areas and their order stay.
    void reshape(int index, const std::optional<AreaGeometry>& shape);

    const QList<std::optional<AreaGeometry>>& shapes() const { return shapes_; }
    QSize picture() const { return picture_; }
    bool isHidden(int index) const;
    QList<int> hidden() const;

private:
    // Adds (sign 1) or takes away (sign -1) the pixels each area owns within region.
    void countOwned(const QRect& region, int sign);
    QRect boxOf(const std::optional<AreaGeometry>& shape) const;

    QList<std::optional<AreaGeometry>> shapes_;
    QSize picture_;
    std::vector<QRect> boxes_;
    std::vector<qint64> owned_;
    std::vector<char> any_;  // whether the area has pixels on the picture
};

// The areas before the area at index whose pixels a click on that area's pixels
// reaches first, in page order; asked for one area at a time (for a tooltip).
QList<int> areasInFront(const QList<std::optional<AreaGeometry>>& shapes, QSize picture, int index);
