#pragma once

#include <QWidget>

// A thin vertical divider the user drags sideways; it reports how far, and the
// window it sits in resizes the panel to its left.
class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);

signals:
    void dragged(int dx);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int lastX_ = 0;
};
