#include "base/StartPlatform.h"

QByteArray startPlatform(const QByteArray& waylandDisplay, const QByteArray& xDisplay,
                         const QByteArray& chosenPlatform) {
    if (!chosenPlatform.isEmpty() || waylandDisplay.isEmpty() || xDisplay.isEmpty())
        return QByteArray();
    return QByteArrayLiteral("xcb;wayland");
}
