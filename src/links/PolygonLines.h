#pragma once

#include <optional>

#include <QList>
#include <QPoint>
#include <QWidget>

class PictureView;

// The polygon being laid with the polygon tool: a thin line joins its points in the
// order they were laid, and a rubber line runs from the last point to the pointer.
// Drawn white under black, seen on light and dark pictures alike, through the middle
// of the points' pixels. A child of the picture control, so it scrolls and zooms with
// the picture and lies below the point markers; it lets mouse input through.
class PolygonLines : public QWidget {
    Q_OBJECT
public:
    explicit PolygonLines(PictureView* picture);

    // The points laid, in picture coordinates; none hides the lines.
    void setPoints(const QList<QPoint>& points);
    // Where the rubber line ends, in picture coordinates; none while the pointer is
    // off the picture.
    void setPointer(const std::optional<QPoint>& pixel);
    const QList<QPoint>& points() const { return points_; }
    const std::optional<QPoint>& pointer() const { return pointer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int percent() const;
    // What drawing the line between two pixels touches on this widget.
    QRect segmentRect(QPoint from, QPoint to) const;
    QRect rubberRect() const;

    QList<QPoint> points_;
    std::optional<QPoint> pointer_;
};
