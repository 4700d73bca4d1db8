#pragma once

#include <iterator>

#include "base/GlyphArt.h"

// The pixels of the three built-in pictures, drawn by StartArt when the program is
// built, of the window icon, and of the button glyphs drawn by GlyphArt: rows of
// pixels in a QImage format, top row first, no padding.
namespace StartPictureData {

struct Picture {
    int width;
    int height;
    int bytesPerLine;
    int format;  // a QImage::Format
    const unsigned char* pixels;
};

extern const Picture startPicture;
extern const Picture menuBanner;
extern const Picture menuPicture;
extern const Picture windowIcon;

// A glyph at one of its sizes (the picture is size x size).
struct GlyphPicture {
    int glyph;  // a GlyphArt::Glyph
    Picture picture;
};

// One for each of GlyphArt::builtIn, in that order.
extern const GlyphPicture glyphs[std::size(GlyphArt::builtIn)];

}  // namespace StartPictureData
