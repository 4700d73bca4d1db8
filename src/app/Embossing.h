#pragma once

#include <functional>

#include <QObject>
#include <QPoint>

class QLineEdit;
class QToolButton;
class OverlayShape;
class TForm1;

// The picture area's view as the emboss code works in it, given by the main window
// from its outline tools: the scroll positions, a shape's left and top in view
// positions, and moving a shape to a view position.
struct EmbossView {
    std::function<QPoint()> scroll;
    std::function<QPoint(const OverlayShape*)> at;
    std::function<void(OverlayShape*, QPoint)> moveTo;
};

// Embossing the copyright line or the e-mail address into the working picture: the
// two "Emboss" buttons of the page-information panel open the link window in its
// emboss layout with the emboss rectangle on the picture, the link window's imprint
// buttons run the passes, and "Undo Emboss" returns to the panel's snapshot. Owned
// by the main window, which connects the imprint buttons; the pixel work is in
// imaging/Emboss.
class Embossing : public QObject {
    Q_OBJECT
public:
    Embossing(TForm1& form, EmbossView view);

    // Text selectors of imprintonit: the copyright box and the e-mail box.
    static constexpr int copyrightText = 7;
    static constexpr int emailText = 8;

    // One pass: the shadow pass (darkening by 38) or, with highlight, the highlight
    // pass (anchored one pixel right and one up, by 12); lighten chooses lightening.
    // The selected box's text is embossed at the emboss rectangle.
    void imprintonit(bool highlight, bool lighten, int textSelector);
    // An imprint button's press: the shadow pass, then the highlight pass. A press
    // while a pass runs is ignored.
    void imprint(int textSelector);
    bool passRunning() const { return passRunning_; }

    // The picture pixel where a pass lays its mask: the emboss rectangle's view
    // position plus the scroll positions, moved one right and one up for the highlight.
    QPoint anchor(bool highlight) const;

    // The screen width the link window is kept within; tests replace it.
    std::function<int()> screenWidth;

public slots:
    void SpeedButton13Click();  // "Emboss" the copyright
    void SpeedButton14Click();  // "Emboss" the e-mail address
    void Button5Click();        // "Undo Emboss"

private:
    void openLayout(int mode);
    // The two "Emboss" buttons: at most one is down, both may be up.
    void releaseOther(QToolButton* clicked);
    QLineEdit* textBox(int textSelector) const;

    TForm1& f;
    EmbossView view_;
    bool passRunning_ = false;
};
