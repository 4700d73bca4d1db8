#pragma once

#include <QIcon>
#include <QImage>

// The pictures the program is built with: the start picture of the picture area,
// the two pictures of the start menu and the button glyphs. They are drawn, not
// loaded, so the program needs no picture files to start.
namespace StartPictures {

QImage startPicture();  // 442x222
QImage menuBanner();    // 507x203
QImage menuPicture();   // 500x200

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
