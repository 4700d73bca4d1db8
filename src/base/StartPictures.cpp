#include "base/StartPictures.h"

#include <QPixmap>

#include "base/StartPictureData.h"

namespace StartPictures {

namespace {

// A built-in picture: the pixels drawn when the program was built. The image reads
// them where they lie (they live as long as the program); the first change to it,
// or to a picture made of it, copies them, as QImage does for read-only data.
QImage builtIn(const StartPictureData::Picture& picture) {
    return QImage(picture.pixels, picture.width, picture.height, picture.bytesPerLine,
                  QImage::Format(picture.format));
}

}  // namespace

QImage startPicture() {
    return builtIn(StartPictureData::startPicture);
}

QImage menuBanner() {
    return builtIn(StartPictureData::menuBanner);
}

QImage menuPicture() {
    return builtIn(StartPictureData::menuPicture);
}

QImage windowIcon() {
    return builtIn(StartPictureData::windowIcon);
}

QIcon glyph(Glyph which, int size) {
    for (const StartPictureData::GlyphPicture& built : StartPictureData::glyphs)
        if (built.glyph == int(which) && built.picture.width == size)
            return QIcon(QPixmap::fromImage(builtIn(built.picture)));
    return QIcon(QPixmap::fromImage(GlyphArt::draw(which, size)));
}

}  // namespace StartPictures
