#pragma once

#include <QByteArray>

// The window-system plugin to start on, decided from the environment before the
// application object exists. On a Wayland desktop a native Wayland window can neither
// be placed where the program places its windows nor read the screen for a page
// capture; when the desktop also offers an X display (XWayland) and the user has not
// chosen a platform, the program starts on X11, falling back to Wayland should the X
// display not answer. Empty when Qt's own choice stands.
QByteArray startPlatform(const QByteArray& waylandDisplay, const QByteArray& xDisplay,
                         const QByteArray& chosenPlatform);

// Whether the window can be opened on the platforms named (QT_QPA_PLATFORM's form:
// names separated by ";", each with optional ":options"; empty for Qt's own choice)
// with the displays the environment names. X11 ("xcb") needs an X display, Wayland a
// Wayland display (named, or the default socket present); the other platforms
// (offscreen, eglfs, vnc …) need neither. Asked before the application object is
// made, which would end the program when it finds no display.
bool canOpenWindow(const QByteArray& platforms, const QByteArray& xDisplay, const QByteArray& waylandDisplay,
                   bool defaultWaylandSocket);
