#include <climits>

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "ImagingTestTools.h"
#include "base/AppError.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegCodec.h"
#include "support/ChildProcess.h"

using namespace imagingtest;

// Pictures whose headers claim far more than their data holds, or whose data makes
// the decoder work without end, are refused quickly and cheaply: each is opened in a
// child process whose CPU time and peak memory are measured. A full decode of any of
// them takes seconds and hundreds of megabytes.

namespace {

QByteArray bmpHeader(qint32 width, qint32 height, quint16 bits, quint32 compression, qsizetype total) {
    QByteArray bmp(qMax<qsizetype>(total, 54), '\0');
    char* d = bmp.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(height, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(bits, d + 28);
    qToLittleEndian<quint32>(compression, d + 30);
    return bmp;
}

// The oldest bitmap header, with 16-bit dimensions.
QByteArray coreBmpHeader(qint16 width, qint16 height) {
    QByteArray bmp(26 + 6, '\0');
    char* d = bmp.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), d + 2);
    qToLittleEndian<quint32>(26, d + 10);
    qToLittleEndian<quint32>(12, d + 14);
    qToLittleEndian<qint16>(width, d + 18);
    qToLittleEndian<qint16>(height, d + 20);
    qToLittleEndian<quint16>(1, d + 22);
    qToLittleEndian<quint16>(24, d + 24);
    return bmp;
}

// Qt's reader takes a header of any size but the four it knows for the oldest kind.
QByteArray withInfoSize(QByteArray bmp, quint32 size) {
    qToLittleEndian<quint32>(size, bmp.data() + 14);
    return bmp;
}

// An 8-bit RLE bitmap whose pixel data is only "end of bitmap".
QByteArray rleBomb(qint32 width, qint32 height) {
    QByteArray bmp = bmpHeader(width, height, 8, 1, 54);
    qToLittleEndian<quint32>(54 + 4 * 256, bmp.data() + 10);
    bmp.append(QByteArray(4 * 256, '\0'));  // the palette
    bmp.append(QByteArray("\x00\x01", 2));
    qToLittleEndian<quint32>(quint32(bmp.size()), bmp.data() + 2);
    return bmp;
}

// Offset of the frame header's dimensions (SOF0 or SOF2).
qsizetype sofDimensions(const QByteArray& jpeg) {
    for (qsizetype at = 2; at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF;) {
        const int marker = uchar(jpeg[at + 1]);
        if (marker == 0xC0 || marker == 0xC2)
            return at + 5;
        at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    }
    return -1;
}

QByteArray withSize(QByteArray jpeg, int width, int height) {
    const qsizetype at = sofDimensions(jpeg);
    if (at < 0)
        throw std::runtime_error("no frame header");
    qToBigEndian<quint16>(quint16(height), jpeg.data() + at);
    qToBigEndian<quint16>(quint16(width), jpeg.data() + at + 2);
    return jpeg;
}

// The last scan of a progressive file (its SOS segment and entropy-coded data) is
// repeated: every copy is a valid, empty pass over the whole picture.
QByteArray withRepeatedLastScan(const QByteArray& jpeg, int copies) {
    const qsizetype sos = jpeg.lastIndexOf("\xFF\xDA");
    const qsizetype eoi = jpeg.lastIndexOf("\xFF\xD9");
    if (sos < 0 || eoi < sos)
        throw std::runtime_error("no scan");
    const QByteArray scan = jpeg.mid(sos, eoi - sos);
    return jpeg.left(eoi) + scan.repeated(copies) + jpeg.mid(eoi);
}

QImage flatPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(QColor(128, 128, 128));
    return picture;
}

std::string openJpeg(const QString& path, bool half) {
    JpegCodec codec;
    if (!codec.loadFromFile(path))
        return "no image";
    codec.setHalfScale(half);
    const QImage picture = codec.decode();
    return "opened " + std::to_string(picture.width()) + "x" + std::to_string(picture.height());
}

std::string openBmp(const QString& path) {
    const QImage picture = readBmpFile(path);
    return "opened " + std::to_string(picture.width()) + "x" + std::to_string(picture.height());
}

class HostileFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QByteArray cjpegBytes(const QImage& picture, const QString& name, const QStringList& options) {
        return readBytes(cjpegFile(picture, dir.path(), name, options));
    }
};

}  // namespace

TEST_F(HostileFiles, AreRefusedQuicklyWithAClearMessage) {
    const QByteArray small = cjpegBytes(gradientPicture(16, 16), "small.jpg", {});
    const QByteArray smallProgressive = cjpegBytes(gradientPicture(16, 16), "smallp.jpg", {"-progressive"});
    const QByteArray scanBase =
        cjpegBytes(flatPicture(1024, 1024), "scans.jpg", {"-quality", "100", "-progressive", "-grayscale"});

    const struct {
        const char* name;
        QByteArray data;
        bool jpeg;
        std::string expected;
        double cpuMs;  // a full decode of any of these takes seconds
    } cases[] = {
        {"JPEG 65500x65500", withSize(small, 65500, 65500), true, "too large to open: ", 100},
        {"progressive JPEG 65500x65500", withSize(smallProgressive, 65500, 65500), true,
         "too large to open: ", 100},
        {"JPEG 14142x14142 from 700 bytes", withSize(small, 14142, 14142), true,
         "its header claims 14142x14142 pixels, more than " + std::to_string(small.size()) +
             " bytes of data can hold",
         100},
        {"progressive JPEG 14142x14142 from 700 bytes", withSize(smallProgressive, 14142, 14142), true,
         "its header claims 14142x14142 pixels", 100},
        // The first repetition of a scan breaks the progression: refused as damaged
        // there, long before the limit on scans.
        {"progressive JPEG of 5000 empty scans", withRepeatedLastScan(scanBase, 5000), true,
         "its data is damaged (Inconsistent progression sequence", 1000},
        {"BMP 30000x30000", bmpHeader(30000, 30000, 24, 0, 70), false,
         "too large to open: 30000x30000 pixels (at most 200 megapixels)", 100},
        {"BMP 30000x30000 top-down", bmpHeader(30000, -30000, 24, 0, 70), false,
         "too large to open: 30000x30000 pixels", 100},
        {"BMP of negative width", bmpHeader(-30000, 30000, 24, 0, 70), false, "Bitmap image is not valid",
         100},
        {"BMP of width INT_MIN", bmpHeader(INT_MIN, 1, 24, 0, 70), false, "Bitmap image is not valid", 100},
        {"BMP of height INT_MIN", bmpHeader(12, INT_MIN, 24, 0, 70), false,
         "too large to open: 12x2147483648 pixels", 100},
        {"BMP of height 0", bmpHeader(12, 0, 24, 0, 70), false, "Bitmap image is not valid", 100},
        {"BMP header of size 0, read as the oldest kind", withInfoSize(coreBmpHeader(16913, -4531), 0), false,
         "its header claims 16913x4531 pixels, more than its 32 bytes can hold", 100},
        {"old BMP header 32767x32767", coreBmpHeader(32767, 32767), false,
         "too large to open: 32767x32767 pixels", 100},
        {"BMP 12x-16252935 in 57 bytes", bmpHeader(12, -16252935, 24, 0, 57), false,
         "Bitmap image is not valid: its header claims 12x16252935 pixels, more than its 57 bytes can hold",
         100},
        {"RLE BMP 14142x14142 in 1080 bytes", rleBomb(14142, 14142), false,
         "its header claims 14142x14142 pixels, more than its 1080 bytes can hold", 100},
        {"1-bit BMP 14142x14142 in 1 MB", bmpHeader(14142, 14142, 1, 0, 1 << 20), false,
         "its header claims 14142x14142 pixels", 100},
    };
    for (const auto& c : cases) {
        const QString file = path(c.jpeg ? "bomb.jpg" : "bomb.bmp");
        writeBytes(file, c.data);
        for (bool half : {false, true}) {
            if (half && !c.jpeg)
                continue;
            const ChildOutcome o = runInChild([&] { return c.jpeg ? openJpeg(file, half) : openBmp(file); });
            const std::string what = std::string(c.name) + (half ? " at half scale" : "");
            ASSERT_TRUE(o.finished) << what << ": ended by signal " << o.signal;
            EXPECT_NE(o.text.find("exception: "), std::string::npos) << what << ": " << o.text;
            EXPECT_NE(o.text.find(c.expected), std::string::npos) << what << ": " << o.text;
            EXPECT_LT(o.cpuMs, c.cpuMs) << what;
            EXPECT_LT(o.peakGrowthKb, 100 * 1024) << what;
        }
    }
}

// The densest real files of each kind, well inside the limits, still open: flat
// pictures from cjpeg at quality 100 (Huffman-coded up to 511 pixels a byte,
// arithmetic-coded far beyond), a flat RLE bitmap from ImageMagick, and the
// progressive file the scan bomb above is made from.
TEST_F(HostileFiles, DensestRealPicturesStillOpen) {
    const QImage flat = flatPicture(2048, 2048);
    writeBytes(path("dc-ac.scans"), "0: 0 0 0 0;\n0: 1 63 0 0;\n");
    const struct {
        const char* name;
        QStringList options;
    } jpegs[] = {
        {"baseline", {"-quality", "100"}},
        {"grey optimized", {"-quality", "100", "-grayscale", "-optimize"}},
        {"grey, one DC and one AC scan",
         {"-quality", "100", "-grayscale", "-optimize", "-scans", path("dc-ac.scans")}},
        {"arithmetic", {"-quality", "100", "-arithmetic"}},
        {"grey progressive", {"-quality", "100", "-grayscale", "-progressive"}},
    };
    for (const auto& j : jpegs) {
        const QString file = cjpegFile(flat, dir.path(), "dense.jpg", j.options);
        const qint64 bytes = readBytes(file).size();
        EXPECT_EQ(openJpeg(file, false), "opened 2048x2048") << j.name << ", " << bytes << " bytes";
        EXPECT_EQ(openJpeg(file, true), "opened 1024x1024") << j.name;
    }

    writePpm(flat, path("flat.ppm"));
    convert({path("flat.ppm"), "-type", "palette", "-compress", "RLE", "BMP3:" + path("rle8.bmp")});
    EXPECT_EQ(openBmp(path("rle8.bmp")), "opened 2048x2048");
}
