/*
 * Converts between zoom percentages, view pixels and picture pixels. The direction of rounding
 * differs on purpose: going to the picture rounds down, going to the view rounds up, so that at
 * 100 percent or more the two agree on where a pixel starts. The mapping functions divide by the
 * percentage as given, so it must not be zero.
 */
#include "base/ZoomSteps.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QRegularExpression>

namespace ZoomSteps {

namespace {

// Must stay sorted for the binary searches below.
constexpr int steps[] = {10, 25, 33, 50, 67, 100, 150, 200, 300, 400, 600, 800, 1200, 1600};

// Rounded up, and kept well inside the int range so that far-off points stay far off.
int ceilDiv(qint64 a, qint64 b) {
    // Division truncates toward zero, so a negative quotient is already rounded up: 7 / 2 needs
    // the step to 4, while -7 / 2 is rightly -3.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) == (b < 0)))
        ++q;
    return int(std::clamp<qint64>(q, -(qint64(1) << 30), qint64(1) << 30));
}

}  // namespace

int clamped(int percent) {
    return std::clamp(percent, minPercent, maxPercent);
}

int stepUp(int percent) {
    // The first step strictly above, so 100 and 110 both go to 150.
    const int* next = std::upper_bound(std::begin(steps), std::end(steps), percent);
    return next == std::end(steps) ? clamped(percent) : *next;
}

int stepDown(int percent) {
    // The first step not below the zoom; the one before it is strictly smaller, so 110 goes to 100
    // and 100 to 67.
    const int* at = std::lower_bound(std::begin(steps), std::end(steps), percent);
    return at == std::begin(steps) ? clamped(percent) : *(at - 1);
}

int fitting(QSize picture, QSize view) {
    if (picture.isEmpty() || view.isEmpty())
        return 100;
    const qint64 byWidth = qint64(view.width()) * 100 / picture.width();
    const qint64 byHeight = qint64(view.height()) * 100 / picture.height();
    return clamped(int(std::min<qint64>(std::min(byWidth, byHeight), maxPercent)));
}

QString text(int percent) {
    return QString::number(percent) + u'%';
}

int parse(const QString& text) {
    // Nine digits at most, so toInt() cannot overflow.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,9})\\s*%?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return 0;
    return clamped(m.captured(1).toInt());
}

QPoint toPicture(QPointF view, int percent) {
    // floor rather than a cast, which would put points just left of or above the picture on pixel
    // 0 instead of -1.
    return QPoint(int(std::floor(view.x() * 100.0 / percent)), int(std::floor(view.y() * 100.0 / percent)));
}

QPoint toView(QPoint picture, int percent) {
    return QPoint(ceilDiv(qint64(picture.x()) * percent, 100), ceilDiv(qint64(picture.y()) * percent, 100));
}

QSize viewSize(QSize picture, int percent) {
    return QSize(int((qint64(picture.width()) * percent + 99) / 100),
                 int((qint64(picture.height()) * percent + 99) / 100));
}

QRect pictureRectSeen(const QRect& view, int percent, QSize picture) {
    const QPoint first = toPicture(view.topLeft(), percent);
    // The far edge is pulled in a hair so that an edge on a pixel boundary does not count the next
    // pixel: at 200 percent, view columns 0 to 3 end at 4, giving picture column 1, not 2.
    const QPoint last =
        toPicture(QPointF(view.right() + 1, view.bottom() + 1) - QPointF(1e-6, 1e-6), percent);
    return QRect(first, last).intersected(QRect(QPoint(0, 0), picture));
}

QPoint anchoredScroll(QPoint scroll, QPointF pointer, QPoint origin, int from, int to) {
    // From 100 to 200 percent with scroll 0, pointer 50 and origin 10, the picture point is 40 and
    // the new scroll 10 + 80 - 50 = 40. The result is not limited to a scroll range.
    const QPointF onSurface = QPointF(scroll) + pointer - QPointF(origin);
    const QPointF picture = onSurface * 100.0 / from;
    const QPointF after = QPointF(origin) + picture * to / 100.0 - pointer;
    return QPoint(int(std::lround(after.x())), int(std::lround(after.y())));
}

}  // namespace ZoomSteps
