#include <gtest/gtest.h>

#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRect>

#include "imaging/Emboss.h"

namespace {

// Fonts need a QGuiApplication; the tests run on the offscreen platform.
void ensureGuiApplication() {
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_imaging_core";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

QFont testFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

QImage filled(int width, int height, QColor colour) {
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(colour);
    return picture;
}

QImage whiteMask() {
    QImage mask(embossMaskWidth, embossMaskHeight, QImage::Format_RGB32);
    mask.fill(Qt::white);
    return mask;
}

// One press of an imprint button: shadow at the anchor, then highlight one pixel
// right and one up.
void press(QImage& picture, const QImage& mask, QPoint anchor) {
    embossPass(picture, mask, anchor, embossShadowAmount, false);
    embossPass(picture, mask, anchor + QPoint(1, -1), embossHighlightAmount, true);
}

// The smallest rectangle holding every pixel where a and b differ (empty when none).
QRect changedArea(const QImage& a, const QImage& b) {
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

// The smallest rectangle holding every pixel that is not exactly white.
QRect inkArea(const QImage& image) {
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    return changedArea(image, white);
}

QColor at(const QImage& picture, int x, int y) {
    return picture.pixelColor(x, y);
}

}  // namespace

TEST(Emboss, ChannelRule) {
    struct Case {
        int value, amount;
        bool lighten;
        int expected;
    };
    const Case cases[] = {
        {100, 38, false, 62}, {38, 38, false, 0},   {20, 38, false, 0},    {0, 38, false, 0},
        {100, 12, true, 112}, {243, 12, true, 255}, {250, 12, true, 255},  {255, 12, true, 255},
        {100, 0, false, 99},  {100, -5, true, 101}, {255, 38, false, 217}, {0, 12, true, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(embossChannel(c.value, c.amount, c.lighten), c.expected)
            << c.value << (c.lighten ? " + " : " - ") << c.amount;
}

// Mask pixels at (5,5) and (4,6): the shadow falls on anchor+(5,5) and anchor+(4,6),
// the highlight on anchor+(6,4) and anchor+(5,5). So anchor+(4,6) is shadow only,
// anchor+(6,4) highlight only, anchor+(5,5) under both copies.
TEST(Emboss, PressesChangeShadowHighlightAndOverlapPixels) {
    QImage mask = whiteMask();
    mask.setPixelColor(5, 5, Qt::black);
    mask.setPixelColor(4, 6, QColor(255, 255, 254));  // not exactly white counts as text
    const QPoint anchor(10, 10);

    struct Case {
        QColor start;
        int presses;
        QColor shadowOnly, highlightOnly, both;
    };
    const Case cases[] = {
        {QColor(100, 150, 200), 1, QColor(62, 112, 162), QColor(112, 162, 212), QColor(74, 124, 174)},
        {QColor(100, 150, 200), 2, QColor(24, 74, 124), QColor(124, 174, 224), QColor(48, 98, 148)},
        {QColor(0, 0, 0), 1, QColor(0, 0, 0), QColor(12, 12, 12), QColor(12, 12, 12)},
        {QColor(255, 255, 255), 1, QColor(217, 217, 217), QColor(255, 255, 255), QColor(229, 229, 229)},
        {QColor(20, 250, 30), 1, QColor(0, 212, 0), QColor(32, 255, 42), QColor(12, 224, 12)},
        {QColor(60, 200, 100), 3, QColor(0, 86, 0), QColor(96, 236, 136), QColor(12, 122, 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.name().toStdString() << " x" << c.presses);
        QImage picture = filled(40, 40, c.start);
        for (int i = 0; i < c.presses; ++i)
            press(picture, mask, anchor);
        EXPECT_EQ(at(picture, 14, 16), c.shadowOnly);
        EXPECT_EQ(at(picture, 16, 14), c.highlightOnly);
        EXPECT_EQ(at(picture, 15, 15), c.both);
        // Nothing else changes.
        QImage expected = filled(40, 40, c.start);
        expected.setPixelColor(14, 16, c.shadowOnly);
        expected.setPixelColor(16, 14, c.highlightOnly);
        expected.setPixelColor(15, 15, c.both);
        EXPECT_EQ(picture, expected);
    }
}

// The text drawn without smoothing on a white canvas of the given size, its
// character cell's top-left at cell (the baseline one ascent below the cell's top).
QImage textFromCell(const QString& text, const QFont& font, const QColor& colour, QSize canvas, QPoint cell) {
    QImage image(canvas, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont plain = font;
    plain.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&image);
    painter.setFont(plain);
    painter.setPen(colour);
    painter.drawText(cell + QPoint(0, QFontMetrics(plain, &image).ascent()), text);
    return image;
}

TEST(Emboss, MaskHoldsTheTextFromItsCellAtOneOne) {
    ensureGuiApplication();
    const QFont font = testFont(20);
    const QColor colour(10, 20, 30);
    const QImage mask = embossTextMask(QStringLiteral("Wig"), font, colour);
    ASSERT_EQ(mask.size(), QSize(embossMaskWidth, embossMaskHeight));
    ASSERT_FALSE(inkArea(mask).isEmpty());
    // The same text from a cell at 0,0, moved one pixel right and down.
    const QImage fromOrigin = textFromCell(QStringLiteral("Wig"), font, colour, mask.size(), {0, 0});
    EXPECT_EQ(mask.copy(1, 1, embossMaskWidth - 1, embossMaskHeight - 1),
              fromOrigin.copy(0, 0, embossMaskWidth - 1, embossMaskHeight - 1));
    EXPECT_EQ(inkArea(mask), inkArea(fromOrigin).translated(1, 1));

    // Only the text colour and white: every text pixel embosses at full strength.
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const QColor c = mask.pixelColor(x, y);
            ASSERT_TRUE(c == colour || c == QColor(Qt::white)) << x << "," << y;
        }

    EXPECT_TRUE(inkArea(embossTextMask(QString(), font, colour)).isEmpty());
    EXPECT_TRUE(inkArea(embossTextMask(QStringLiteral("Wig"), font, Qt::white)).isEmpty());
}

TEST(Emboss, LongAndTallTextIsCutAtTheMaskEdges) {
    ensureGuiApplication();
    const QString text = QStringLiteral("WWWWWWWWWWWWWWWWWWWWW");
    const QFont font = testFont(90);
    const QImage mask = embossTextMask(text, font, Qt::black);
    ASSERT_EQ(mask.size(), QSize(embossMaskWidth, embossMaskHeight));
    const QImage whole = textFromCell(text, font, Qt::black, {2000, 200}, {1, 1});
    ASSERT_GT(inkArea(whole).right(), embossMaskWidth);
    ASSERT_GT(inkArea(whole).bottom(), embossMaskHeight);
    EXPECT_EQ(mask, whole.copy(0, 0, embossMaskWidth, embossMaskHeight));

    const QImage before = filled(400, 200, QColor(128, 128, 128));
    QImage picture = before;
    embossPass(picture, mask, QPoint(50, 40), embossShadowAmount, false);
    EXPECT_EQ(changedArea(before, picture), inkArea(mask).translated(50, 40));
}

TEST(Emboss, OnlyPixelsInsideThePictureChange) {
    QImage solid(embossMaskWidth, embossMaskHeight, QImage::Format_RGB32);
    solid.fill(Qt::black);
    struct Case {
        QPoint anchor;
        QRect changed;  // in a 100x30 picture
    };
    const Case cases[] = {
        {{-150, 10}, QRect(0, 10, 50, 20)},  // off the left, reaching past the bottom
        {{60, -45}, QRect(60, 0, 40, 5)},    // off the top and the right
        {{-10, -1}, QRect(0, 0, 100, 30)},   // covers the whole picture
        {{100, 0}, QRect()},                 // wholly beyond the right edge
        {{-200, 0}, QRect()},                // ends just left of the picture
        {{0, 30}, QRect()},                  // wholly below
    };
    const QImage before = filled(100, 30, QColor(90, 90, 90));
    for (const Case& c : cases) {
        QImage picture = before;
        embossPass(picture, solid, c.anchor, embossHighlightAmount, true);
        EXPECT_EQ(changedArea(before, picture), c.changed) << c.anchor.x() << "," << c.anchor.y();
        EXPECT_EQ(picture.size(), before.size());
    }
}

// The highlight of text anchored on the picture's top row starts one row above it.
TEST(Emboss, HighlightRowAboveThePictureIsSkipped) {
    QImage mask = whiteMask();
    for (int x = 0; x < 4; ++x) {
        mask.setPixelColor(x, 0, Qt::black);
        mask.setPixelColor(x, 1, Qt::black);
    }
    const QImage before = filled(10, 10, QColor(100, 100, 100));
    QImage picture = before;
    embossPass(picture, mask, QPoint(0, 0) + QPoint(1, -1), embossHighlightAmount, true);
    EXPECT_EQ(changedArea(before, picture), QRect(1, 0, 4, 1));
    EXPECT_EQ(at(picture, 1, 0), QColor(112, 112, 112));
}

TEST(Emboss, EmptyTextChangesNothingButTheProgressRuns) {
    ensureGuiApplication();
    const QImage mask = embossTextMask(QString(), testFont(11), Qt::black);
    const QImage before = filled(300, 300, QColor(1, 2, 3));
    QImage picture = before;
    std::vector<bool> advances;
    embossPass(picture, mask, QPoint(240, 210), embossShadowAmount, false,
               [&](bool advance) { advances.push_back(advance); });
    EXPECT_EQ(picture, before);
    // One call per mask row; the bar moves on at every row after the first.
    ASSERT_EQ(advances.size(), size_t(embossMaskHeight));
    EXPECT_FALSE(advances[0]);
    for (size_t row = 1; row < advances.size(); ++row)
        EXPECT_TRUE(advances[row]) << row;
}

TEST(Emboss, PutBackCopiesOntoThePictureAtItsOwnSize) {
    const QImage work = filled(20, 10, QColor(1, 1, 1));
    QImage same = filled(20, 10, QColor(9, 9, 9));
    putBackAt00(same, work);
    EXPECT_EQ(same, work);

    QImage larger = filled(30, 15, QColor(9, 9, 9));
    putBackAt00(larger, work);
    EXPECT_EQ(larger.size(), QSize(30, 15));
    EXPECT_EQ(changedArea(larger, filled(30, 15, QColor(9, 9, 9))), QRect(0, 0, 20, 10));

    QImage smaller = filled(5, 4, QColor(9, 9, 9));
    putBackAt00(smaller, work);
    EXPECT_EQ(smaller, filled(5, 4, QColor(1, 1, 1)));
}
