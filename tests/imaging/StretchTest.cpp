#include <gtest/gtest.h>

#include "imaging/Stretch.h"

namespace {

// Every pixel a different colour, so a result pixel tells where it came from.
QImage numberedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(x % 256, y % 256, (x / 256) * 16 + y / 256));
    }
    return picture;
}

// Checks that each target pixel is the source pixel the given column and row maps name.
void expectMapping(const QImage& source, const QImage& result, const std::vector<int>& columns,
                   const std::vector<int>& rows) {
    ASSERT_EQ(result.width(), int(columns.size()));
    ASSERT_EQ(result.height(), int(rows.size()));
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x)
            ASSERT_EQ(result.pixel(x, y), source.pixel(columns[x], rows[y])) << "at " << x << "," << y;
    }
}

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
    expectMapping(source, stretchColorOnColor(source.convertToFormat(QImage::Format_ARGB32), {5, 3}),
                  floorMap(10, 5), floorMap(6, 3));
}

TEST(Stretch, EmptySourceGivesBlack) {
    const QImage result = stretchColorOnColor(QImage(), {880, 440});
    ASSERT_EQ(result.size(), QSize(880, 440));
    EXPECT_EQ(result.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(result.pixel(879, 439), qRgb(0, 0, 0));
}
