/*
 * Checks two decisions about the windowing platform, with the environment passed in as plain
 * strings and a flag: which platform list to ask Qt for, and whether a window can open under a
 * given list. Each test is a table of inputs and expected results, and a failure prints the inputs
 * of its row.
 */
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

// The window opens where the platforms asked for find their display; Qt's own choice
// takes either display.
TEST(StartPlatform, AWindowNeedsTheDisplayOfItsPlatform) {
    // One usable entry in the semicolon-separated list is enough: "xcb;wayland" passes without an
    // X display because wayland-0 is there. Options after a colon do not change the verdict, and
    // ";" alone names no platform, so no window opens.
    const struct {
        const char* platforms;
        const char* x;
        const char* wayland;
        bool waylandSocket;
        bool window;
    } cases[] = {
        {"", ":0", "", false, true},
        {"", "", "wayland-1", false, true},
        {"", "", "", true, true},
        {"", "", "", false, false},
        {"xcb", "", "", false, false},
        {"xcb", ":1", "", false, true},
        {"xcb", "", "wayland-0", true, false},
        {"wayland", "", "wayland-0", false, true},
        {"wayland-egl", "", "", true, true},
        {"wayland", ":0", "", false, false},
        {"xcb;wayland", "", "wayland-0", false, true},
        {"xcb;wayland", "", "", false, false},
        {"xcb:nograb", ":0", "", false, true},
        {"offscreen", "", "", false, true},
        {"minimal", "", "", false, true},
        {"vnc:size=800x600", "", "", false, true},
        {";", "", "", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canOpenWindow(c.platforms, c.x, c.wayland, c.waylandSocket), c.window)
            << "'" << c.platforms << "' " << c.x << " " << c.wayland << " " << c.waylandSocket;
}
