#pragma once

#include <QIcon>
#include <QImage>

#include "base/GlyphArt.h"

// The pictures the program is built with: the start picture of the picture area,
// the two pictures of the start menu, the window icon and the button glyphs. They are in the program
// itself, so it needs no picture files to start, and all of them but a glyph at a
// size no window uses are pixels drawn when it was built (see StartArt, GlyphArt).
namespace StartPictures {

QImage startPicture();  // 442x222
QImage menuBanner();    // 507x203
QImage menuPicture();   // 500x200
// The program's icon (resources/zendolyn.png), read while building.
QImage windowIcon();

using Glyph = GlyphArt::Glyph;
QIcon glyph(Glyph glyph, int size = 20);

}  // namespace StartPictures
