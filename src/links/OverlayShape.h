#pragma once

#include <QWidget>

// An outline drawn over the picture: a rectangle or an ellipse (a circle when its
// bounding box is square) with a thin pen and no fill. It lies in the picture area's
// scrolled content, so it moves with the view, and lets mouse input through to the
// picture below.
class OverlayShape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Ellipse };

    explicit OverlayShape(QWidget* parent = nullptr, Kind kind = Kind::Rectangle);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    void setPenColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QColor pen_ = Qt::black;
};
