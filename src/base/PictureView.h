#pragma once

#include <QImage>
#include <QWidget>

// The picture control: shows the working picture unscaled at its top-left corner, so
// a pixel's position in the control is its position in the picture. The control's
// own size is independent of the picture's and sets the scroll range around it.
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

signals:
    // After setPicture: the picture was replaced (by a load, a resize, a capture).
    void pictureChanged();
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};
