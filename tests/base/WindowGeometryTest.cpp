/*
 * Checks the arithmetic that sizes and places the main window, and the choice of a file to open
 * from the command line. The functions take sizes, rectangles and screen lists as values, so no
 * window or real screen is needed. Each geometry test walks a table of cases through one function.
 */
#include <QDir>

#include <gtest/gtest.h>

#include "base/WindowGeometry.h"

namespace {

// Growth is measured from these two sizes: the window's surplus over the first, limited by what
// the view lacks from the second.
const QSize window(546, 606);
const QSize view(489, 265);

}  // namespace

TEST(ViewGrowth, TakesWhatTheWindowGivesUpToWhatTheViewNeeds) {
    // For a 1200x900 window the surplus is 1200 - 546 = 654 by 900 - 606 = 294. A largest view of
    // 912x472 needs only 912 - 489 = 423 by 472 - 265 = 207 more, so the smaller pair wins. Width
    // and height are limited separately, and neither goes below zero.
    const struct {
        QSize window;
        QSize largest;
        QSize expected;
    } cases[] = {
        {window, QSize(1000, 800), QSize(0, 0)},                 // the specified size
        {QSize(1200, 900), QSize(2000, 2000), QSize(654, 294)},  // all the window gives
        {QSize(1200, 900), QSize(912, 472), QSize(423, 207)},    // no more than the view needs
        {QSize(1200, 606), QSize(912, 472), QSize(423, 0)},      // wider only
        {QSize(1200, 900), QSize(300, 200), QSize(0, 0)},        // a small picture: never shrinks
        {QSize(500, 500), QSize(2000, 2000), QSize(0, 0)},       // a window below its size
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewGrowth(c.window, window, view, c.largest), c.expected)
            << c.window.width() << "x" << c.window.height();
}

TEST(PlacedOnScreens, BringsAWindowOffTheScreensBackOntoOne) {
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    const QSize minimum(546, 606);
    // A window is moved just far enough to fit: at x 3500 on a 1280 wide screen it goes to 1280 -
    // 800 = 480, and at y 900 to 1024 - 606 = 418. The minimum size outranks the screen, so it may
    // stick out of a 500x400 one.
    const struct {
        const char* name;
        QRect wanted;
        QList<QRect> screens;
        QRect expected;
    } cases[] = {
        {"on its screen", QRect(178, 9, 546, 606), {left}, QRect(178, 9, 546, 606)},
        {"on the second screen", QRect(1500, 100, 800, 700), {left, right}, QRect(1500, 100, 800, 700)},
        {"on a screen no longer there", QRect(3500, 100, 800, 700), {left}, QRect(480, 100, 800, 700)},
        {"left of every screen", QRect(-2000, -50, 600, 700), {left, right}, QRect(0, 0, 600, 700)},
        {"mostly below the screen", QRect(178, 900, 546, 606), {left}, QRect(178, 418, 546, 606)},
        {"larger than the screen", QRect(178, 9, 1600, 1200), {left}, QRect(0, 0, 1280, 1024)},
        {"screen smaller than the minimum",
         QRect(178, 9, 1600, 1200),
         {QRect(0, 0, 500, 400)},
         QRect(0, 0, 546, 606)},
        {"no screens known", QRect(9000, 9000, 546, 606), {}, QRect(9000, 9000, 546, 606)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placedOnScreens(c.wanted, c.screens, minimum), c.expected) << c.name;
}

TEST(StartGeometry, KeepsTheSpecifiedPlaceUnlessAnotherSizeIsRemembered) {
    const QRect specified(178, 9, 546, 606);
    const QRect shortScreen(0, 0, 1024, 600);
    // Only a remembered size that differs from the specified one, and is not smaller, leads to
    // fitting. On the 600 high screen a height of 650 comes down to the minimum 606 and the top
    // moves to 0.
    const struct {
        const char* name;
        QSize remembered;
        QList<QRect> screens;
        QRect expected;
    } cases[] = {
        {"nothing remembered, short screen", QSize(), {shortScreen}, specified},
        {"the specified size, short screen", QSize(546, 606), {shortScreen}, specified},
        {"smaller than the specified size", QSize(300, 300), {shortScreen}, specified},
        {"another size, short screen", QSize(600, 650), {shortScreen}, QRect(178, 0, 600, 606)},
        {"another size that fits", QSize(800, 700), {QRect(0, 0, 1280, 1024)}, QRect(178, 9, 800, 700)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startGeometry(specified, c.remembered, c.screens), c.expected) << c.name;
}

TEST(FileToOpenAtStart, IsTheOneArgumentAsAnAbsolutePath) {
    EXPECT_EQ(fileToOpenAtStart({}), QString());
    EXPECT_EQ(fileToOpenAtStart({"a.png", "b.png"}), QString());
    EXPECT_EQ(fileToOpenAtStart({""}), QString());
    EXPECT_EQ(fileToOpenAtStart({"/pictures/a b.png"}), QString("/pictures/a b.png"));
    EXPECT_EQ(fileToOpenAtStart({"site.zdlp"}), QDir::current().absoluteFilePath("site.zdlp"));
}
