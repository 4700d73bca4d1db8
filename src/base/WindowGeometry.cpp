/*
 * Computes window sizes and positions from plain rectangles, and turns the command line into a
 * path. A start with a remembered size goes through startGeometry, which hands over to
 * placedOnScreens only when that size exceeds the specified one in some direction.
 */
#include "base/WindowGeometry.h"

#include <algorithm>

#include <QFileInfo>

QSize viewGrowth(const QSize& window, const QSize& specifiedWindow, const QSize& specifiedView,
                 const QSize& largestView) {
    const int width =
        std::min(window.width() - specifiedWindow.width(), largestView.width() - specifiedView.width());
    const int height =
        std::min(window.height() - specifiedWindow.height(), largestView.height() - specifiedView.height());
    return QSize(std::max(width, 0), std::max(height, 0));
}

namespace {

qint64 areaOf(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

}  // namespace

QRect placedOnScreens(const QRect& wanted, const QList<QRect>& screens, const QSize& minimum) {
    if (screens.isEmpty())
        return wanted;
    const QRect* best = &screens.first();
    // Starting below zero lets the first screen win even with no overlap; on a tie the earlier
    // screen stays.
    qint64 bestOverlap = -1;
    for (const QRect& screen : screens) {
        const qint64 overlap = areaOf(screen & wanted);
        if (overlap > bestOverlap) {
            best = &screen;
            bestOverlap = overlap;
        }
    }
    if (best->contains(wanted))
        return wanted;
    const QRect& screen = *best;
    // The minimum is applied last, so it wins over the screen: the result can be larger than a
    // small screen.
    const QSize size(std::max(std::min(wanted.width(), screen.width()), minimum.width()),
                     std::max(std::min(wanted.height(), screen.height()), minimum.height()));
    // QRect's right() is the last pixel inside, hence the + 1: on a screen 0 to 1919, a 400 wide
    // window wanted at 1800 moves to 1520. The outer max keeps the upper bound from falling below
    // the lower, which std::clamp forbids, and puts a too wide window at the left edge.
    const int left =
        std::clamp(wanted.left(), screen.left(), std::max(screen.right() + 1 - size.width(), screen.left()));
    const int top =
        std::clamp(wanted.top(), screen.top(), std::max(screen.bottom() + 1 - size.height(), screen.top()));
    return QRect(QPoint(left, top), size);
}

QRect startGeometry(const QRect& specified, const QSize& remembered, const QList<QRect>& screens) {
    if (!remembered.isValid())
        return specified;
    const QSize size = remembered.expandedTo(specified.size());
    if (size == specified.size())
        return specified;
    return placedOnScreens(QRect(specified.topLeft(), size), screens, specified.size());
}

QString fileToOpenAtStart(const QStringList& arguments) {
    if (arguments.size() != 1 || arguments.first().isEmpty())
        return QString();
    return QFileInfo(arguments.first()).absoluteFilePath();
}
