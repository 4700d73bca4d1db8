#pragma once

#include <optional>

#include <QList>
#include <QSize>

#include "links/AreaGeometry.h"

// Areas that no click on the picture reaches: every one of their pixels belongs to
// areas before them in the page, which a browser follows instead. Only the
// picture's own pixels count: an area with no pixel on the picture is not hidden.
// Shapes are given in page order; none where a line has no shape to test.

// The indices of the hidden areas, in page order. One pass over the areas, whose
// work grows with the pixels they cover, 64 pixels to a step, not with the number
// of pairs of areas.
QList<int> findHiddenAreas(const QList<std::optional<AreaGeometry>>& shapes, QSize picture);

// The areas before the area at index whose pixels a click on that area's pixels
// reaches first, in page order; asked for one area at a time (for a tooltip).
QList<int> areasInFront(const QList<std::optional<AreaGeometry>>& shapes, QSize picture, int index);
