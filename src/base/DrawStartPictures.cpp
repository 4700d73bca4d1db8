// Draws the three built-in pictures and the button glyphs, reads the window icon, and
// writes their pixels as a C++ source file (see StartPictureData.h), each in the
// format the program uses it in. Runs while the program is built, on Qt's offscreen
// platform, with the fonts of the building machine.
//
//   zendolyn_draw_start_pictures OUTPUT_FILE ICON_PNG
#include <cstdio>
#include <string>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include "base/GlyphArt.h"
#include "base/StartArt.h"

namespace {

// The definition of a picture's pixels, as the format asks, named namePixels.
QByteArray pixelArray(const QByteArray& name, const QImage& image) {
    const int rowBytes = image.width() * image.depth() / 8;
    QByteArray out = "alignas(4) const unsigned char " + name + "Pixels[] = {\n";
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < rowBytes; ++x) {
            out += QByteArray::number(row[x]);
            out += (x % 24 == 23) ? ",\n" : ",";
        }
        out += '\n';
    }
    out += "};\n";
    return out;
}

// A Picture's initializer for those pixels.
QByteArray pictureOf(const QByteArray& name, const QImage& image) {
    return "{" + QByteArray::number(image.width()) + ", " + QByteArray::number(image.height()) + ", " +
           QByteArray::number(image.width() * image.depth() / 8) + ", " +
           QByteArray::number(int(image.format())) + ", " + name + "Pixels}";
}

QByteArray arrayOf(const char* name, const QImage& drawn, QImage::Format format) {
    const QImage image = drawn.convertToFormat(format);
    return pixelArray(name, image) + "const Picture " + QByteArray(name) + pictureOf(name, image) + ";\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zendolyn_draw_start_pictures OUTPUT_FILE ICON_PNG\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QImage icon(QString::fromLocal8Bit(argv[2]));
    if (icon.isNull()) {
        std::fprintf(stderr, "zendolyn_draw_start_pictures: cannot read %s\n", argv[2]);
        return 1;
    }
    QByteArray source =
        "// Written by zendolyn_draw_start_pictures while building; not to be edited.\n"
        "#include \"base/StartPictureData.h\"\n\n"
        "namespace StartPictureData {\n\n";
    // The start picture is the working picture's first content, which is kept as
    // 8-bit RGB; the menu pictures and the icon are made pixmaps of, which on the
    // screen are 32-bit.
    source += arrayOf("startPicture", StartArt::startPicture(), QImage::Format_RGB888);
    source += arrayOf("menuBanner", StartArt::menuBanner(), QImage::Format_RGB32);
    source += arrayOf("menuPicture", StartArt::menuPicture(), QImage::Format_RGB32);
    source += arrayOf("windowIcon", icon, QImage::Format_ARGB32_Premultiplied);
    // The glyphs are made pixmaps of, premultiplied as they are drawn.
    QByteArray glyphs = "const GlyphPicture glyphs[std::size(GlyphArt::builtIn)] = {\n";
    int i = 0;
    for (const GlyphArt::Sized& g : GlyphArt::builtIn) {
        const QByteArray name = "glyph" + QByteArray::number(i++);
        const QImage image = GlyphArt::draw(g.glyph, g.size);
        source += pixelArray(name, image) + "\n";
        glyphs += "    {" + QByteArray::number(int(g.glyph)) + ", " + pictureOf(name, image) + "},\n";
    }
    source += glyphs + "};\n\n";
    source += "}  // namespace StartPictureData\n";

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit()) {
        std::fprintf(stderr, "zendolyn_draw_start_pictures: cannot write %s: %s\n", argv[1],
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
