#pragma once

#include <optional>

#include <QList>
#include <QSize>

#include "links/AreaGeometry.h"

// An area that no click on the picture reaches: every one of its pixels belongs
// to areas before it in the page, which a browser follows instead.
struct HiddenArea {
    int index = 0;
    // The areas a click on its pixels follows instead, in page order.
    QList<int> coveredBy;
};

// The areas (in page order; none where an area has no shape to test) that are
// hidden on a picture of the given size. Only the picture's own pixels count: an
// area with no pixel on the picture is not reported. The work grows with the
// pixels the areas cover, not with the number of pairs of areas.
QList<HiddenArea> findHiddenAreas(const QList<std::optional<AreaGeometry>>& shapes, QSize picture);
