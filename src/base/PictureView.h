#pragma once

#include <QImage>
#include <QWidget>

// The picture control: shows the working picture at its top-left corner, unscaled
// until a zoom is set, so a pixel's position in the control is its position in the
// picture. The control's own size is independent of the picture's and sets the
// scroll range around it. Once zoomed, the picture is shown magnified or reduced
// (smoothly below 100 %, as sharp pixels above, with a one-pixel grid from 600 %),
// the control takes the shown picture's size, and toPicture and toView map between
// the control's pixels and the picture's.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    // Replaces the picture; it is kept as a plain 24-bit bitmap.
    void setPicture(const QImage& picture);
    // Changes pixels in place; call update() on the view afterwards.
    QImage& picture() { return picture_; }
    bool isEmpty() const { return picture_.isNull() || picture_.width() == 0 || picture_.height() == 0; }

    // The zoom in percent; 100 until setZoom is called.
    int zoom() const { return percent_; }
    // Shows the picture at this zoom (brought within the limits) from now on; the
    // control takes the size of the shown picture.
    void setZoom(int percent);
    bool zoomed() const { return zoomed_; }
    // The picture pixel under a point of the control, and a picture point's place.
    QPoint toPicture(QPointF view) const;
    QPoint toView(QPoint picture) const;
    // The picture's size as shown.
    QSize shownSize() const;
    // The part of the control its parents (the scroll view) let be seen.
    QRect shownRect() const;

signals:
    // After setPicture: the picture was replaced (by a load, a resize, a capture).
    void pictureChanged();
    // After setZoom changed the zoom.
    void zoomChanged();
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintZoomed(QPainter& painter, const QRect& dirty);
    void addGrid(QImage& shown, QPoint at) const;

    QImage picture_;
    int percent_ = 100;
    bool zoomed_ = false;
};
