#pragma once

#include <array>

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

class QMouseEvent;
class QToolButton;
class OverlayShape;
class PolygonLines;
class TForm1;

// The outline tools of the main window: the rectangle, circle and polygon buttons,
// the press, drag and release on the picture that outline an area (or place the
// emboss rectangle), the polygon bar, and the hand-over of a finished outline to the
// link window.
//
// Positions follow the picture area's view: a view position is a position in the
// visible part of the scroll area, and the picture lies at (13, 13) in the scrolled
// surface. Shapes live in that surface, so they keep their place on the picture when
// the view scrolls; a shape at view position v is placed at v plus the scroll offset.
class OutlineTools : public QObject {
    Q_OBJECT
public:
    explicit OutlineTools(TForm1& form);

    // The picture area's scroll positions.
    int scrollH() const;
    int scrollV() const;
    // A shape's left and top in view positions, and moving it to a view position.
    int viewLeft(const OverlayShape* shape) const;
    int viewTop(const OverlayShape* shape) const;
    void moveToView(OverlayShape* shape, int left, int top) const;

    // Polygon marker n (1 to 10).
    OverlayShape* marker(int n) const;
    // The polygon's points in picture coordinates, in the order laid.
    QPoint polygonPoint(int n) const { return points_.at(n - 1); }
    // A finished polygon: its points go into the link window's points box, and the
    // window opens beside the last point (LastPointX/Y), in link mode's points panel.
    void showFinishedPolygon(const QList<QPoint>& points);
    // The emboss text is being placed: ToolMode 4 or 5 with the emboss layout open
    // and its rectangle on the picture. Once the link window's "Done" closes it, or
    // the panel's "Done" or "Cancel" ends the emboss mode, ToolMode stays 4 or 5
    // until another tool is chosen, but nothing is placed any more.
    bool placingText() const;
    // The lines of the polygon being laid, from its points and ToolMode as they are:
    // shown while points of a polygon not yet finished are laid, gone once it is
    // finished, cancelled, started over or another tool is chosen.
    const PolygonLines* polygonLines() const { return lines_; }
    void updatePolygonLines();

    // The hint for a tool that waits for the placement to end.
    static QString placingTextHint() {
        return QStringLiteral("Finish placing the text with \"Done\" in the link window first");
    }

public slots:
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void Image1MouseDown(int px, int py);
    void Image1MouseMove(int px, int py);
    void Image1MouseUp(int px, int py);
    void Panel1MouseMove();
    void FormMouseMove();
    void butfinClick();
    void butstartClick();
    void butcancelClick();
    void donearea();
    void initpoly();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tool buttons form a group in which at most one is down and all may be up.
    void releaseOthers(QToolButton* clicked);
    void setHintText(const QString& text);
    void hideMarkers();
    void showLinkWindowAt(int left, int top);
    void measureEmbossText();

    TForm1& f;
    std::array<QPoint, 10> points_{};
    PolygonLines* lines_ = nullptr;
    // The polygon's points were handed to the link window; the points laid after
    // that, until the count starts again from 0, draw no lines.
    bool finished_ = false;
};
