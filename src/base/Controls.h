#pragma once

#include <QString>

class QLabel;
class QObject;
class QWidget;

// Small builders shared by the windows, which place their controls at fixed
// positions as their layouts give them.

// A label at x,y in parent, sized to its text.
QLabel* placedLabel(QWidget* parent, int x, int y, const QString& text);

// Gives a label the tooltip background and text colours of the hint labels.
void useTooltipColours(QLabel* label);

// Deletes a window's children that are not widgets: the helper objects that handle
// its controls' signals and events. A window calls it first in its destructor, so
// that no helper is reached while the window's own members are being torn down.
void deleteHelpers(QObject& window);
