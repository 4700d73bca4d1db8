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
