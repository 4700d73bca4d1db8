#pragma once

#include <QWidget>

// The keyboard cursor's mark on the picture: a cross of black lines on white ones, so
// it shows on any colour, with a gap where the pixel it marks lies. It lets the
// mouse through to the picture below.
class CrosshairMark : public QWidget {
    Q_OBJECT
public:
    explicit CrosshairMark(QWidget* parent);

    // Centres the mark on a point of the parent, leaving a gap of the given size
    // (the marked pixel's size on screen) in its middle.
    void placeAt(QPointF centre, double gap);

    static constexpr int arm = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double gap_ = 1;
};
