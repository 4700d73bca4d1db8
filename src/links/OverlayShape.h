#pragma once

#include <QColor>
#include <QWidget>

// An outline drawn over the picture: a rectangle or an ellipse (a circle when its
// bounding box is square) with a one-pixel pen, hollow or filled. It lies in the
// picture area's scrolled surface, so it moves with the view, and lets mouse input
// through to the picture below.
//
// Its box (left, top, width, height) is kept as set, in the surface's coordinates:
// a drag to the left of or above the start gives a negative width or height, and
// that value is what the outline tools read back and hand on. On screen the box is
// drawn from its two corners whichever way round they lie.
//
// Once it follows a picture control, its box is in the surface's coordinates as
// they are at 100 %: on screen the box is placed and sized at the control's zoom
// around the control's top-left corner (a filled marker keeps its size).
class PictureView;

class OverlayShape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Ellipse };

    explicit OverlayShape(QWidget* parent = nullptr, Kind kind = Kind::Rectangle);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    void setPenColor(const QColor& color);
    // Fills the inside; an invalid colour leaves it transparent.
    void setFill(const QColor& color);

    void setBox(int left, int top, int width, int height);
    void followZoomOf(const PictureView* view);
    void moveBox(int left, int top) { setBox(left, top, width_, height_); }
    void resizeBox(int width, int height) { setBox(left_, top_, width, height); }
    int boxLeft() const { return left_; }
    int boxTop() const { return top_; }
    int boxWidth() const { return width_; }
    int boxHeight() const { return height_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QColor pen_ = Qt::black;
    QColor fill_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    const PictureView* view_ = nullptr;
};
