// Draws the three built-in pictures and writes their pixels as a C++ source file
// (see StartPictureData.h). Runs while the program is built, on Qt's offscreen
// platform, with the fonts of the building machine.
//
//   zendolyn_draw_start_pictures OUTPUT_FILE
#include <cstdio>
#include <string>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include "base/StartArt.h"

namespace {

QByteArray arrayOf(const char* name, const QImage& drawn) {
    const QImage image = drawn.convertToFormat(QImage::Format_RGB888);
    QByteArray out = "const unsigned char " + QByteArray(name) + "Pixels[] = {\n";
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) {
            out += QByteArray::number(row[x]);
            out += (x % 24 == 23) ? ",\n" : ",";
        }
        out += '\n';
    }
    out += "};\n";
    out += "const Picture " + QByteArray(name) + "{" + QByteArray::number(image.width()) + ", " +
           QByteArray::number(image.height()) + ", " + name + "Pixels};\n\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zendolyn_draw_start_pictures OUTPUT_FILE\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QByteArray source =
        "// Written by zendolyn_draw_start_pictures while building; not to be edited.\n"
        "#include \"base/StartPictureData.h\"\n\n"
        "namespace StartPictureData {\n\n";
    source += arrayOf("startPicture", StartArt::startPicture());
    source += arrayOf("menuBanner", StartArt::menuBanner());
    source += arrayOf("menuPicture", StartArt::menuPicture());
    source += "}  // namespace StartPictureData\n";

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit()) {
        std::fprintf(stderr, "zendolyn_draw_start_pictures: cannot write %s: %s\n", argv[1],
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
