#include "links/AreasOverlay.h"

#include <cmath>

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include "base/PictureView.h"
#include "base/ZoomSteps.h"

namespace {

// The area's outline in picture coordinates; empty for one that cannot be drawn.
QPainterPath outlineOf(const AreaGeometry& shape) {
    QPainterPath path;
    const QList<qint64>& n = shape.numbers();
    switch (shape.shape()) {
        case AreaFields::Shape::Rect:
            path.addRect(QRectF(QPointF(n[0], n[1]), QPointF(n[2], n[3])).normalized());
            break;
        case AreaFields::Shape::Circle:
            path.addEllipse(QPointF(n[0], n[1]), n[2], n[2]);
            break;
        case AreaFields::Shape::Poly:
            if (shape.points().size() >= 2) {
                path.addPolygon(QPolygonF(QPolygon(shape.points())));
                path.closeSubpath();
            }
            break;
    }
    return path;
}

// The shape's extent in picture coordinates.
QRectF extentOf(const AreaGeometry& shape) {
    const QList<qint64>& n = shape.numbers();
    switch (shape.shape()) {
        case AreaFields::Shape::Rect:
            return QRectF(QPointF(n[0], n[1]), QPointF(n[2], n[3])).normalized();
        case AreaFields::Shape::Circle:
            return QRectF(n[0] - n[2], n[1] - n[2], 2.0 * n[2], 2.0 * n[2]);
        case AreaFields::Shape::Poly:
            return QPolygonF(QPolygon(shape.points())).boundingRect();
    }
    return {};
}

// Which way a handle lies from the shape's centre, -1, 0 or 1 along each axis.
QPoint sideOf(const AreaGeometry& shape, int h, QPoint at, QPointF centre) {
    static const int dx[] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static const int dy[] = {-1, -1, -1, 0, 1, 1, 1, 0};
    switch (shape.shape()) {
        case AreaFields::Shape::Rect:
            return {dx[h % 8], dy[h % 8]};
        case AreaFields::Shape::Circle:
            return {1, 0};
        case AreaFields::Shape::Poly:
            break;
    }
    return {at.x() < centre.x()   ? -1
            : at.x() > centre.x() ? 1
                                  : 0,
            at.y() < centre.y()   ? -1
            : at.y() > centre.y() ? 1
                                  : 0};
}

// A handle pushed away from the centre to at least the given distance.
int pushedOut(int at, qreal centre, int side, int distance) {
    if (side == 0)
        return at;
    return qRound(centre + side * std::max<qreal>(distance, std::abs(at - centre)));
}

}  // namespace

QList<QPoint> AreasOverlay::handleSpots(const AreaGeometry& shape, int percent) {
    const QList<QPoint> handles = shape.handles();
    const qreal scale = percent / 100.0;
    const QRectF extent = extentOf(shape);
    const QPointF centre = extent.center() * scale;
    // A shape narrower (lower) on screen than three handles side by side gets its
    // handles pushed out to the sides (above and below), clear of its inside.
    const int side = 2 * handleRadius + 1;
    const bool narrow = extent.width() * scale < 3 * side;
    const bool low = extent.height() * scale < 3 * side;
    QList<QPoint> spots;
    spots.reserve(handles.size());
    for (int h = 0; h < handles.size(); ++h) {
        QPoint at = ZoomSteps::toView(handles[h], percent);
        const QPoint away = sideOf(shape, h, at, centre);
        if (narrow)
            at.rx() = pushedOut(at.x(), centre.x(), away.x(), side);
        if (low)
            at.ry() = pushedOut(at.y(), centre.y(), away.y(), side);
        spots << at;
    }
    return spots;
}

AreasOverlay::AreasOverlay(PictureView* picture) : QWidget(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(picture->rect());
    picture->installEventFilter(this);
    connect(picture, &PictureView::zoomChanged, this, qOverload<>(&QWidget::update));
    // The picture control draws the outlines of the areas not selected into what it
    // keeps of the picture, so a repaint that changes none of them copies them.
    picture->setDecoration([this](QPainter& painter, const QRect& rect) {
        if (!QWidget::isHidden())
            drawRows(painter, onPicture(rect, percent()), percent());
    });
}

AreasOverlay::~AreasOverlay() {
    // While the picture control itself is being destroyed it is no PictureView any
    // more and has no decoration left to drop.
    if (PictureView* v = view())
        v->setDecoration({});
}

PictureView* AreasOverlay::view() const {
    return qobject_cast<PictureView*>(parentWidget());
}

int AreasOverlay::percent() const {
    const PictureView* v = view();
    return v ? v->zoom() : 100;
}

void AreasOverlay::redrawRows(const QRect& view) {
    if (PictureView* v = this->view())
        v->redrawDecoration(view);
}

QRect AreasOverlay::onView(const QRect& picture) const {
    const int p = percent();
    if (p == 100 || picture.isNull())
        return picture;
    const QPoint first = ZoomSteps::toView(picture.topLeft(), p);
    const QPoint last = ZoomSteps::toView(picture.bottomRight() + QPoint(1, 1), p);
    return QRect(first, last).adjusted(-2, -2, 2, 2);
}

AreasOverlay::Row AreasOverlay::rowOf(const std::optional<AreaGeometry>& shape, bool hidden) {
    Row row;
    row.shape = shape;
    row.hidden = hidden;
    if (shape) {
        row.path = outlineOf(*shape);
        // Outlines far off the picture reach beyond the int range; what is painted
        // lies well inside these limits.
        constexpr qreal far = 1 << 28;
        row.bounds = row.path.controlPointRect()
                         .intersected(QRectF(QPointF(-far, -far), QPointF(far, far)))
                         .toAlignedRect()
                         .adjusted(-3, -3, 3, 3);
    }
    return row;
}

void AreasOverlay::setAreas(const QList<std::optional<AreaGeometry>>& shapes, const QList<bool>& hidden) {
    const QRect selectionBefore = selectionBounds();
    if (shapes.size() != rows_.size()) {
        replaceRows(shapes, hidden, selectionBefore);
        return;
    }
    QRegion dirty;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const bool h = hidden.value(i);
        if (rows_[i].shape == shapes[i] && rows_[i].hidden == h)
            continue;
        dirty += onView(rows_[i].bounds);
        rows_[i] = rowOf(shapes[i], h);
        dirty += onView(rows_[i].bounds);
    }
    redrawAndShow(dirty, selectionBefore);
}

// Areas added or removed: the rows alike at both ends of the list stay as they are
// drawn, and only where the rows between them lie is drawn again. A page mostly
// replaced is drawn anew.
void AreasOverlay::replaceRows(const QList<std::optional<AreaGeometry>>& shapes, const QList<bool>& hidden,
                               const QRect& selectionBefore) {
    const auto alike = [&](qsizetype row, qsizetype area) {
        return rows_[row].shape == shapes[area] && rows_[row].hidden == hidden.value(area);
    };
    const qsizetype common = std::min(rows_.size(), shapes.size());
    qsizetype head = 0;
    while (head < common && alike(head, head))
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && alike(rows_.size() - 1 - tail, shapes.size() - 1 - tail))
        ++tail;
    const qsizetype removed = rows_.size() - head - tail;
    const qsizetype added = shapes.size() - head - tail;
    constexpr qsizetype fewRows = 64;
    const bool few = removed + added <= fewRows;

    QRegion dirty;
    // The selected row is left out of the outlines by its place in the list, which
    // may now hold another area.
    const auto addSelected = [&] {
        if (selected_ >= 0 && selected_ < rows_.size())
            dirty += onView(rows_[selected_].bounds);
    };
    if (few) {
        addSelected();
        for (qsizetype i = head; i < head + removed; ++i)
            dirty += onView(rows_[i].bounds);
    }
    QList<Row> next;
    next.reserve(shapes.size());
    next.append(rows_.first(head));
    for (qsizetype i = head; i < head + added; ++i)
        next.append(rowOf(shapes[i], hidden.value(i)));
    next.append(rows_.last(tail));
    rows_ = std::move(next);
    if (selected_ >= rows_.size())
        selected_ = -1;
    if (!few) {
        if (PictureView* v = view())
            v->redrawDecoration();
        update();
        return;
    }
    for (qsizetype i = head; i < head + added; ++i)
        dirty += onView(rows_[i].bounds);
    addSelected();
    redrawAndShow(dirty, selectionBefore);
}

void AreasOverlay::redrawAndShow(QRegion dirty, const QRect& selectionBefore) {
    for (const QRect& r : dirty)
        redrawRows(r);
    dirty += selectionBefore;
    dirty += selectionBounds();
    update(dirty);
}

QRect AreasOverlay::selectionBounds() const {
    if (selected_ < 0 || selected_ >= rows_.size())
        return {};
    const Row& row = preview_ ? *preview_ : rows_[selected_];
    // Handles may be pushed out by a handle's side beyond the shape.
    const int grow = 3 * handleRadius + 4;
    return onView(row.bounds).adjusted(-grow, -grow, grow, grow);
}

void AreasOverlay::setSelected(int row) {
    const int next = row >= 0 && row < rows_.size() ? row : -1;
    if (next == selected_)
        return;
    update(selectionBounds());
    const int before = selected_;
    selected_ = next;
    preview_.reset();
    selectedPoint_ = -1;
    // The selected area is drawn over the others' outlines, and not with them.
    for (int r : {before, next})
        if (r >= 0)
            redrawRows(onView(rows_[r].bounds));
    update(selectionBounds());
}

void AreasOverlay::setHandlesShown(bool shown) {
    if (shown == handlesShown_)
        return;
    handlesShown_ = shown;
    update(selectionBounds());
}

void AreasOverlay::setPreview(const std::optional<AreaGeometry>& shape) {
    update(selectionBounds());
    if (shape && selected_ >= 0)
        preview_ = rowOf(shape, false);
    else
        preview_.reset();
    update(selectionBounds());
}

void AreasOverlay::setSelectedPoint(int point) {
    selectedPoint_ = point;
    update(selectionBounds());
}

bool AreasOverlay::event(QEvent* event) {
    // Shown or hidden, the overlay shows or hides every outline, not only the
    // selected one.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        if (PictureView* v = view())
            v->redrawDecoration();
    return QWidget::event(event);
}

bool AreasOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// The picture pixels a rectangle of the overlay shows, with a pixel to spare.
QRect AreasOverlay::onPicture(const QRect& view, int percent) {
    if (percent == 100)
        return view;
    const qreal scale = percent / 100.0;
    return QRectF(QPointF(view.topLeft()) / scale, QSizeF(view.size()) / scale)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

// The outlines of the areas other than the selected one that touch the picture
// rectangle, in picture coordinates with pens of one screen pixel.
void AreasOverlay::drawRows(QPainter& painter, const QRect& picture, int percent) const {
    if (percent != 100)
        painter.scale(percent / 100.0, percent / 100.0);
    QPen light(Qt::white, 1);
    QPen dark(Qt::black, 1, Qt::CustomDashLine);
    dark.setDashPattern({3, 3});
    QPen red(hiddenColor(), 1, Qt::CustomDashLine);
    red.setDashPattern({3, 3});
    for (QPen* pen : {&light, &dark, &red})
        pen->setCosmetic(percent != 100);
    for (int i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        if (i == selected_ || !row.shape || !row.bounds.intersects(picture))
            continue;
        painter.strokePath(row.path, light);
        painter.strokePath(row.path, row.hidden ? red : dark);
    }
}

void AreasOverlay::paintEvent(QPaintEvent*) {
    const int p = percent();
    if (selected_ < 0 || !rows_[selected_].shape)
        return;
    QPainter painter(this);
    if (p != 100)
        painter.scale(p / 100.0, p / 100.0);
    QPen selectedPen(highlightColor(), 2);
    selectedPen.setCosmetic(p != 100);
    const Row& row = preview_ ? *preview_ : rows_[selected_];
    QColor wash = highlightColor();
    wash.setAlpha(70);
    painter.fillPath(row.path, wash);
    painter.strokePath(row.path, selectedPen);
    if (handlesShown_)
        paintHandles(painter, *row.shape, p);
}

// The handles keep their size on screen at any zoom.
void AreasOverlay::paintHandles(QPainter& painter, const AreaGeometry& shape, int percent) {
    painter.resetTransform();
    const QList<QPoint> handles = handleSpots(shape, percent);
    painter.setPen(QPen(Qt::black, 1));
    const QRect shown = rect().adjusted(-handleRadius, -handleRadius, handleRadius, handleRadius);
    for (int h = 0; h < handles.size(); ++h) {
        if (!shown.contains(handles[h]))
            continue;  // off the view, perhaps at the end of the int range
        painter.setBrush(h == selectedPoint_ ? highlightColor() : QColor(Qt::white));
        painter.drawRect(QRect(handles[h] - QPoint(handleRadius, handleRadius),
                               QSize(2 * handleRadius + 1, 2 * handleRadius + 1)));
    }
}
