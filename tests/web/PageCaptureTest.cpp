/*
 * Checks how a screen picture becomes the 880x440 capture bitmap, either pixel for pixel or
 * squeezed in height, and which screen rectangle is read for each. The pictures are numbered by
 * position, so a pixel that lands one place off shows up as a wrong colour.
 */
#include <gtest/gtest.h>

#include "web/PageCapture.h"

namespace {

// Gives each position its own colour for sizes up to 4096x4096: red and green hold x and y modulo
// 256, blue holds the rest. Pixel (300, 600) becomes (44, 88, 18).
QImage numberedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(x % 256, y % 256, (x / 256) * 16 + y / 256));
    }
    return picture;
}

void expectWhiteFirstRowAndColumn(const QImage& bitmap) {
    for (int x = 0; x < bitmap.width(); ++x)
        ASSERT_EQ(bitmap.pixel(x, 0), qRgb(255, 255, 255)) << x;
    for (int y = 0; y < bitmap.height(); ++y)
        ASSERT_EQ(bitmap.pixel(0, y), qRgb(255, 255, 255)) << y;
}

}  // namespace

TEST(PageCapture, OneToOneLandsAtOneOneAndDropsTheLastRowAndColumn) {
    const QImage screen = numberedPicture(880, 440);
    const QImage bitmap = PageCapture::oneToOne(screen);
    ASSERT_EQ(bitmap.size(), QSize(880, 440));
    expectWhiteFirstRowAndColumn(bitmap);
    for (int y = 1; y < 440; ++y) {
        for (int x = 1; x < 880; ++x)
            ASSERT_EQ(bitmap.pixel(x, y), screen.pixel(x - 1, y - 1)) << x << "," << y;
    }
}

TEST(PageCapture, OneToOneOfFewerPixelsLeavesTheRestWhite) {
    const QImage bitmap = PageCapture::oneToOne(numberedPicture(100, 50));
    ASSERT_EQ(bitmap.size(), QSize(880, 440));
    EXPECT_EQ(bitmap.pixel(100, 50), numberedPicture(100, 50).pixel(99, 49));
    EXPECT_EQ(bitmap.pixel(101, 10), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap.pixel(10, 51), qRgb(255, 255, 255));
}

// The squeeze worked out here by its rule: the width stays 880, and row t of the
// 440 rows is the bitwise AND of the screen's rows from t x 906 / 440 (rounded down)
// up to where row t + 1 starts; placed at 1,1, its last row and column fall off.
TEST(PageCapture, StretchedIsTheBlackOnWhiteSqueezeAtOneOne) {
    const QImage screen = numberedPicture(880, 906);
    const QImage bitmap = PageCapture::stretched(screen);
    ASSERT_EQ(bitmap.size(), QSize(880, 440));
    expectWhiteFirstRowAndColumn(bitmap);
    for (int y = 1; y < 440; ++y) {
        // Multiplying before dividing keeps the fraction: y = 1 joins rows 0 and 1, while y = 17
        // joins three, 32 to 34.
        const int first = (y - 1) * 906 / 440, end = y * 906 / 440;
        for (int x = 1; x < 880; ++x) {
            QRgb anded = 0xFFFFFFu;
            for (int row = first; row < end; ++row)
                anded &= screen.pixel(x - 1, row);
            // Only the colour is compared; the mask removes the alpha bits.
            ASSERT_EQ(bitmap.pixel(x, y) & 0xFFFFFFu, anded) << x << "," << y;
        }
    }
    EXPECT_EQ(PageCapture::stretched(QImage()), PageCapture::blank());
}

TEST(PageCapture, SourceRectangles) {
    EXPECT_EQ(PageCapture::oneToOneSource({1, 138}), QRect(1, 138, 880, 440));
    const struct {
        QRect browser;
        QRect source;
    } cases[] = {
        {{1, 1, 898, 924}, {1, 1, 880, 906}}, {{-4, 30, 1024, 700}, {-4, 30, 1006, 682}},
        {{0, 0, 19, 19}, {0, 0, 1, 1}},       {{5, 6, 18, 500}, {5, 6, 0, 0}},
        {{5, 6, 500, 10}, {5, 6, 0, 0}},
    };
    // 18 pixels come off each side length, 898x924 giving 880x906. If either length has nothing
    // left, both become 0, as for 18x500.
    for (const auto& c : cases)
        EXPECT_EQ(PageCapture::stretchSource(c.browser), c.source);
}
