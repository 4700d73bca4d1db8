#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

class FittingLabel;
class QAbstractButton;
class QLabel;
class QObject;
class QRect;
class QWidget;

// Small builders shared by the windows, which place their controls at fixed
// positions as their layouts give them.

// A label at x,y in parent, sized to its text.
QLabel* placedLabel(QWidget* parent, int x, int y, const QString& text);

// A label at x,y in parent that is not seen at start (it or its panel is hidden),
// sized to its text when first shown (see fitToTextOnFirstShow).
QLabel* placedLabelFittedWhenShown(QWidget* parent, int x, int y, const QString& text);

// The same as a label that fits its text into at most room pixels of width (see
// FittingLabel), sized to its text, up to room, when first shown.
FittingLabel* placedFittingLabelWhenShown(QWidget* parent, int x, int y, const QString& text, int room);

// Runs work once, when the widget is first shown (at once when it is shown now).
void onFirstShow(QWidget* widget, std::function<void()> work);

// The part of a button its caption is drawn in, as its style draws it: inside a push
// button's frame, right of a check box's or radio button's indicator.
QRect captionRoom(const QAbstractButton* button);

// Makes a button's caption fit its room: where it is too wide in the button's font,
// the font is made smaller in half-point steps down to FittingLabel's smallest size;
// where even that is too wide, the caption is elided with "…" and the whole caption
// becomes the tooltip of a button that has none. A fitting caption is left alone.
void fitCaption(QAbstractButton* button);

// Sizes a label to its text when it is first shown rather than now. For a label
// hidden at start: measuring its text lays the text out (in a font of its own, that
// loads the font too), which a start that never shows the label need not wait for.
// Until then the label keeps the size it has.
void fitToTextOnFirstShow(QLabel* label);

// A line edit whose own font, when set before the edit is first shown, is taken
// into its text layout only then. font() answers the font set at once; the text is
// laid out in it before the edit is first painted. Loading a font that no other
// control uses costs a start a few milliseconds, which an edit on a hidden panel
// need not cost it.
class LateFontLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
    bool fontPending_ = false;
};

// Gives a label the tooltip background and text colours of the hint labels.
void useTooltipColours(QLabel* label);

// Deletes a window's children that are not widgets: the helper objects that handle
// its controls' signals and events. A window calls it first in its destructor, so
// that no helper is reached while the window's own members are being torn down.
void deleteHelpers(QObject& window);
