#include <gtest/gtest.h>

#include "base/StartPlatform.h"

TEST(StartPlatform, X11OnAWaylandDesktopWithAnXDisplayUnlessTheUserChose) {
    const struct {
        const char* wayland;
        const char* display;
        const char* chosen;
        const char* platform;
    } cases[] = {
        {"wayland-0", ":0", "", "xcb;wayland"},
        {"wayland-0", ":0", "wayland", ""},
        {"wayland-0", ":0", "xcb", ""},
        {"wayland-0", "", "", ""},
        {"", ":0", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startPlatform(c.wayland, c.display, c.chosen), QByteArray(c.platform))
            << c.wayland << " " << c.display << " " << c.chosen;
}
