#pragma once

#include <QString>

class QLabel;
class QWidget;

// Small builders shared by the windows, which place their controls at fixed
// positions as their layouts give them.

// A label at x,y in parent, sized to its text.
QLabel* placedLabel(QWidget* parent, int x, int y, const QString& text);

// Gives a label the tooltip background and text colours of the hint labels.
void useTooltipColours(QLabel* label);
