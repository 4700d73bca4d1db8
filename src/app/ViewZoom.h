#pragma once

#include <functional>

#include <QObject>
#include <QPoint>
#include <QPointF>

class QAction;
class QComboBox;
class QLabel;
class TForm1;

// Zooming the main window's picture view, and the line that tells where the pointer
// is on the picture. Ctrl+wheel zooms around the picture point under the pointer;
// Ctrl+= (Ctrl++) and Ctrl+- step through the zoom levels, Ctrl+1, Ctrl+2 and Ctrl+4
// choose 100, 200 and 400 %, Ctrl+0 fits the picture into the view; the "Zoom" box
// shows the zoom and takes one typed in. The window starts at 100 % and nothing
// changes until the user zooms.
class ViewZoom : public QObject {
    Q_OBJECT
public:
    explicit ViewZoom(TForm1& form);

    QComboBox* ZoomBox = nullptr;
    QLabel* PointerLine = nullptr;  // the pointer's place and the outline's size
    QAction* ZoomInAction = nullptr;
    QAction* ZoomOutAction = nullptr;
    QAction* FitAction = nullptr;

    int percent() const;
    // Zooms so that the picture point under the anchor (a point of the scroll view's
    // viewport) stays under it.
    void zoomTo(int percent, QPointF anchor);
    // Zooms around the middle of the view.
    void zoomTo(int percent);
    void fit();
    QPoint scroll() const;
    void setScroll(QPoint scroll);
    // Keeps the zoom and the scroll position of the project in hand in the user's
    // settings (never in the project file), if the window keeps its sizes there.
    void store();
    // Shows a picture pixel in the pointer line.
    void showPointer(QPoint pixel);
    // Shows the pixel now under the pointer, or where pointerElsewhere says.
    void refreshPointer();
    // Called for the pointer line when the mouse is not over the picture (the
    // keyboard cursor shows its place through it).
    std::function<void()> pointerElsewhere;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void addShortcuts();
    void fitContent();
    void boxEdited();
    void projectChanged(const QString& fileName);
    static QString settingsKey(const QString& projectFile);

    TForm1& f;
    QString project_;  // the project file whose view is shown
};
