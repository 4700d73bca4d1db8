#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "base/GlyphArt.h"
#include "base/StartArt.h"
#include "base/StartPictures.h"

// The built-in pictures are the pixels their drawing gave while the program was
// built: drawn again here, on the same machine and platform, they come out the same,
// row for row, at the sizes the windows are laid out for; so does the window icon,
// read from its file while building.
class BuiltInPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_base_pictures";
        static char* argv[] = {name, nullptr};
        app = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    static QGuiApplication* app;
};
QGuiApplication* BuiltInPictures::app = nullptr;

TEST_F(BuiltInPictures, AreThePicturesDrawnWhileBuilding) {
    struct Case {
        const char* what;
        QSize size;
        std::function<QImage()> builtIn;
        std::function<QImage()> drawn;
    };
    const Case cases[] = {
        {"start picture", {442, 222}, StartPictures::startPicture, StartArt::startPicture},
        {"menu banner", {507, 203}, StartPictures::menuBanner, StartArt::menuBanner},
        {"menu picture", {500, 200}, StartPictures::menuPicture, StartArt::menuPicture},
        {"window icon",
         {64, 64},
         StartPictures::windowIcon,
         [] { return QImage(QStringLiteral(ZENDOLYN_SOURCE_DIR "/resources/zendolyn.png")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage builtIn = c.builtIn();
        const QImage drawn = c.drawn().convertToFormat(builtIn.format());
        ASSERT_EQ(builtIn.size(), c.size);
        ASSERT_EQ(drawn.size(), c.size);
        // Something was drawn: a picture of one colour would hide a lost row.
        EXPECT_NE(builtIn.pixel(0, 0), builtIn.pixel(c.size.width() / 2, c.size.height() - 1));
        int rowsDiffering = 0;
        for (int y = 0; y < c.size.height(); ++y)
            if (memcmp(builtIn.constScanLine(y), drawn.constScanLine(y),
                       c.size.width() * builtIn.depth() / 8) != 0)
                ++rowsDiffering;
        EXPECT_EQ(rowsDiffering, 0);
        // The pixels lie in the program's read-only data: changing a picture made of
        // them gives it its own copy and leaves the next one as built.
        QImage changed = c.builtIn();
        changed.setPixel(0, 0, qRgb(1, 2, 3));
        changed.bits()[changed.bytesPerLine()] ^= 0xff;
        EXPECT_EQ(c.builtIn(), builtIn);
        EXPECT_NE(changed, builtIn);
    }
}

// Each button glyph a window asks for is the glyph drawn at that size, so a glyph
// built for the wrong size or under the wrong name shows up here; a size that was not
// built is drawn when asked for.
TEST_F(BuiltInPictures, GlyphsAreDrawnWhileBuildingAtTheSizesTheWindowsUse) {
    std::vector<GlyphArt::Sized> asked(std::begin(GlyphArt::builtIn), std::end(GlyphArt::builtIn));
    asked.push_back({GlyphArt::Glyph::Wand, 33});
    for (const GlyphArt::Sized& g : asked) {
        SCOPED_TRACE(testing::Message() << "glyph " << int(g.glyph) << " at " << g.size);
        const QImage drawn = GlyphArt::draw(g.glyph, g.size);
        const QImage given = StartPictures::glyph(g.glyph, g.size)
                                 .pixmap(QSize(g.size, g.size))
                                 .toImage()
                                 .convertToFormat(drawn.format());
        ASSERT_EQ(given.size(), QSize(g.size, g.size));
        EXPECT_EQ(given, drawn);
        // Something is drawn on the clear ground.
        QImage clear(drawn.size(), drawn.format());
        clear.fill(Qt::transparent);
        EXPECT_NE(drawn, clear);
    }
}
