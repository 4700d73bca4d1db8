#pragma once

#include <optional>

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

class QPainter;
class PictureView;

#include "areas/AreaGeometry.h"

// The written areas drawn over the picture: a child of the picture control, so it
// scrolls with the picture, lies below the outline shapes and lets mouse input
// through. Each area is a thin outline in black and white dashes, seen on light and
// dark pictures alike; an area no click can reach is dashed in red; the selected one
// is drawn thicker in the highlight colour over a light wash of it, with the handles
// the select tool offers when asked for. The outlines of the areas not selected are
// the picture control's decoration, kept drawn with the picture; this widget paints
// the selected area over them.
class AreasOverlay : public QWidget {
    Q_OBJECT
public:
    explicit AreasOverlay(PictureView* picture);
    ~AreasOverlay() override;

    static QColor highlightColor() { return QColor(255, 128, 0); }
    static QColor hiddenColor() { return QColor(220, 0, 0); }
    // Half the side of a handle's square, in screen pixels, at any zoom.
    static constexpr int handleRadius = 4;
    // How near a press must come to a handle, in screen pixels, to take it.
    static constexpr int handleReach = 6;
    // Where the shape's handles are drawn, in the picture control's pixels at the
    // zoom: on the shape, or pushed outside it where the shape is too small on screen
    // to hold them apart.
    static QList<QPoint> handleSpots(const AreaGeometry& shape, int percent);

    // The areas by row of the list: their shapes (none for a line that cannot be
    // drawn) and which of them no click reaches. Only what changed is drawn again.
    void setAreas(const QList<std::optional<AreaGeometry>>& shapes, const QList<bool>& hidden);
    // The row of the area list to highlight; -1 for none.
    void setSelected(int row);
    int selected() const { return selected_; }
    // The selected area's handles are shown.
    void setHandlesShown(bool shown);
    // The selected area drawn with another shape while a drag is under way; none to
    // draw it as it stands.
    void setPreview(const std::optional<AreaGeometry>& shape);
    // The polygon corner marked as selected; -1 for none.
    void setSelectedPoint(int point);
    bool isHidden(int row) const { return row >= 0 && row < rows_.size() && rows_[row].hidden; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        std::optional<AreaGeometry> shape;
        QPainterPath path;
        QRect bounds;  // what painting the outline touches
        bool hidden = false;
    };
    static Row rowOf(const std::optional<AreaGeometry>& shape, bool hidden);
    void replaceRows(const QList<std::optional<AreaGeometry>>& shapes, const QList<bool>& hidden,
                     const QRect& selectionBefore);
    // Draws the outlines within the region again and shows them with the selection.
    void redrawAndShow(QRegion dirty, const QRect& selectionBefore);
    // What the selected area covers on screen, handles included.
    QRect selectionBounds() const;
    PictureView* view() const;
    int percent() const;
    void paintHandles(QPainter& painter, const AreaGeometry& shape, int percent);
    static QRect onPicture(const QRect& view, int percent);
    void drawRows(QPainter& painter, const QRect& picture, int percent) const;
    // The outlines of the areas not selected changed within the rectangle.
    void redrawRows(const QRect& view);
    // A rectangle of the picture as it lies on this overlay, at the zoom.
    QRect onView(const QRect& picture) const;

    QList<Row> rows_;
    int selected_ = -1;
    bool handlesShown_ = false;
    std::optional<Row> preview_;
    int selectedPoint_ = -1;
};
