/*
 * Checks the bitmap reader and writer on files from three sources: ImageMagick, a small builder in
 * this file, and pictures of other formats encoded on the spot. The depth tests turn a gradient
 * into a bitmap with ImageMagick and compare what the reader returns with ImageMagick's own
 * reading of the same file. The remaining tests put a file in the fixture's temporary folder and
 * look at pixels, header fields or the text of the AppError. ImageMagick must therefore be
 * installed where these tests run.
 */
#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "ImagingTestTools.h"
#include "base/AppError.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegCodec.h"

using namespace imagingtest;

namespace {

// Colour depth and compression of a bitmap file's header.
int bitsPerPixel(const QByteArray& bmp) {
    // Offset 28 is 14 bytes of file header plus 14 into the info header. The array must hold at
    // least 30 bytes, as nothing here checks its length.
    return qFromLittleEndian<quint16>(bmp.constData() + 28);
}
int compression(const QByteArray& bmp) {
    // A 32-bit field right after the depth: 0 means uncompressed, 1 run-length coded 8-bit pixels,
    // 3 colour channels given by bit masks.
    return int(qFromLittleEndian<quint32>(bmp.constData() + 30));
}

// A 24-bit bitmap whose rows are stored top-down (negative height).
QByteArray topDownBitmap(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const int stride = (w * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header. Filling with zeros also sets the
    // row padding and the fields not written below, among them compression 0.
    QByteArray bmp(54 + stride * h, '\0');
    char* d = bmp.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(w, d + 18);
    // The minus sign marks the rows as stored from the top, which is why row y goes to y * stride
    // below without being flipped.
    qToLittleEndian<qint32>(-h, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(24, d + 28);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = picture.pixel(x, y);
            char* out = d + 54 + y * stride + x * 3;
            // Bitmap pixels are stored blue first, the reverse of RGB888.
            out[0] = char(qBlue(p));
            out[1] = char(qGreen(p));
            out[2] = char(qRed(p));
        }
    }
    return bmp;
}

class BmpFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the tests do not see each other's
    // files, and the folder is removed with the object.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

// Bitmaps of every depth made by ImageMagick read as 24-bit pictures with the same
// pixels ImageMagick itself reads from them.
struct BitmapKind {
    const char* name;
    QStringList convertOptions;
    const char* writer;  // ImageMagick's BMP3 (version 3 header) or BMP (version 5)
    int bits;
    int compression;
    int tolerance;

    // GoogleTest finds this by name when it prints a parameter; without it, failures would show
    // the struct's raw bytes.
    friend void PrintTo(const BitmapKind& c, std::ostream* os) { *os << c.name; }
};

// BmpFileTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in Test a second time.
class BmpDepths : public BmpFileTest, public ::testing::WithParamInterface<BitmapKind> {};

TEST_P(BmpDepths, ReadAsPlain24BitPicture) {
    const BitmapKind& k = GetParam();
    // A width of 37 brings row padding into play: 111 bytes padded to 112 at 24 bits, 5 padded to
    // 8 at 1 bit.
    writePpm(gradientPicture(37, 21), path("source.ppm"));
    const QString bmp = path(QString(k.name) + ".bmp");
    convert(QStringList{path("source.ppm")} + k.convertOptions + QStringList{QString(k.writer) + ":" + bmp});
    const QByteArray bytes = readBytes(bmp);
    // Makes sure ImageMagick really produced the depth and compression the case is named for;
    // otherwise the case would pass while testing another kind.
    ASSERT_EQ(bitsPerPixel(bytes), k.bits);
    ASSERT_EQ(compression(bytes), k.compression);

    const QImage picture = readBmpFile(bmp);
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    // The reference comes from the bitmap and not from source.ppm, because reducing the gradient
    // to few colours already changes its pixels.
    convert({bmp, "-depth", "8", path("reference.ppm")});
    const QImage reference = readPpm(path("reference.ppm"));
    ASSERT_EQ(picture.size(), QSize(37, 21));
    EXPECT_LE(maxChannelDifference(picture, reference), k.tolerance);
}

// Only bits16 has a tolerance. Five bits can be widened to eight in different ways: 31 becomes 248
// by shifting but 255 by scaling, a difference of 7, within the 8 allowed.
INSTANTIATE_TEST_SUITE_P(
    Depths, BmpDepths,
    ::testing::Values(BitmapKind{"bits1", {"-type", "bilevel"}, "BMP3", 1, 0, 0},
                      BitmapKind{"bits4", {"-colors", "16", "-type", "palette"}, "BMP3", 4, 0, 0},
                      BitmapKind{"bits8", {"-type", "palette", "-compress", "None"}, "BMP3", 8, 0, 0},
                      BitmapKind{"rle8", {"-type", "palette", "-compress", "RLE"}, "BMP3", 8, 1, 0},
                      BitmapKind{"bits16", {"-define", "bmp:subtype=RGB565"}, "BMP", 16, 3, 8},
                      BitmapKind{"bits24", {"-type", "truecolor"}, "BMP3", 24, 0, 0},
                      BitmapKind{"bits32", {"-alpha", "on", "-type", "truecoloralpha"}, "BMP", 32, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BmpFileTest, TopDownRowsKeepTheirOrder) {
    const QImage source = gradientPicture(5, 3);
    writeBytes(path("topdown.bmp"), topDownBitmap(source));
    EXPECT_EQ(maxChannelDifference(readBmpFile(path("topdown.bmp")), source), 0);
}

TEST_F(BmpFileTest, WritesA24BitBitmapThatReadsBackExactly) {
    const QImage source = gradientPicture(31, 17);
    // Handed over with 32 bits per pixel, so the 24 bits expected in the header show that the
    // writer converts.
    writeBmpFile(source.convertToFormat(QImage::Format_RGB32), path("out.bmp"));
    const QByteArray bytes = readBytes(path("out.bmp"));
    EXPECT_EQ(bitsPerPixel(bytes), 24);
    EXPECT_EQ(compression(bytes), 0);
    EXPECT_EQ(maxChannelDifference(readBmpFile(path("out.bmp")), source), 0);
    // ImageMagick gives a second opinion: a mistake made alike by the program's writer and reader
    // would cancel out in the check above.
    convert({path("out.bmp"), path("out.ppm")});
    EXPECT_EQ(maxChannelDifference(readPpm(path("out.ppm")), source), 0);
}

TEST_F(BmpFileTest, ReadErrors) {
    try {
        readBmpFile(path("missing.bmp"));
        // Reached only if nothing was thrown; FAIL records the failure and returns from the test.
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Cannot open file " + path("missing.bmp"));
    }
    writeBytes(path("text.bmp"), "not a bitmap at all");
    try {
        readBmpFile(path("text.bmp"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Bitmap image is not valid");
    }
}

// Pictures of other kinds in a file named .bmp are not bitmaps: read by their own
// format's plugin they would pass around the size checks made on a bitmap's header.
TEST_F(BmpFileTest, OtherKindsOfPictureAreNotBitmaps) {
    QImage small(8, 8, QImage::Format_RGB888);
    small.fill(Qt::darkCyan);
    QByteArray icon;
    {
        // The inner block destroys the buffer before icon is used, so the bytes are complete and
        // no longer being written to.
        QBuffer buffer(&icon);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buffer, "ico").write(small));
    }
    // A GIF's header whose screen width is the two letters "BM": 19778x1222 pixels.
    const QByteArray gif = QByteArray::fromHex("474946383761424dc6040100402c0100002208000000000000");
    const struct {
        const char* kind;
        QByteArray bytes;
    } cases[] = {{"JPEG", JpegCodec::encode(small)}, {"icon", icon}, {"GIF", gif}};
    for (const auto& c : cases) {
        writeBytes(path("picture.bmp"), c.bytes);
        try {
            readBmpFile(path("picture.bmp"));
            // ADD_FAILURE does not return, unlike FAIL, so the remaining kinds are still tried.
            ADD_FAILURE() << c.kind << " read as a bitmap";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), "Bitmap image is not valid") << c.kind;
        }
    }
}

TEST_F(BmpFileTest, PictureTooLargeIsRefusedFromItsHeader) {
    QByteArray bmp = topDownBitmap(gradientPicture(2, 2));
    // 240 megapixels: above the program's bound, below what Qt's reader accepts.
    qToLittleEndian<qint32>(20000, bmp.data() + 18);
    // Only the two size fields change; the file stays 70 bytes long (54 + 2 rows of 8). The
    // message must come from the header, and it gives the height without its sign.
    qToLittleEndian<qint32>(-12000, bmp.data() + 22);
    writeBytes(path("huge.bmp"), bmp);
    try {
        readBmpFile(path("huge.bmp"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("too large to open: 20000x12000 pixels")) << e.text().toStdString();
    }
}

TEST_F(BmpFileTest, FailedWriteKeepsTheOldFile) {
    writeBytes(path("old.bmp"), "old contents");
    // A null picture cannot be written, and the failed attempt must leave the existing file's
    // bytes untouched.
    EXPECT_THROW(writeBmpFile(QImage(), path("old.bmp")), AppError);
    EXPECT_EQ(readBytes(path("old.bmp")), QByteArray("old contents"));
    writeBytes(path("plainfile"), "x");
    // Here the picture is good but the path is not: plainfile is a file, so nothing can be created
    // beneath it.
    EXPECT_THROW(writeBmpFile(gradientPicture(4, 4), path("plainfile/new.bmp")), AppError);
}
