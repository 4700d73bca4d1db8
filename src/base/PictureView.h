#pragma once

#include <functional>

#include <QImage>
#include <QRegion>
#include <QWidget>

// The picture control: shows the working picture at its top-left corner, unscaled
// until a zoom is set, so a pixel's position in the control is its position in the
// picture. The control's own size is independent of the picture's and sets the
// scroll range around it. Once zoomed, the picture is shown magnified or reduced
// (smoothly below 100 %, as sharp pixels above, with a one-pixel grid from 600 %),
// the control takes the shown picture's size, and toPicture and toView map between
// the control's pixels and the picture's.
//
// What the scroll view shows of the picture is kept drawn, at the zoom, together with
// a decoration drawn over it (the areas' outlines), so that a repaint over which
// neither changed (a rubber band or a dragged area passing, a window uncovering the
// view) costs one copy of pixels. The kept pixels follow the picture, the zoom and the
// scroll position by themselves; the decoration's owner says which part of it changed.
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

    // Draws over the picture, in the control's pixels, what lies within the rectangle
    // (the painter is clipped to it); drawn outside the picture too, up to the
    // control's edges.
    using Decoration = std::function<void(QPainter& painter, const QRect& rect)>;
    // Replaces the decoration (none to draw none) and shows it.
    void setDecoration(Decoration decoration);
    // The decoration within the rectangle of the control changed: it is drawn again
    // there and shown.
    void redrawDecoration(const QRect& rect);
    // All of the decoration changed.
    void redrawDecoration();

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
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The picture's place in the control, as shown.
    QRect pictureRect() const;
    // Brings the kept pixels to the picture, zoom and scroll position of now.
    void keepCurrent();
    // Draws the picture and the decoration into the kept pixels within the rectangle.
    void drawKept(const QRect& rect);
    void drawPicture(QPainter& painter, const QRect& dirty);
    void drawZoomed(QPainter& painter, const QRect& dirty);
    void addGrid(QImage& shown, QPoint at) const;
    void updateOpaque();

    QImage picture_;
    int percent_ = 100;
    bool zoomed_ = false;
    Decoration decoration_;
    // What the view shows over keptRect_ (the shown part of the picture, in the
    // control's pixels) as drawn for the picture with keptKey_ at keptPercent_.
    QImage kept_;
    QRect keptRect_;
    qint64 keptKey_ = 0;
    int keptPercent_ = 100;
    // Parts of the kept pixels whose decoration changed since they were drawn.
    QRegion stale_;
};
