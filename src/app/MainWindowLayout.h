#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;
class TForm1;

// Lays the main window out for its size. At the specified size (546x606) every
// control keeps its specified place and size. A larger window gives the picture view
// room to the right and down, up to what shows the whole picture beside the scroll
// bars; the controls under the view move down with its bottom edge. The top row, the
// tool column, the start menu and the page-information panel keep their places.
class MainWindowLayout : public QObject {
    Q_OBJECT
public:
    // Takes the controls' places as they are now: the specified layout.
    explicit MainWindowLayout(TForm1& form);

    static QSize specifiedWindowSize() { return QSize(546, 606); }

    // The picture view's frame at its largest useful size for the current picture.
    QSize largestViewSize() const;
    // A control added under the view, which moves down with the view's bottom edge.
    void addBelowView(QWidget* widget);
    // Lays the controls added to the top row side by side, in this order, each as wide
    // as its caption asks, in the room between the browser button and the link
    // window toggle; none reaches down to the polygon bar.
    void placeTopRow(const QList<QWidget*>& widgets);
    // Where the top row's additions may lie.
    static QRect topRowRoom() { return QRect(197, 0, 464 - 2 - 197, 20); }

public slots:
    // Places the controls for the window's current size and picture.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& f;
    QRect frameAt_;  // Panel1
    QSize boxSize_;  // ScrollBox1, inside Panel1
    QList<QPair<QWidget*, QPoint>> below_;
    bool applying_ = false;
    bool again_ = false;
};
