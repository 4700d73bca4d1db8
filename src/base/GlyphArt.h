#pragma once

#include <QImage>

// The drawing of the small glyphs on the program's buttons. Those the windows use are
// drawn while the program is built (by DrawStartPictures, at the sizes listed below)
// and the program holds their pixels (StartPictures); any other size is drawn when
// asked for.
namespace GlyphArt {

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
    Browse,
    Wand
};

// A glyph drawn size x size pixels on a transparent ground, premultiplied ARGB.
QImage draw(Glyph glyph, int size);

struct Sized {
    Glyph glyph;
    int size;
};

// The glyphs and sizes the windows ask for: the tool bar and the trace tool at 20
// pixels, the resize button at 26, the start menu's buttons at 64, the browsers'
// stop and browse buttons at 16.
inline constexpr Sized builtIn[] = {
    {Glyph::Open, 20},        {Glyph::Save, 20},    {Glyph::Browser, 20},     {Glyph::LinkWindow, 20},
    {Glyph::Rectangle, 20},   {Glyph::Circle, 20},  {Glyph::Polygon, 20},     {Glyph::Wand, 20},
    {Glyph::Resize, 26},      {Glyph::NewPage, 64}, {Glyph::OpenProject, 64}, {Glyph::SaveProject, 64},
    {Glyph::ConvertPage, 64}, {Glyph::Stop, 16},    {Glyph::Browse, 16},
};

}  // namespace GlyphArt
