#include <cmath>

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "ImagingTestTools.h"
#include "base/AppError.h"
#include "imaging/PictureReader.h"
#include "support/ChildProcess.h"

using namespace imagingtest;

// PNG, GIF, WebP and TIFF files made by ImageMagick, and hand-made files that lie
// about their size or end early, read through the program's reading function.

namespace {

quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32Of(type + data), crc.data());
    return chunk + crc;
}

// A PNG of the claimed size (8-bit RGB) whose picture data is the given bytes.
QByteArray pngClaiming(quint32 width, quint32 height, const QByteArray& idat) {
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) +
           pngChunk("IEND", QByteArray());
}

// A GIF whose logical screen has the claimed size, holding one frame of the given size.
QByteArray gifClaiming(quint16 screenWidth, quint16 screenHeight, quint16 frameWidth, quint16 frameHeight) {
    QByteArray gif("GIF89a");
    QByteArray screen(7, '\0');
    qToLittleEndian<quint16>(screenWidth, screen.data());
    qToLittleEndian<quint16>(screenHeight, screen.data() + 2);
    screen[4] = char(0x80);  // a global colour table of two colours
    gif += screen + QByteArray("\0\0\0\xff\xff\xff", 6);
    QByteArray frame(10, '\0');
    frame[0] = 0x2C;
    qToLittleEndian<quint16>(frameWidth, frame.data() + 5);
    qToLittleEndian<quint16>(frameHeight, frame.data() + 7);
    gif += frame + QByteArray("\x02\x02\x44\x01\x00;", 6);
    return gif;
}

// A lossless WebP whose header claims the size; its data is a few zero bytes.
QByteArray webpClaiming(int width, int height) {
    QByteArray vp8l(5, '\0');
    vp8l[0] = 0x2F;
    qToLittleEndian<quint32>(quint32(width - 1) | (quint32(height - 1) << 14), vp8l.data() + 1);
    vp8l += QByteArray(15, '\0');
    QByteArray chunk("VP8L");
    QByteArray size(4, '\0');
    qToLittleEndian<quint32>(quint32(vp8l.size()), size.data());
    const QByteArray body = QByteArray("WEBP") + chunk + size + vp8l;
    QByteArray riff("RIFF");
    qToLittleEndian<quint32>(quint32(body.size()), size.data());
    return riff + size + body;
}

// An uncompressed 8-bit grey TIFF of the claimed size in one strip, of which only
// the first stripBytes bytes are there.
QByteArray tiffClaiming(quint32 width, quint32 height, int stripBytes) {
    struct Entry {
        quint16 tag, type;
        quint32 value;
    };
    const Entry entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                             {259, 3, 1},     {262, 3, 1},      {273, 4, 200},
                             {277, 3, 1},     {278, 4, height}, {279, 4, width * height}};
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    QByteArray count(2, '\0');
    qToLittleEndian<quint16>(quint16(std::size(entries)), count.data());
    tiff += count;
    for (const Entry& e : entries) {
        QByteArray field(12, '\0');
        qToLittleEndian<quint16>(e.tag, field.data());
        qToLittleEndian<quint16>(e.type, field.data() + 2);
        qToLittleEndian<quint32>(1, field.data() + 4);
        if (e.type == 3)
            qToLittleEndian<quint16>(quint16(e.value), field.data() + 8);
        else
            qToLittleEndian<quint32>(e.value, field.data() + 8);
        tiff += field;
    }
    tiff += QByteArray(4, '\0');
    tiff += QByteArray(200 - tiff.size(), '\0');
    return tiff + QByteArray(stripBytes, char(0x80));
}

std::string openPicture(const QString& path, PictureKind kind) {
    const QImage picture = readPictureFile(path, kind);
    if (picture.format() != QImage::Format_RGB888)
        return "wrong format";
    return "opened " + std::to_string(picture.width()) + "x" + std::to_string(picture.height());
}

QRgb pixelAt(const QImage& picture, int x, int y) {
    return picture.pixel(x, y) | 0xFF000000u;
}

class PictureReader : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    // The picture made by convert from a PPM of the source with the given options.
    QString made(const QImage& source, const QString& name, const QStringList& options = {}) {
        writePpm(source, path("source.ppm"));
        convert(QStringList{path("source.ppm")} + options + QStringList{path(name)});
        return path(name);
    }
};

}  // namespace

TEST_F(PictureReader, TellsKindsByExtension) {
    EXPECT_EQ(pictureKindOf(".PNG"), PictureKind::Png);
    EXPECT_EQ(pictureKindOf(".GIF"), PictureKind::Gif);
    EXPECT_EQ(pictureKindOf(".WEBP"), PictureKind::Webp);
    EXPECT_EQ(pictureKindOf(".TIF"), PictureKind::Tiff);
    EXPECT_EQ(pictureKindOf(".TIFF"), PictureKind::Tiff);
    for (const char* other : {".png", ".BMP", ".JPG", ".APNG", "", ".TIFFX"})
        EXPECT_FALSE(pictureKindOf(other).has_value()) << other;
    EXPECT_EQ(allPicturePatterns().toStdString(), "*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.webp;*.tif;*.tiff");
    for (const char* ext : {".BMP", ".JPG", ".JPEG", ".PNG", ".GIF", ".WEBP", ".TIF", ".TIFF"})
        EXPECT_TRUE(isPictureExtension(ext)) << ext;
    EXPECT_FALSE(isPictureExtension(".ZDLP"));
}

// Every variant of every kind comes in as the same 24-bit pixels: four solid
// quadrants, exact for the lossless codings.
TEST_F(PictureReader, ReadsEveryKindAsTheSamePixels) {
    const QImage quadrants = quadrantPicture(64, 48);
    const struct {
        const char* name;
        PictureKind kind;
        QStringList options;
        const char* prefix;  // ImageMagick's choice of coding, in front of the output name
        int tolerance;       // largest difference of a channel; for lossy codings, of the mean
    } cases[] = {
        {"rgb.png", PictureKind::Png, {}, "PNG24:", 0},
        {"rgba.png", PictureKind::Png, {"-alpha", "on"}, "PNG32:", 0},
        {"rgb16.png", PictureKind::Png, {"-depth", "16"}, "PNG48:", 0},
        {"palette.png", PictureKind::Png, {}, "PNG8:", 0},
        {"interlaced.png", PictureKind::Png, {"-interlace", "PNG"}, "", 0},
        {"plain.gif", PictureKind::Gif, {}, "", 0},
        {"interlaced.gif", PictureKind::Gif, {"-interlace", "GIF"}, "", 0},
        {"lossless.webp", PictureKind::Webp, {"-define", "webp:lossless=true"}, "", 0},
        {"lossy.webp", PictureKind::Webp, {"-quality", "90"}, "", 4},
        {"plain.tif", PictureKind::Tiff, {"-compress", "None"}, "", 0},
        {"lzw.tiff", PictureKind::Tiff, {"-compress", "LZW"}, "", 0},
        {"zip.tif", PictureKind::Tiff, {"-compress", "Zip"}, "", 0},
        {"packbits.tif", PictureKind::Tiff, {"-compress", "RLE"}, "", 0},
        {"tiled.tif", PictureKind::Tiff, {"-define", "tiff:tile-geometry=32x32"}, "", 0},
        {"tiled16.tif", PictureKind::Tiff, {"-depth", "16", "-define", "tiff:tile-geometry=16x16"}, "", 0},
    };
    writePpm(quadrants, path("source.ppm"));
    for (const auto& c : cases) {
        convert(QStringList{path("source.ppm")} + c.options + QStringList{c.prefix + path(c.name)});
        const QImage picture = readPictureFile(path(c.name), c.kind);
        ASSERT_EQ(picture.format(), QImage::Format_RGB888) << c.name;
        if (c.kind == PictureKind::Webp && c.options.contains("-quality"))
            EXPECT_LE(meanChannelDifference(picture, quadrants), c.tolerance) << c.name;
        else
            EXPECT_LE(maxChannelDifference(picture, quadrants), c.tolerance) << c.name;
    }
}

TEST_F(PictureReader, LaysTransparencyOntoWhite) {
    // Fully transparent, half-transparent red, opaque blue.
    convert({"-size", "3x1", "xc:none", "-fill", "rgba(255,0,0,0.5)", "-draw", "point 1,0", "-fill", "blue",
             "-draw", "point 2,0", "PNG32:" + path("alpha.png")});
    const QImage png = readPictureFile(path("alpha.png"), PictureKind::Png);
    EXPECT_EQ(pixelAt(png, 0, 0), qRgb(255, 255, 255));
    EXPECT_NEAR(qGreen(png.pixel(1, 0)), 128, 1);
    EXPECT_EQ(qRed(png.pixel(1, 0)), 255);
    EXPECT_EQ(pixelAt(png, 2, 0), qRgb(0, 0, 255));

    // A GIF's transparent colour, and a WebP and a TIFF with an alpha channel.
    const struct {
        const char* name;
        PictureKind kind;
        QStringList options;
    } kinds[] = {
        {"alpha.gif", PictureKind::Gif, {}},
        {"alpha.webp", PictureKind::Webp, {"-define", "webp:lossless=true"}},
        {"alpha.tif", PictureKind::Tiff, {}},
    };
    for (const auto& k : kinds) {
        convert(QStringList{"-size", "2x1", "xc:none", "-fill", "blue", "-draw", "point 1,0"} + k.options +
                QStringList{path(k.name)});
        const QImage picture = readPictureFile(path(k.name), k.kind);
        ASSERT_EQ(picture.format(), QImage::Format_RGB888) << k.name;
        EXPECT_EQ(pixelAt(picture, 0, 0), qRgb(255, 255, 255)) << k.name;
        EXPECT_EQ(pixelAt(picture, 1, 0), qRgb(0, 0, 255)) << k.name;
    }
}

TEST_F(PictureReader, TakesTheFirstFrameAndTheFirstPage) {
    convert({"-size", "20x10", "xc:red", "-size", "30x15", "xc:blue", path("two.gif")});
    const QImage gif = readPictureFile(path("two.gif"), PictureKind::Gif);
    EXPECT_EQ(pixelAt(gif, 5, 5), qRgb(255, 0, 0));
    convert({"-size", "20x10", "xc:red", "-size", "30x15", "xc:blue", path("two.tif")});
    const QImage tiff = readPictureFile(path("two.tif"), PictureKind::Tiff);
    EXPECT_EQ(tiff.size(), QSize(20, 10));
    EXPECT_EQ(pixelAt(tiff, 5, 5), qRgb(255, 0, 0));
}

// Damaged, truncated and lying files are refused quickly and cheaply with a message
// naming the file and the reason. Each is opened in a child process whose CPU time
// and memory growth are measured.
TEST_F(PictureReader, RefusesDamagedFilesQuicklyWithAClearMessage) {
    const QImage picture = gradientPicture(200, 150);
    auto truncated = [&](const QString& name, const QStringList& options) {
        const QByteArray whole = readBytes(made(picture, name, options));
        return whole.left(whole.size() / 2);
    };
    const QByteArray jpeg = readBytes(cjpegFile(picture, dir.path(), "photo.jpg"));
    const struct {
        const char* name;
        PictureKind kind;
        QByteArray data;
        std::string expected;
    } cases[] = {
        {"png, truncated", PictureKind::Png, truncated("t.png", {}), "not a valid PNG file"},
        {"gif, truncated", PictureKind::Gif, truncated("t.gif", {}),
         "not a valid GIF file: the file ends before its picture does"},
        {"webp, truncated", PictureKind::Webp, truncated("t.webp", {}),
         "not a valid WebP file: the file ends before its picture does"},
        {"tiff, truncated", PictureKind::Tiff, truncated("t.tif", {}), "not a valid TIFF file"},
        {"tiff, strip cut short", PictureKind::Tiff, tiffClaiming(300, 200, 100), "not a valid TIFF file"},
        {"png, 10000x10000 from 30 bytes of data", PictureKind::Png,
         pngClaiming(10000, 10000, QByteArray(30, 'x')),
         "not a valid PNG file: its header claims 10000x10000 pixels, more than its 87 bytes can hold"},
        {"gif, 14000x14000 screen around one pixel", PictureKind::Gif, gifClaiming(14000, 14000, 1, 1),
         "not a valid GIF file: its header claims 14000x14000 pixels, more than its 35 bytes can hold"},
        {"gif, 1x1 screen around a 14000x14000 frame", PictureKind::Gif, gifClaiming(1, 1, 14000, 14000),
         "its header claims 14000x14000 pixels"},
        {"gif signed GIJ89a, 14000x14000 screen around one pixel", PictureKind::Gif,
         "GIJ89a" + gifClaiming(14000, 14000, 1, 1).mid(6),
         "not a valid GIF file: it does not begin with a GIF signature"},
        {"gif without a frame", PictureKind::Gif, gifClaiming(10, 10, 1, 1).left(19) + ";",
         "not a valid GIF file: it holds no picture"},
        {"png, 30000x30000", PictureKind::Png, pngClaiming(30000, 30000, QByteArray(30, 'x')),
         "too large to open: 30000x30000 pixels (at most 200 megapixels)"},
        {"png whose sides multiply past 64 bits", PictureKind::Png,
         pngClaiming(4294967295u, 4294967153u, QByteArray(30, 'x')),
         "too large to open: 4294967295x4294967153 pixels"},
        {"gif, 65535x65535", PictureKind::Gif, gifClaiming(65535, 65535, 1, 1),
         "too large to open: 65535x65535 pixels"},
        {"webp, 16383x16383", PictureKind::Webp, webpClaiming(16383, 16383),
         "too large to open: 16383x16383 pixels"},
        {"tiff, 30000x30000", PictureKind::Tiff, tiffClaiming(30000, 30000, 100),
         "too large to open: 30000x30000 pixels"},
        {"webp, 14000x14000 from 20 bytes", PictureKind::Webp, webpClaiming(14000, 14000),
         "not a valid WebP file"},
        {"tiff, 14000x14000 from 100 bytes", PictureKind::Tiff, tiffClaiming(14000, 14000, 100),
         "not a valid TIFF file"},
        {"a JPEG named .png", PictureKind::Png, jpeg, "not a valid PNG file"},
        {"a JPEG named .webp", PictureKind::Webp, jpeg, "not a valid WebP file"},
        {"empty gif", PictureKind::Gif, QByteArray(), "not a valid GIF file"},
    };
    // A refusal costs far less than a decode. Under AddressSanitizer a large
    // allocation the decoder makes before it finds the data missing costs its shadow
    // memory set-up too (over 200 ms on a busy machine), so the bound is wider there.
#if defined(__SANITIZE_ADDRESS__)
    constexpr double quickRefusalMs = 1000;
#else
    constexpr double quickRefusalMs = 200;
#endif
    for (const auto& c : cases) {
        const QString file = path("bad file");
        writeBytes(file, c.data);
        const ChildOutcome o = runInChild([&] { return openPicture(file, c.kind); });
        ASSERT_TRUE(o.finished) << c.name << ": ended by signal " << o.signal;
        EXPECT_NE(o.text.find("exception: "), std::string::npos) << c.name << ": " << o.text;
        EXPECT_NE(o.text.find("The picture " + file.toStdString()), std::string::npos)
            << c.name << ": " << o.text;
        EXPECT_NE(o.text.find(c.expected), std::string::npos) << c.name << ": " << o.text;
        EXPECT_LT(o.cpuMs, quickRefusalMs) << c.name;
        EXPECT_LT(o.peakGrowthKb, 100 * 1024) << c.name;
    }

    try {
        readPictureFile(path("missing.png"), PictureKind::Png);
        ADD_FAILURE() << "a missing file was read";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Cannot open file " + path("missing.png"));
    }
}

// The densest real files of the kinds whose density is judged still open: flat
// pictures at one bit a pixel.
TEST_F(PictureReader, DensestRealPicturesStillOpen) {
    for (const char* name : {"flat.png", "flat.gif"}) {
        convert({"-size", "2048x2048", "xc:white", "-type", "bilevel", path(name)});
        const PictureKind kind = *pictureKindOf(QString::fromLatin1(name).mid(4).toUpper());
        EXPECT_EQ(openPicture(path(name), kind), "opened 2048x2048")
            << name << ", " << readBytes(path(name)).size() << " bytes";
    }
}

// Whatever format Qt's readers give, the picture comes out as 24 bits laid onto white:
// opaque, fully transparent and half-transparent pixels in each.
TEST(FlattenOntoWhite, EveryFormatGivesTheSamePixels) {
    QImage reference(4, 2, QImage::Format_ARGB32);
    const QRgb pixels[] = {qRgba(255, 0, 0, 255),   qRgba(0, 0, 255, 0),    qRgba(0, 200, 0, 128),
                           qRgba(10, 20, 30, 255),  qRgba(90, 90, 90, 255), qRgba(0, 0, 0, 64),
                           qRgba(255, 255, 255, 1), qRgba(40, 80, 120, 200)};
    for (int i = 0; i < 8; ++i)
        reference.setPixel(i % 4, i / 4, pixels[i]);
    QImage expected(4, 2, QImage::Format_RGB888);
    for (int i = 0; i < 8; ++i) {
        const QRgb p = pixels[i];
        const double a = qAlpha(p) / 255.0;
        auto over = [a](int c) { return int(std::lround(c * a + 255 * (1 - a))); };
        expected.setPixel(i % 4, i / 4, qRgb(over(qRed(p)), over(qGreen(p)), over(qBlue(p))));
    }
    for (const QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888,
          QImage::Format_RGBA64, QImage::Format_RGBA64_Premultiplied}) {
        const QImage flat = flattenOntoWhite(reference.convertToFormat(format));
        ASSERT_EQ(flat.format(), QImage::Format_RGB888) << format;
        EXPECT_LE(maxChannelDifference(flat, expected), 1) << format;
    }
    // Without an alpha channel the pixels stay as they are.
    const QImage opaque = reference.convertToFormat(QImage::Format_RGB32);
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_RGBX64, QImage::Format_Indexed8}) {
        const QImage flat = flattenOntoWhite(opaque.convertToFormat(format));
        EXPECT_EQ(flat, opaque.convertToFormat(QImage::Format_RGB888)) << format;
    }
    // The picture given stays whole when it is held elsewhere too.
    const QImage held = reference.copy();
    flattenOntoWhite(held);
    EXPECT_EQ(held, reference);
}

// Opaque 32-bit pictures are turned 16 pixels at a time where the processor allows,
// in the picture's own memory: widths around that step, rows of different pixels
// and the padding of 24-bit rows all come out as Qt's own conversion gives them.
TEST(FlattenOntoWhite, OpaquePicturesOfEveryWidthKeepEveryPixel) {
    quint32 state = 7;
    for (const int width : {1, 2, 5, 15, 16, 17, 31, 32, 33, 47, 63, 100, 257}) {
        QImage picture(width, 5, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < width; ++x) {
                state = state * 1664525u + 1013904223u;
                picture.setPixel(x, y, 0xFF000000u | (state >> 8));
            }
        const QImage expected = picture.convertToFormat(QImage::Format_RGB888);
        const QImage flat = flattenOntoWhite(std::move(picture));
        ASSERT_EQ(flat.format(), QImage::Format_RGB888) << width;
        EXPECT_EQ(flat, expected) << width;
    }
}
