/*
 * Checks the zoom arithmetic of the picture view: stepping through fixed levels, reading and
 * writing the percentage text, fitting a picture, and converting between view and picture pixels.
 * Zoom is a whole percentage from 10 to 1600 throughout. The last test ties scrolling to the
 * conversion, by computing the picture point under the pointer before and after a zoom change.
 */
#include <gtest/gtest.h>

#include "base/ZoomSteps.h"

using namespace ZoomSteps;

TEST(ZoomSteps, StepThroughTheLevelsAndStopAtTheEnds) {
    const struct {
        int from, up, down;
    } cases[] = {
        {100, 150, 67},  {10, 25, 10}, {1600, 1600, 1200}, {33, 50, 25},
        {120, 150, 100}, {5, 10, 10},  {2000, 1600, 1600},  // off the steps
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stepUp(c.from), c.up) << c.from;
        EXPECT_EQ(stepDown(c.from), c.down) << c.from;
    }
}

TEST(ZoomSteps, ReadsAndWritesTheZoomBoxText) {
    EXPECT_EQ(text(200), "200%");
    // Zero marks text that is not a whole positive percentage, while a readable number outside the
    // range is pulled to its nearer end: 5 becomes 10.
    const struct {
        const char* text;
        int percent;
    } cases[] = {{"200%", 200}, {" 150 % ", 150}, {"75", 75},  {"5%", 10}, {"99999", 1600},
                 {"", 0},       {"abc", 0},       {"-50%", 0}, {"1.5%", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(parse(QString::fromLatin1(c.text)), c.percent) << c.text;
}

TEST(ZoomSteps, FitsThePictureIntoTheView) {
    EXPECT_EQ(fitting(QSize(6000, 4000), QSize(480, 256)), 10);  // no less than 10 %
    // The tighter side decides: 1200 / 6000 is 20 % and 900 / 4000 is 22.5 %, so 20.
    EXPECT_EQ(fitting(QSize(6000, 4000), QSize(1200, 900)), 20);
    EXPECT_EQ(fitting(QSize(440, 220), QSize(880, 440)), 200);
    EXPECT_EQ(fitting(QSize(3, 3), QSize(880, 440)), 1600);
    EXPECT_EQ(fitting(QSize(), QSize(880, 440)), 100);
}

TEST(ZoomSteps, MapsViewAndPicturePixelsBothWays) {
    for (int percent : {10, 33, 67, 100, 150, 400, 1600}) {
        for (QPoint p : {QPoint(0, 0), QPoint(7, 3), QPoint(439, 219), QPoint(-3, -1)}) {
            const QPoint view = toView(p, percent);
            // A pixel's first view pixel maps back to it once a pixel is at least one
            // view pixel wide; at whole multiples so does its last.
            if (percent >= 100)
                EXPECT_EQ(toPicture(view, percent), p) << percent;
            // At 400 % picture pixel 7 starts at view pixel 28, and 28 + 3.99 still maps back to
            // 7.
            if (percent % 100 == 0)
                EXPECT_EQ(toPicture(QPointF(view) + QPointF(percent / 100 - 0.01, 0), percent), p) << percent;
        }
    }
    // Rounds down, not towards zero, so a point just left of the picture does not count as its
    // first column.
    EXPECT_EQ(toPicture(QPointF(-0.5, 0), 400), QPoint(-1, 0));
    // Sizes round up, 145.2 to 146 and 72.6 to 73, so the last partial pixel keeps its room.
    EXPECT_EQ(viewSize(QSize(440, 220), 33), QSize(146, 73));
    EXPECT_EQ(pictureRectSeen(QRect(0, 0, 10, 10), 400, QSize(440, 220)), QRect(0, 0, 3, 3));
    EXPECT_EQ(pictureRectSeen(QRect(0, 0, 100, 100), 10, QSize(440, 220)), QRect(0, 0, 440, 220));
}

TEST(ZoomSteps, AnchoredScrollKeepsThePointUnderThePointer) {
    const QPoint origin(13, 13);
    const struct {
        QPoint scroll;
        QPointF pointer;
        int from, to;
    } cases[] = {{{0, 0}, {113, 63}, 100, 200},
                 {{400, 120}, {20, 200}, 200, 1600},
                 {{800, 300}, {240, 128}, 400, 10},
                 {{0, 0}, {13, 13}, 100, 400}};
    for (const auto& c : cases) {
        // The scroll is in whole view pixels, so the point may shift by one of them, 100 / to
        // picture pixels. The third case needs a negative scroll of about -201, so the result must
        // not be cut off at zero.
        const QPointF before = (QPointF(c.scroll) + c.pointer - QPointF(origin)) * 100.0 / c.from;
        const QPoint scroll = anchoredScroll(c.scroll, c.pointer, origin, c.from, c.to);
        const QPointF after = (QPointF(scroll) + c.pointer - QPointF(origin)) * 100.0 / c.to;
        EXPECT_NEAR(after.x(), before.x(), 100.0 / c.to) << c.from << "->" << c.to;
        EXPECT_NEAR(after.y(), before.y(), 100.0 / c.to) << c.from << "->" << c.to;
    }
}
