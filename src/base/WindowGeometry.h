#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The arithmetic of a window that can grow beyond its specified size.

// How much the picture view grows (width and height) in a window of the given size:
// all the window has beyond its specified size, but no more than the view needs to
// reach its largest useful size; never less than nothing.
QSize viewGrowth(const QSize& window, const QSize& specifiedWindow, const QSize& specifiedView,
                 const QSize& largestView);

// Where a window wanted at the given place and size is shown so that it lies on a
// screen (given by their available areas): a window that lies wholly on a screen
// stays where it is; any other is moved onto the screen it overlaps most (else the
// first), and shrunk to fit it but not below the minimum size.
QRect placedOnScreens(const QRect& wanted, const QList<QRect>& screens, const QSize& minimum);

// Where a window whose specified place and size (also its smallest size) are given
// starts with a remembered size: no size, or the specified one, starts it at its
// specified place whatever the screens, as a first start; any other size is brought
// onto a screen as placedOnScreens does.
QRect startGeometry(const QRect& specified, const QSize& remembered, const QList<QRect>& screens);

// The file named on the command line (the arguments without the program's name):
// one argument is a file to open at start, as an absolute path; none or more than
// one names nothing.
QString fileToOpenAtStart(const QStringList& arguments);
