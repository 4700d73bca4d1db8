#pragma once

// The pixels of the three built-in pictures, drawn by StartArt when the program is
// built: rows of 8-bit red, green and blue, top row first, no padding.
namespace StartPictureData {

struct Picture {
    int width;
    int height;
    const unsigned char* rgb;
};

extern const Picture startPicture;
extern const Picture menuBanner;
extern const Picture menuPicture;

}  // namespace StartPictureData
