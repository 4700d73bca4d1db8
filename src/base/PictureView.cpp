#include "base/PictureView.h"

#include <cstring>

#include <QtMath>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "base/ZoomSteps.h"

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void PictureView::setPicture(const QImage& picture) {
    if (picture.isNull() || picture.format() == QImage::Format_RGB888)
        picture_ = picture;
    else
        picture_ = picture.convertToFormat(QImage::Format_RGB888);
    if (zoomed_)
        resize(shownSize());
    updateOpaque();
    update();
    emit pictureChanged();
}

void PictureView::setZoom(int percent) {
    percent = ZoomSteps::clamped(percent);
    const bool changed = percent != percent_;
    percent_ = percent;
    zoomed_ = true;
    resize(shownSize());
    updateOpaque();
    update();
    if (changed)
        emit zoomChanged();
}

QPoint PictureView::toPicture(QPointF view) const {
    return ZoomSteps::toPicture(view, percent_);
}

QPoint PictureView::toView(QPoint picture) const {
    return ZoomSteps::toView(picture, percent_);
}

QRect PictureView::shownRect() const {
    QRect shown = rect();
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        shown &= QRect(mapFrom(w, QPoint(0, 0)), w->size());
        if (w->isWindow())
            break;
    }
    return shown;
}

QSize PictureView::shownSize() const {
    return ZoomSteps::viewSize(picture_.size(), percent_);
}

QRect PictureView::pictureRect() const {
    return isEmpty() ? QRect() : QRect(QPoint(0, 0), shownSize());
}

void PictureView::setDecoration(Decoration decoration) {
    decoration_ = std::move(decoration);
    redrawDecoration();
}

void PictureView::redrawDecoration(const QRect& rect) {
    const QRect r = rect & this->rect();
    if (r.isEmpty())
        return;
    update(r);
    if (kept_.isNull())
        return;  // all of it is drawn when next painted
    // Drawn when next painted: changes in a row cost one drawing. Scattered ones are
    // drawn as one rectangle around them, as the region of many would cost more.
    stale_ += r;
    if (stale_.rectCount() > 16)
        stale_ = stale_.boundingRect();
}

void PictureView::redrawDecoration() {
    kept_ = QImage();
    stale_ = QRegion();
    update();
}

void PictureView::resizeEvent(QResizeEvent* event) {
    updateOpaque();
    QWidget::resizeEvent(event);
}

// Where the picture covers the whole control, nothing behind the control needs to
// be drawn before it.
void PictureView::updateOpaque() {
    setAttribute(Qt::WA_OpaquePaintEvent, !isEmpty() && pictureRect().contains(rect()));
}

namespace {

// Moves the pixels of a rectangle of the image to another place in it, overlapping
// or not, as a scroll moves what stays in view.
void movePixels(QImage& image, const QRect& from, QPoint to) {
    const int bytes = from.width() * 4;
    const int dy = to.y() - from.y();
    const auto moveRow = [&](int y) {
        std::memmove(image.scanLine(y + dy) + to.x() * 4, image.constScanLine(y) + from.x() * 4,
                     size_t(bytes));
    };
    if (dy <= 0)
        for (int y = from.top(); y <= from.bottom(); ++y)
            moveRow(y);
    else
        for (int y = from.bottom(); y >= from.top(); --y)
            moveRow(y);
}

}  // namespace

void PictureView::keepCurrent() {
    const QRect wanted = shownRect() & pictureRect();
    const qint64 key = picture_.cacheKey();
    // Kept at the screen's resolution, so that a picture reduced on a high-density
    // screen keeps the detail its pixels give.
    const qreal ratio = devicePixelRatioF();
    const bool samePixels =
        !kept_.isNull() && keptKey_ == key && keptPercent_ == percent_ && kept_.devicePixelRatio() == ratio;
    QRegion missing;
    if (samePixels && wanted == keptRect_) {
        missing = stale_ & keptRect_;
    } else if (wanted.isEmpty()) {
        kept_ = QImage();
        keptRect_ = QRect();
    } else {
        missing = wanted;
        const QRect both = wanted & keptRect_;
        const int whole = int(ratio);
        if (samePixels && wanted.size() == keptRect_.size() && !both.isEmpty() && whole == ratio) {
            // Scrolled: what stays in view is moved over, only what came into view and
            // what changed meanwhile are drawn.
            const QRect from = both.translated(-keptRect_.topLeft());
            movePixels(kept_, QRect(from.topLeft() * whole, from.size() * whole),
                       (both.topLeft() - wanted.topLeft()) * whole);
            missing -= both;
            missing += stale_ & both;
        } else {
            kept_ =
                QImage(qCeil(wanted.width() * ratio), qCeil(wanted.height() * ratio), QImage::Format_RGB32);
            kept_.setDevicePixelRatio(ratio);
        }
        keptRect_ = wanted;
        keptKey_ = key;
        keptPercent_ = percent_;
    }
    stale_ = QRegion();
    for (const QRect& r : missing)
        drawKept(r);
}

void PictureView::drawKept(const QRect& rect) {
    QPainter painter(&kept_);
    painter.translate(-keptRect_.topLeft());
    painter.setClipRect(rect);
    drawPicture(painter, rect);
    if (decoration_)
        decoration_(painter, rect);
}

void PictureView::paintEvent(QPaintEvent* event) {
    keepCurrent();
    QPainter painter(this);
    const QRegion dirty = event->region();
    const qreal ratio = kept_.devicePixelRatio();
    for (const QRect& r : dirty& keptRect_) {
        const QRectF from = QRectF(r.translated(-keptRect_.topLeft()));
        painter.drawImage(QRectF(r), kept_, QRectF(from.topLeft() * ratio, from.size() * ratio));
    }
    const QRegion rest = dirty - keptRect_;
    if (rest.isEmpty())
        return;
    const QRect shown = shownRect();
    for (const QRect& r : rest) {
        painter.save();
        painter.setClipRect(r);
        // The picture beyond what the scroll view shows is drawn only at 100 %, where
        // it costs nothing to scale, so a grab of the whole control shows it; zoomed,
        // only the background is filled in there.
        if (percent_ == 100)
            drawPicture(painter, r);
        else if (const QRect picture = r & pictureRect(); !picture.isEmpty())
            painter.fillRect(picture, palette().window());
        // Beside the picture, the decoration is drawn as it is asked for.
        if (const QRect seen = r & shown; decoration_ && !seen.isEmpty()) {
            painter.setClipRect(seen);
            decoration_(painter, seen);
        }
        painter.restore();
    }
}

void PictureView::drawPicture(QPainter& painter, const QRect& dirty) {
    const QRect onPicture = dirty & pictureRect();
    if (onPicture.isEmpty())
        return;
    if (percent_ == 100)
        painter.drawImage(onPicture.topLeft(), picture_, onPicture);
    else
        drawZoomed(painter, onPicture);
}

// Only the part of the picture the rectangle shows is scaled, on the fly; no scaled
// copy of the picture is kept.
void PictureView::drawZoomed(QPainter& painter, const QRect& dirty) {
    const QRect source = ZoomSteps::pictureRectSeen(dirty, percent_, picture_.size());
    if (source.isEmpty())
        return;
    const qreal scale = percent_ / 100.0;
    const QRectF target(source.x() * scale, source.y() * scale, source.width() * scale,
                        source.height() * scale);
    if (percent_ < ZoomSteps::gridPercent) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, percent_ < 100);
        painter.drawImage(target, picture_, source);
        return;
    }
    // The pixels with a one-pixel grid between them, made in an image of the
    // rectangle: a grid of lines drawn one by one would cost far more than the pixels.
    const QRect area = dirty & target.toAlignedRect();
    QImage shown(area.size(), QImage::Format_RGB32);
    {
        QPainter inShown(&shown);
        inShown.translate(-area.topLeft());
        inShown.drawImage(target, picture_, source);
    }
    addGrid(shown, area.topLeft());
    painter.drawImage(area.topLeft(), shown);
}

// Mixes the first row and column of every picture pixel half and half with grey, seen
// on light and dark pictures alike.
void PictureView::addGrid(QImage& shown, QPoint at) const {
    const auto mix = [](QRgb& p) { p = ((p & 0xfefefe) >> 1) + 0xff404040; };
    const int first = toPicture(at).x();
    const int last = toPicture(QPoint(at.x() + shown.width(), 0)).x();
    QList<int> columns;
    for (int x = first; x <= last; ++x) {
        const int column = toView(QPoint(x, 0)).x() - at.x();
        if (column >= 0 && column < shown.width())
            columns << column;
    }
    for (int row = 0; row < shown.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(row));
        const int y = at.y() + row;
        if (toView(QPoint(0, toPicture(QPoint(0, y)).y())).y() == y) {
            for (int c = 0; c < shown.width(); ++c)
                mix(line[c]);
            continue;
        }
        for (int c : columns)
            mix(line[c]);
    }
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event);
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event);
}
