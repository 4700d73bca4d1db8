#pragma once

#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QWidget>

// The polygon the trace tool found, drawn over the picture white under black, seen
// on light and dark pictures alike. A child of the picture control, so it scrolls
// with the picture; it lets mouse input through.
class TracedOutline : public QWidget {
    Q_OBJECT
public:
    explicit TracedOutline(QWidget* picture);

    // Shows the polygon with these corners in picture coordinates; none hides it.
    void setPolygon(const QList<QPoint>& points);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPolygon polygon_;
};
