/*
 * Turns sideways movement with the left button held into dragged signals, each carrying the step
 * since the last.
 */
#include "links/SplitterBar.h"

#include <QMouseEvent>

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SplitHCursor);
}

void SplitterBar::mousePressEvent(QMouseEvent* event) {
    lastX_ = int(event->globalPosition().x());
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Global positions stay valid while the bar itself moves under the pointer.
    const int x = int(event->globalPosition().x());
    if (x != lastX_) {
        emit dragged(x - lastX_);
        lastX_ = x;
    }
}
