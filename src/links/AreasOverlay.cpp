#include "links/AreasOverlay.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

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

}  // namespace

AreasOverlay::AreasOverlay(QWidget* picture) : QWidget(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(picture->rect());
    picture->installEventFilter(this);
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
        rows_.clear();
        rows_.reserve(shapes.size());
        for (qsizetype i = 0; i < shapes.size(); ++i)
            rows_.append(rowOf(shapes[i], hidden.value(i)));
        if (selected_ >= rows_.size())
            selected_ = -1;
        update();
        return;
    }
    QRegion dirty;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const bool h = hidden.value(i);
        if (rows_[i].shape == shapes[i] && rows_[i].hidden == h)
            continue;
        dirty += rows_[i].bounds;
        rows_[i] = rowOf(shapes[i], h);
        dirty += rows_[i].bounds;
    }
    dirty += selectionBefore;
    dirty += selectionBounds();
    update(dirty);
}

QRect AreasOverlay::selectionBounds() const {
    if (selected_ < 0 || selected_ >= rows_.size())
        return {};
    const Row& row = preview_ ? *preview_ : rows_[selected_];
    const int grow = handleRadius + 2;
    return row.bounds.adjusted(-grow, -grow, grow, grow);
}

void AreasOverlay::setSelected(int row) {
    const int next = row >= 0 && row < rows_.size() ? row : -1;
    if (next == selected_)
        return;
    update(selectionBounds());
    selected_ = next;
    preview_.reset();
    selectedPoint_ = -1;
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

bool AreasOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void AreasOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    const QPen light(Qt::white, 1);
    QPen dark(Qt::black, 1, Qt::CustomDashLine);
    dark.setDashPattern({3, 3});
    QPen red(hiddenColor(), 1, Qt::CustomDashLine);
    red.setDashPattern({3, 3});
    for (int i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        if (i == selected_ || !row.shape || !row.bounds.intersects(dirty))
            continue;
        painter.strokePath(row.path, light);
        painter.strokePath(row.path, row.hidden ? red : dark);
    }
    if (selected_ < 0 || !rows_[selected_].shape)
        return;
    const Row& row = preview_ ? *preview_ : rows_[selected_];
    QColor wash = highlightColor();
    wash.setAlpha(70);
    painter.fillPath(row.path, wash);
    painter.strokePath(row.path, QPen(highlightColor(), 2));
    if (!handlesShown_)
        return;
    const QList<QPoint> handles = row.shape->handles();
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
