/*
 * Works only on the values passed in and never reads the environment itself, so the caller must
 * collect those values first.
 */
#include "base/StartPlatform.h"

#include <QList>

QByteArray startPlatform(const QByteArray& waylandDisplay, const QByteArray& xDisplay,
                         const QByteArray& chosenPlatform) {
    if (!chosenPlatform.isEmpty() || waylandDisplay.isEmpty() || xDisplay.isEmpty())
        return QByteArray();
    return QByteArrayLiteral("xcb;wayland");
}

bool canOpenWindow(const QByteArray& platforms, const QByteArray& xDisplay, const QByteArray& waylandDisplay,
                   bool defaultWaylandSocket) {
    const bool x11 = !xDisplay.isEmpty();
    const bool wayland = !waylandDisplay.isEmpty() || defaultWaylandSocket;
    // Qt's own choice is X11, or Wayland on a Wayland desktop.
    if (platforms.trimmed().isEmpty())
        return x11 || wayland;
    // One usable entry is enough: "xcb;wayland" with only a Wayland display fails on the first
    // name and passes on the second.
    for (const QByteArray& entry : platforms.split(';')) {
        const QByteArray name = entry.split(':').first().trimmed();
        if (name.isEmpty())
            continue;
        if (name == "xcb") {
            if (x11)
                return true;
        } else if (name.startsWith("wayland")) {
            if (wayland)
                return true;
        } else {
            return true;
        }
    }
    // Also reached when the list holds nothing but separators, such as ";", which the blank test
    // above lets through.
    return false;
}
