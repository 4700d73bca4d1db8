/*
 * Checks two ways of resizing a picture pixel by pixel: one copies a single source pixel to each
 * target pixel, the other combines with a bitwise AND the source pixels that shrink onto it. Most
 * tests build a numbered picture, resize it and compare the result with lists of source columns
 * and rows, written out by hand or computed by rounding down. The AND tests work out the expected
 * colours themselves, since a combined pixel need not match a single source pixel. Each test
 * builds its own pictures, so the order of tests doesn't matter.
 */
#include <gtest/gtest.h>

#include "imaging/Stretch.h"

namespace {

// Every pixel a different colour, so a result pixel tells where it came from.
QImage numberedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB888);
    // Red and green repeat every 256 pixels, so blue holds both block numbers: pixel (300, 260)
    // gets red 44, green 4 and blue 1 * 16 + 1 = 17. Colours stay unique up to 4096 pixels a side;
    // beyond that the block numbers collide or leave the range of a channel.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(x % 256, y % 256, (x / 256) * 16 + y / 256));
    }
    return picture;
}

// Checks that each target pixel is the source pixel the given column and row maps name.
void expectMapping(const QImage& source, const QImage& result, const std::vector<int>& columns,
                   const std::vector<int>& rows) {
    // The sizes are checked first because the loops index both maps by result coordinates. A
    // failed ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_EQ(result.width(), int(columns.size()));
    ASSERT_EQ(result.height(), int(rows.size()));
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x)
            ASSERT_EQ(result.pixel(x, y), source.pixel(columns[x], rows[y])) << "at " << x << "," << y;
    }
}

// Target i takes source floor(i * sourceSize / targetSize). Multiplying first, in 64 bits, keeps
// the fraction until the division and avoids overflow: for 500 onto 440, index 439 gives 219500 /
// 440, so 498.
std::vector<int> floorMap(int sourceSize, int targetSize) {
    std::vector<int> map(static_cast<size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i)
        map[static_cast<size_t>(i)] = static_cast<int>(qint64(i) * sourceSize / targetSize);
    return map;
}

}  // namespace

TEST(Stretch, SmallCasesDropAndRepeatWithoutBlending) {
    const QImage source = numberedPicture(4, 3);
    expectMapping(source, stretchColorOnColor(source, {2, 1}), {0, 2}, {0});
    expectMapping(source, stretchColorOnColor(source, {6, 5}), {0, 0, 1, 2, 2, 3}, {0, 0, 1, 1, 2});
    expectMapping(source, stretchColorOnColor(source, {4, 3}), {0, 1, 2, 3}, {0, 1, 2});
    expectMapping(source, stretchColorOnColor(source, {1, 1}), {0}, {0});
}

TEST(Stretch, HalvingDropsEverySecondRowAndColumn) {
    const QImage source = numberedPicture(1760, 880);
    const QImage result = stretchColorOnColor(source, {880, 440});
    EXPECT_EQ(result.format(), QImage::Format_RGB888);
    std::vector<int> columns(880), rows(440);
    // The maps are spelled out as 2 * i rather than taken from floorMap, so this test doesn't
    // depend on that formula.
    for (int i = 0; i < 880; ++i)
        columns[size_t(i)] = 2 * i;
    for (int i = 0; i < 440; ++i)
        rows[size_t(i)] = 2 * i;
    expectMapping(source, result, columns, rows);
}

TEST(Stretch, OtherAspectIsWidenedAndFlattenedWithoutCropping) {
    const QImage source = numberedPicture(300, 500);
    const QImage result = stretchColorOnColor(source, {880, 440});
    expectMapping(source, result, floorMap(300, 880), floorMap(500, 440));
    EXPECT_EQ(result.pixel(0, 0), source.pixel(0, 0));
    // The last column is the source's last; 60 of the 500 rows are dropped,
    // the last among them.
    EXPECT_EQ(result.pixel(879, 0), source.pixel(299, 0));
    EXPECT_EQ(result.pixel(879, 439), source.pixel(299, 498));
}

TEST(Stretch, AcceptsAnyPixelFormat) {
    const QImage source = numberedPicture(10, 6);
    // The result is compared with the picture before conversion. This works because pixel()
    // returns opaque QRgb values for both formats here.
    expectMapping(source, stretchColorOnColor(source.convertToFormat(QImage::Format_ARGB32), {5, 3}),
                  floorMap(10, 5), floorMap(6, 3));
}

TEST(Stretch, EmptySourceGivesBlack) {
    const QImage result = stretchColorOnColor(QImage(), {880, 440});
    ASSERT_EQ(result.size(), QSize(880, 440));
    EXPECT_EQ(result.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(result.pixel(879, 439), qRgb(0, 0, 0));
}

namespace {

QImage column(const std::vector<QRgb>& values) {
    QImage picture(1, int(values.size()), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        picture.setPixel(0, y, values[size_t(y)]);
    return picture;
}

}  // namespace

TEST(StretchBlackOnWhite, FourRowsSqueezedToTwoAndEachPair) {
    const QRgb a = qRgb(0xF0, 0x0F, 0xAA), b = qRgb(0x3C, 0xFF, 0x55), c = qRgb(0x81, 0x42, 0xFF),
               d = qRgb(0x18, 0xC3, 0x7E);
    const QImage result = stretchBlackOnWhite(column({a, b, c, d}), {1, 2});
    ASSERT_EQ(result.size(), QSize(1, 2));
    EXPECT_EQ(result.format(), QImage::Format_RGB888);
    // Worked by channel, a & b is (0x30, 0x0F, 0x00) and c & d is (0x00, 0x42, 0x7E). Alpha is
    // 0xFF in every operand, so it stays 0xFF.
    EXPECT_EQ(result.pixel(0, 0), a & b);
    EXPECT_EQ(result.pixel(0, 1), c & d);
}

TEST(StretchBlackOnWhite, EveryDroppedPixelOfABlockIsAnded) {
    // 5 columns onto 2 take columns 0-1 and 2-4; 3 rows onto 1 take all three.
    const QImage source = numberedPicture(5, 3);
    const QImage result = stretchBlackOnWhite(source, {2, 1});
    // All bits set is the neutral start for AND, so the first pixel of each block passes through
    // unchanged.
    QRgb left = 0xFFFFFFFF, right = 0xFFFFFFFF;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            (x < 2 ? left : right) &= source.pixel(x, y);
    }
    EXPECT_EQ(result.pixel(0, 0), left);
    EXPECT_EQ(result.pixel(1, 0), right);
}

TEST(StretchBlackOnWhite, ThinDarkLinesSurviveWhereColourOnColourDropsThem) {
    // White page, black one-pixel lines on odd rows and columns: halving keeps them.
    QImage page(8, 8, QImage::Format_RGB888);
    page.fill(Qt::white);
    for (int i = 0; i < 8; ++i) {
        page.setPixel(i, 3, qRgb(0, 0, 0));
        page.setPixel(5, i, qRgb(0, 0, 0));
    }
    // Row 3 falls in the pair 2-3, target row 1, and column 5 in the pair 4-5, target column 2.
    // Plain dropping reads row 2 and column 4 there, which are white.
    const QImage squeezed = stretchBlackOnWhite(page, {4, 4});
    const QImage dropped = stretchColorOnColor(page, {4, 4});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(squeezed.pixel(i, 1), qRgb(0, 0, 0)) << i;
        EXPECT_EQ(squeezed.pixel(2, i), qRgb(0, 0, 0)) << i;
        EXPECT_EQ(dropped.pixel(i, 1), qRgb(255, 255, 255)) << i;
        EXPECT_EQ(dropped.pixel(2, i), qRgb(255, 255, 255)) << i;
    }
    EXPECT_EQ(squeezed.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(StretchBlackOnWhite, EnlargingRepeatsAndEmptyGivesWhite) {
    const QImage source = numberedPicture(4, 3);
    // When enlarging, no target pixel covers more than one source pixel, so AND has nothing to
    // combine and the maps equal those of the plain stretch.
    expectMapping(source, stretchBlackOnWhite(source, {6, 5}), {0, 0, 1, 2, 2, 3}, {0, 0, 1, 1, 2});
    const QImage empty = stretchBlackOnWhite(QImage(), {880, 440});
    ASSERT_EQ(empty.size(), QSize(880, 440));
    EXPECT_EQ(empty.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(empty.pixel(879, 439), qRgb(255, 255, 255));
}
