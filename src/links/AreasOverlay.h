#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include "links/AreaParser.h"

// The written areas drawn over the picture: a child of the picture control, so it
// scrolls with the picture, lies below the outline shapes and lets mouse input
// through. Each area is a thin outline in black and white dashes, seen on light and
// dark pictures alike; the selected one is drawn thicker in the highlight colour
// over a light wash of it.
class AreasOverlay : public QWidget {
    Q_OBJECT
public:
    explicit AreasOverlay(QWidget* picture);

    static QColor highlightColor() { return QColor(255, 128, 0); }

    void setAreas(const QList<AreaEntry>& entries);
    // The row of the area list to highlight; -1 for none.
    void setSelected(int row);
    int selected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<AreaEntry> entries_;
    int selected_ = -1;
};
