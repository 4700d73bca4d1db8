#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointF>

class QKeyEvent;
class CrosshairMark;
class TForm1;

// The picture without a mouse. While the picture has the keyboard focus, a cursor
// marks one of its pixels with a crosshair; the arrow keys move it by one picture
// pixel (ten with Shift) at any zoom, and it acts as a second pointer: what it does
// reaches the picture as the mouse's press, move and release do, so every tool
// treats it as it treats the mouse.
//
// - Rectangle and circle tools (and placing the emboss text): Enter or Space sets
//   the first corner (a press), the arrows draw the outline, Enter or Space again sets
//   the second corner (the release); Escape between the two drops the outline.
// - Polygon tool: each Enter or Space lays a point (a click); Ctrl+Enter is the
//   polygon bar's "Click here when finished laying points".
// - Select tool: Enter or Space selects the area under the cursor (a click), or lets
//   go of the selected one; while an area is selected the arrows move it and the
//   cursor with it.
// - Trace tool: Enter or Space traces around the pixel under the cursor.
//
// When an outline the keyboard made opens the link window, that window comes to the
// front with the keyboard in its URL box; once it is hidden again ("Write HTML",
// "Cancel"), the picture has the keyboard again. The pointer line shows the
// cursor's pixel while the mouse is elsewhere. The mouse's own work is untouched.
class KeyboardCursor : public QObject {
    Q_OBJECT
public:
    explicit KeyboardCursor(TForm1& form);

    // The picture pixel the cursor marks.
    QPoint position() const { return at_; }
    void setPosition(QPoint pixel);
    // Whether the crosshair is shown.
    bool shown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool key(QKeyEvent* event);
    bool wanted(const QKeyEvent* event) const;
    void act();
    void moveBy(int dx, int dy, bool asPointer);
    void send(QEvent::Type type);
    void engage();
    void disengage();
    void placeMark();
    void bringIntoView();
    void cancelOutline();
    void handOver();
    QPointF pixelCentre() const;
    QPoint clamped(QPoint pixel) const;

    TForm1& f;
    CrosshairMark* mark_ = nullptr;
    QPoint at_;
    bool placed_ = false;   // at_ was set for the picture in hand
    bool engaged_ = false;  // the keyboard is in use on the picture
    bool pressed_ = false;  // a first corner is set
    bool sending_ = false;  // a press, move or release of the cursor is on its way
    bool finishByKey_ = false;
    bool returnFocus_ = false;
};
