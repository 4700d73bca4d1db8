#pragma once

// The pixels of the three built-in pictures, drawn by StartArt when the program is
// built, and of the window icon: rows of pixels in a QImage format, top row first,
// no padding.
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

}  // namespace StartPictureData
