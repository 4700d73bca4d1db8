#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// The pixel rules of copying a rendered web page into the capture bitmap. The window
// code reads the screen; these functions decide which rectangle to read and where the
// pixels land.
namespace PageCapture {

// Every capture gives a bitmap of this size.
inline constexpr QSize kSize{880, 440};

// A fresh capture bitmap: 880x440, white.
QImage blank();

// The screen rectangle of the one-to-one capture: 880x440 from the top-left corner of
// the browser panel.
QRect oneToOneSource(QPoint browserPanelOnScreen);

// The screen rectangle of the stretched capture: the browser control's rectangle on
// the screen without the 18 pixels its scroll bars may take at the right and bottom.
// Empty when the control is too small to leave anything.
QRect stretchSource(const QRect& browserOnScreen);

// The one-to-one capture: the screen pixels copied unscaled to (1, 1) of a blank
// bitmap, so bitmap pixel (x, y) for x, y >= 1 is screen pixel (x - 1, y - 1) of the
// rectangle read; the first row and column stay white, and the last column and row
// of the pixels fall outside and are dropped.
QImage oneToOne(const QImage& screenPixels);

// The stretched capture: the screen pixels squeezed onto 880x440 black-on-white
// (pixels dropped are ANDed into those kept) and placed at (1, 1) of a blank bitmap,
// with the same white first row and column. An empty source leaves the bitmap white.
QImage stretched(const QImage& screenPixels);

}  // namespace PageCapture
