#pragma once

#include <QList>

class QWidget;
class TForm1;

// The main window's Tab order: the controls that take focus by Tab and can be seen
// (shown, enabled and not covered by the start menu, the page-information panel or
// another control), in reading order: the top row and the polygon bar from left to
// right, the tool column from top to bottom, the picture, then the rows below it
// from left to right and top to bottom. The start menu comes first and the
// page-information panel after the picture; their own controls follow the same
// reading order.
namespace TabChain {

// The controls in that order, as they stand now.
QList<QWidget*> controls(TForm1& form);
// The control Tab (next) or Shift+Tab moves to from the one with focus; null when
// there is none to move to. From a control the start menu or the page-information
// panel has just covered, Tab goes into that panel.
QWidget* step(TForm1& form, QWidget* from, bool next);

}  // namespace TabChain
