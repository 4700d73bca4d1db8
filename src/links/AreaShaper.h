#pragma once

#include <optional>

#include <QObject>
#include <QPoint>
#include <QPointF>

#include "areas/AreaGeometry.h"

class QAction;
class QKeyEvent;
class QMouseEvent;
class QToolButton;
class AreaEditor;
class TForm1;

// The select tool: a fourth button of the tool column ("Select and shape areas",
// V; Escape returns to it while no outline is being drawn). While it is chosen, a
// click on the picture selects the area a browser would follow there; dragging the
// area moves it, dragging a handle resizes or reshapes it, a double-click on a
// polygon's edge adds a corner; in the picture, Tab and Shift+Tab step through the
// areas and then on to the window's other controls, the arrow keys move the selected area by 1 pixel (10 with
// Shift) and Delete removes the selected polygon corner. Each gesture is one step of the undo history, made
// through the area editor. No outline is started while the tool is chosen.
class AreaShaper : public QObject {
    Q_OBJECT
public:
    AreaShaper(TForm1& form, AreaEditor& editor);

    static QString caption() { return QStringLiteral("Select and shape areas"); }

    QToolButton* SelectButton = nullptr;
    QAction* SelectAction = nullptr;  // V
    QAction* EscapeAction = nullptr;  // Escape

    bool isActive() const;
    // The handle a press at this point of the picture control (not of the picture:
    // handles keep their size on screen) would take on the selected area; -1 for none.
    int handleAt(QPointF view) const;
    int selectedPoint() const { return selectedPoint_; }

public slots:
    void choose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(QPoint p);
    void drag(QPoint p);
    void release(QPoint p);
    void doubleClick(QPoint p);
    bool key(QKeyEvent* event);
    void hover(QPoint p);
    void escape();
    void toolChanged();
    void setSelectedPoint(int point);

    enum class Gesture { None, Move, Handle };

    TForm1& f;
    AreaEditor& editor_;
    Gesture gesture_ = Gesture::None;
    int row_ = -1;
    int handle_ = -1;
    QPoint start_;
    QPointF view_;  // the pointer on the picture control at the event in hand
    std::optional<AreaGeometry> before_;
    std::optional<AreaGeometry> now_;
    int selectedPoint_ = -1;
    bool enteredByTab_ = false;
};
