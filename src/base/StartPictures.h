#pragma once

#include <QIcon>
#include <QImage>

// The pictures the program is built with: the start picture of the picture area,
// the two pictures of the start menu, the window icon and the button glyphs. They are in the program
// itself, so it needs no picture files to start: the three pictures as pixels drawn
// when it was built (see StartArt), the small glyphs drawn when asked for.
namespace StartPictures {

QImage startPicture();  // 442x222
QImage menuBanner();    // 507x203
QImage menuPicture();   // 500x200
// The program's icon (resources/zendolyn.png), read while building.
QImage windowIcon();

enum class Glyph {
    Open,
    Save,
    Browser,
    LinkWindow,
    Rectangle,
    Circle,
    Polygon,
    Resize,
    NewPage,
    OpenProject,
    SaveProject,
    ConvertPage,
    Stop,
    Browse
};
QIcon glyph(Glyph glyph, int size = 20);

}  // namespace StartPictures
