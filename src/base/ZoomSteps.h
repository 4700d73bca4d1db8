#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

// The arithmetic of showing the picture magnified: the zoom levels, their steps,
// and the mapping between a view's pixels and the picture's. A zoom is a whole
// percentage from minPercent to maxPercent; 100 shows one picture pixel per view pixel.
namespace ZoomSteps {

constexpr int minPercent = 10;
constexpr int maxPercent = 1600;
// From this zoom on, a one-pixel grid is drawn between the picture's pixels.
constexpr int gridPercent = 600;

int clamped(int percent);
// The next step above (below) the zoom; the highest (lowest) step stays where it is.
int stepUp(int percent);
int stepDown(int percent);
// The largest zoom, within the limits, that shows the whole picture in the view.
int fitting(QSize picture, QSize view);
// "200%" for 200.
QString text(int percent);
// Reads "200%", "200 %" or "200"; 0 when the text names no zoom. Values beyond the
// limits are brought to the nearest limit.
int parse(const QString& text);

// The picture pixel under a point of the view.
QPoint toPicture(QPointF view, int percent);
// The first view pixel showing a picture pixel: toPicture maps it back.
QPoint toView(QPoint picture, int percent);
// The view's size for the picture: every pixel shown whole.
QSize viewSize(QSize picture, int percent);
// The picture pixels a rectangle of the view shows, any pixel partly seen included,
// kept inside the picture.
QRect pictureRectSeen(const QRect& view, int percent, QSize picture);

// The scroll position after a change of zoom that keeps the picture point under the
// pointer where it is. scroll is the scrolled surface's position at the viewport's
// top-left, pointer the pointer in the viewport, origin the picture's top-left on
// the scrolled surface.
QPoint anchoredScroll(QPoint scroll, QPointF pointer, QPoint origin, int from, int to);

}  // namespace ZoomSteps
