/*
 * Checks JpegCodec against independent programs: the tests make files with cjpeg, ImageMagick or
 * libjpeg directly, load them into the codec and compare the decoded pixels with those djpeg gives
 * for the same file. In the other direction, djpeg reads what the codec wrote. Tests that need
 * damaged or unusual input use segmentsOf and findSegment, or a plain byte search, to find the
 * place to alter. The codec is loaded first, then given its scale or upright setting, then asked
 * for its size or decoded. Files go into the temporary folder of the fixture, so tests share
 * nothing on disk.
 */
#include <cstdio>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "ImagingTestTools.h"
#include "base/AppError.h"
#include "imaging/JpegCodec.h"

using namespace imagingtest;

namespace {

// The marker segments of a JPEG file up to the start of the first scan.
struct Segment {
    // The byte after FF, such as 0xC0 for a baseline frame header or 0xDA for a scan header.
    int marker = 0;
    qsizetype offset = 0;  // of the marker's FF byte
    QByteArray body;       // without marker and length
};

// Walks from segment to segment by their length fields, so FF bytes inside a segment's body are
// not taken for markers. Empty input, or bytes that do not line up with a marker, end the walk
// with what was found so far.
QList<Segment> segmentsOf(const QByteArray& data) {
    QList<Segment> result;
    // Skips the two-byte start marker, which has no length field.
    qsizetype at = 2;
    while (at + 4 <= data.size() && uchar(data[at]) == 0xFF) {
        const int marker = uchar(data[at + 1]);
        // The length is big-endian and counts its own two bytes but not the marker. A JFIF segment
        // at offset 2 with length 16 therefore has a body of 14 bytes, and the next segment starts
        // at 2 + 2 + 16 = 20.
        const int length = (uchar(data[at + 2]) << 8) | uchar(data[at + 3]);
        result.append({marker, at, data.mid(at + 4, length - 2)});
        // Entropy-coded data follows the scan header without a length of its own, so the walk
        // cannot go on past it.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return result;
}

// Returns the first match, or nullptr. The pointer leads into the caller's list, so that list must
// be a named variable that outlives it and stays unchanged.
const Segment* findSegment(const QList<Segment>& segments, int marker) {
    for (const Segment& s : segments) {
        if (s.marker == marker)
            return &s;
    }
    return nullptr;
}

// Throws when the header cannot be read, so a test never compares an empty picture by mistake.
// Damage in the coded data shows up as the exception from decode() instead.
QImage decodeFile(const QString& path, bool half = false) {
    JpegCodec codec;
    if (!codec.loadFromFile(path))
        throw std::runtime_error("no JPEG header in " + path.toStdString());
    codec.setHalfScale(half);
    return codec.decode();
}

// Writes a CMYK or YCCK JPEG through libjpeg from the quadrant colours, with the inks
// stored plainly (no Adobe marker) or inverted with an Adobe marker, as Adobe's tools do.
QByteArray cmykJpeg(J_COLOR_SPACE stored, bool adobeInverted, int width, int height) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager must be in place before jpeg_create_compress, which already reports its
    // own errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // With a null buffer and size 0, jpeg_mem_dest allocates the memory itself and enlarges it as
    // needed. Both variables hold their final values only after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    // Reads in_color_space to choose its defaults, so the input fields above must be set first.
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, stored);
    // Must follow jpeg_set_colorspace, which turns the Adobe marker on for both CMYK and YCCK and
    // would undo a FALSE set earlier.
    c.write_Adobe_marker = adobeInverted ? TRUE : FALSE;
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    const QImage colours = quadrantPicture(width, height);
    std::vector<JSAMPLE> row(size_t(width) * 4);
    // jpeg_write_scanlines advances next_scanline, which serves both as the loop counter and as
    // the source row.
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < width; ++x) {
            const QColor rgb = colours.pixelColor(x, int(c.next_scanline));
            // Black is what the brightest channel lacks, and it is taken out of the other inks.
            // Pure red (255, 0, 0) gives k = 0 and inks 0, 255, 255, 0, stored inverted as 255, 0,
            // 0, 255.
            const int k = 255 - std::max({rgb.red(), rgb.green(), rgb.blue()});
            const int inks[4] = {255 - rgb.red() - k, 255 - rgb.green() - k, 255 - rgb.blue() - k, k};
            for (int i = 0; i < 4; ++i)
                row[size_t(x) * 4 + i] = JSAMPLE(adobeInverted ? 255 - inks[i] : inks[i]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Copies the data, because the buffer from jpeg_mem_dest belongs to this function and is freed
    // next.
    QByteArray result(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}

// Probes the centre of each quadrant, away from the edges where chroma subsampling and the block
// transform mix neighbouring colours. At 48x32 the points are (12,8), (36,8), (12,24) and (36,24);
// positions follow the picture's own size, so half-size results can be passed as well.
void expectQuadrantColours(const QImage& picture, int tolerance) {
    const int w = picture.width(), h = picture.height();
    const struct {
        QPoint at;
        QColor colour;
    } probes[] = {{{w / 4, h / 4}, Qt::red},
                  {{3 * w / 4, h / 4}, Qt::green},
                  {{w / 4, 3 * h / 4}, Qt::blue},
                  {{3 * w / 4, 3 * h / 4}, Qt::white}};
    for (const auto& p : probes) {
        const QColor got = picture.pixelColor(p.at);
        EXPECT_NEAR(got.red(), p.colour.red(), tolerance) << "at " << p.at.x() << "," << p.at.y();
        EXPECT_NEAR(got.green(), p.colour.green(), tolerance) << "at " << p.at.x() << "," << p.at.y();
        EXPECT_NEAR(got.blue(), p.colour.blue(), tolerance) << "at " << p.at.x() << "," << p.at.y();
    }
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder,
// which is removed when the object is destroyed.
class JpegCodecTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

// Sizes at full and half scale, and pixels identical to libjpeg-turbo's own djpeg with
// its defaults (accurate integer IDCT, fancy upsampling, block smoothing) for files made
// by cjpeg in the common variants.
struct DecodeCase {
    // Used both as the file name and as the test's suffix, so it must be unique in the list and
    // hold only letters, digits or underscores.
    const char* name;
    QSize stored;
    QStringList cjpegOptions;
    bool half;
    // Half sizes round up: 881x441 becomes 441x221, and 1x1 stays 1x1 rather than vanishing.
    QSize expected;

    // GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would
    // dump the raw bytes of the case.
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class JpegDecodeMatchesDjpeg : public JpegCodecTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(JpegDecodeMatchesDjpeg, SizeAndPixels) {
    const DecodeCase& c = GetParam();
    const QString file = cjpegFile(gradientPicture(c.stored.width(), c.stored.height()), dir.path(),
                                   QString(c.name) + ".jpg", c.cjpegOptions);
    JpegCodec codec;
    ASSERT_TRUE(codec.loadFromFile(file));
    EXPECT_EQ(codec.storedSize(), c.stored);
    codec.setHalfScale(c.half);
    // Asked before decode(), so the size announced from the header is checked separately from the
    // size of the picture that comes out.
    EXPECT_EQ(codec.size(), c.expected);
    const QImage decoded = codec.decode();
    EXPECT_EQ(decoded.format(), QImage::Format_RGB888);
    ASSERT_EQ(decoded.size(), c.expected);
    const QImage reference = djpegPicture(file, c.half ? QStringList{"-scale", "1/2"} : QStringList{});
    // Zero tolerance is possible because both sides decode the same file; the loss made by cjpeg
    // is in both pictures.
    EXPECT_EQ(maxChannelDifference(decoded, reference), 0);
}

// Odd sizes leave partly filled blocks at the right and bottom edges. With 2x2 subsampling a
// coding unit covers 16x16 pixels, so 257x129 needs 17x9 units, the last column and row holding
// one pixel of picture each. The restart option counts in rows of such units.
INSTANTIATE_TEST_SUITE_P(
    Variants, JpegDecodeMatchesDjpeg,
    ::testing::Values(DecodeCase{"full1000x750", {1000, 750}, {}, false, {1000, 750}},
                      DecodeCase{"half1000x750", {1000, 750}, {}, true, {500, 375}},
                      DecodeCase{"half881x441", {881, 441}, {}, true, {441, 221}},
                      DecodeCase{"half880x440", {880, 440}, {}, true, {440, 220}},
                      DecodeCase{"half1x1", {1, 1}, {}, true, {1, 1}},
                      DecodeCase{"progressive", {301, 203}, {"-progressive"}, false, {301, 203}},
                      DecodeCase{"progressiveHalf", {301, 203}, {"-progressive"}, true, {151, 102}},
                      DecodeCase{"restartMarkers", {257, 129}, {"-restart", "1"}, false, {257, 129}},
                      DecodeCase{"noSubsampling", {200, 100}, {"-sample", "1x1"}, true, {100, 50}},
                      DecodeCase{"large", {2400, 1600}, {}, false, {2400, 1600}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JpegCodecTest, GreyscaleIsShownInColour) {
    const QString file = cjpegFile(gradientPicture(120, 80), dir.path(), "grey.jpg", {"-grayscale"});
    const QImage decoded = decodeFile(file);
    ASSERT_EQ(decoded.size(), QSize(120, 80));
    EXPECT_EQ(decoded.format(), QImage::Format_RGB888);
    // For a greyscale file -pnm makes djpeg write a PGM, so the reference has one channel, while
    // the codec must give three equal ones.
    djpeg({"-pnm", "-outfile", dir.filePath("grey.pgm"), file});
    const QImage reference(dir.filePath("grey.pgm"));
    ASSERT_FALSE(reference.isNull());
    for (int y = 0; y < decoded.height(); ++y) {
        for (int x = 0; x < decoded.width(); ++x) {
            const QColor c = decoded.pixelColor(x, y);
            // ASSERT stops at the first wrong pixel instead of reporting thousands. qGray returns
            // the grey value itself when the three channels are equal, so the comparison is exact.
            ASSERT_EQ(c.red(), c.green());
            ASSERT_EQ(c.red(), c.blue());
            ASSERT_EQ(c.red(), qGray(reference.pixel(x, y)));
        }
    }
}

TEST_F(JpegCodecTest, CmykMadeByImageMagickIsConvertedToRgb) {
    writePpm(quadrantPicture(64, 64), path("q.ppm"));
    convert({path("q.ppm"), "-colorspace", "CMYK", "-quality", "95", path("cmyk.jpg")});
    const QByteArray bytes = readBytes(path("cmyk.jpg"));
    const QList<Segment> segments = segmentsOf(bytes);
    // The frame header may be baseline (C0) or extended sequential (C1); either is accepted.
    const Segment* sof =
        findSegment(segments, 0xC0) ? findSegment(segments, 0xC0) : findSegment(segments, 0xC1);
    ASSERT_TRUE(sof);
    // The body holds one byte of precision, two of height and two of width, then the component
    // count at index 5. Without this check a three-component file would pass the colour test
    // without touching the CMYK path.
    ASSERT_EQ(int(uchar(sof->body[5])), 4) << "ImageMagick wrote no four-component file";
    expectQuadrantColours(decodeFile(path("cmyk.jpg")), 12);
}

struct CmykCase {
    const char* name;
    J_COLOR_SPACE stored;
    bool adobeInverted;

    friend void PrintTo(const CmykCase& c, std::ostream* os) { *os << c.name; }
};

class JpegCmyk : public JpegCodecTest, public ::testing::WithParamInterface<CmykCase> {};

TEST_P(JpegCmyk, ConvertedToRgbAtFullAndHalfScale) {
    const CmykCase& c = GetParam();
    JpegCodec codec;
    ASSERT_TRUE(codec.loadFromData(cmykJpeg(c.stored, c.adobeInverted, 48, 32)));
    expectQuadrantColours(codec.decode(), 12);
    // The same codec decodes a second time without being loaded again, so decode() must leave the
    // loaded data usable.
    codec.setHalfScale(true);
    const QImage half = codec.decode();
    ASSERT_EQ(half.size(), QSize(24, 16));
    expectQuadrantColours(half, 12);
}

// There is no YCCK case without an Adobe marker: libjpeg takes four components without that marker
// for CMYK, so such a file could not be recognised as YCCK.
INSTANTIATE_TEST_SUITE_P(Kinds, JpegCmyk,
                         ::testing::Values(CmykCase{"PlainCmyk", JCS_CMYK, false},
                                           CmykCase{"AdobeInvertedCmyk", JCS_CMYK, true},
                                           CmykCase{"AdobeInvertedYcck", JCS_YCCK, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that ends early or whose coded data is corrupt is refused, naming the file
// and the reason, at full and at half size: libjpeg would show the rest grey or as
// garbage.
TEST_F(JpegCodecTest, DamagedDataIsRefusedWithTheReason) {
    const QByteArray whole = readBytes(cjpegFile(gradientPicture(320, 240), dir.path(), "whole.jpg"));
    const QByteArray progressive =
        readBytes(cjpegFile(gradientPicture(320, 240), dir.path(), "whole_p.jpg", {"-progressive"}));
    // Cut before the sixth scan: the DC scans and the first AC scans are complete.
    qsizetype sixthScan = -1;
    // The first search starts at 0, since sixthScan is -1, and each later one starts just past the
    // previous hit. Coded data cannot give a false hit, because an FF byte there is followed by 00
    // or a restart marker.
    for (int scan = 0; scan < 6; ++scan)
        sixthScan = progressive.indexOf("\xFF\xDA", sixthScan + 1);
    ASSERT_GT(sixthScan, 0);
    // A scan header for three components takes 14 bytes: marker 2, length 2, body 10. Adding 20
    // therefore lands a little way into the coded data, clear of the header.
    const qsizetype scanData = whole.indexOf("\xFF\xDA") + 20;
    QByteArray corrupt = whole;
    // The bytes cycle through FF, FE and FD. An FF followed by FE is not a stuffed data byte, so
    // the decoder meets a marker in the middle of the scan.
    for (qsizetype i = scanData + 200; i < scanData + 260; ++i)
        corrupt[i] = char(0xFF - (i % 3));
    QByteArray marker = whole;
    marker.insert(scanData + 400, "\xFF\xD4", 2);  // a restart marker where none belongs
    // Reasons for the damaged cases stop after the fixed part of libjpeg's message, since the
    // details after it vary. A file that lacks just its end marker still holds its coded data in
    // full, yet must be refused; the progressive one is cut exactly between scans, so no single
    // scan is broken.
    const struct {
        const char* name;
        QByteArray data;
        const char* reason;
    } cases[] = {
        {"cut in half", whole.left(whole.size() / 2), "the file ends early (Premature end of JPEG file)"},
        {"without its end marker", whole.chopped(2), "the file ends early (Premature end of JPEG file)"},
        {"progressive, cut before a scan", progressive.left(sixthScan),
         "the file ends early (Premature end of JPEG file)"},
        {"scan data overwritten", corrupt, "its data is damaged (Corrupt JPEG data"},
        {"a marker inside the scan", marker, "its data is damaged (Corrupt JPEG data"},
    };
    for (const auto& c : cases) {
        for (bool half : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (half ? ", half size" : ""));
            JpegCodec codec;
            // Loading succeeds because the damage lies behind the headers; only decode() can find
            // it.
            ASSERT_TRUE(codec.loadFromData(c.data, "/pictures/damaged.jpg"));
            codec.setHalfScale(half);
            try {
                codec.decode();
                // ADD_FAILURE, unlike FAIL, does not leave the function, so the remaining cases
                // still run.
                ADD_FAILURE() << "decoded";
            } catch (const AppError& e) {
                const std::string text = e.what();
                EXPECT_NE(text.find("Cannot read the JPEG picture /pictures/damaged.jpg: "),
                          std::string::npos)
                    << text;
                EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            }
        }
    }
}

// A picture large enough for its memory to be prepared ahead of the decoder comes
// out as djpeg decodes it; cut short, it is refused while that preparation may still
// run.
TEST_F(JpegCodecTest, ALargePictureDecodesWholeOrIsRefused) {
    const QString file = cjpegFile(gradientPicture(2400, 1600), dir.path(), "large.jpg");
    // QImage's == also compares size and format, so this is stricter than a channel difference of
    // 0.
    EXPECT_EQ(decodeFile(file), djpegPicture(file));
    const QByteArray whole = readBytes(file);
    // One cut loses most of the coded data, the other just the end marker, so the refusal is
    // tested both early and at the very end of decoding.
    for (const qsizetype kept : {whole.size() / 8, whole.size() - 2}) {
        JpegCodec codec;
        ASSERT_TRUE(codec.loadFromData(whole.left(kept), "large.jpg"));
        EXPECT_THROW(codec.decode(), AppError) << kept;
    }
}

// Bytes between two segments, which libjpeg skips with a warning, leave the picture
// whole: it opens as it would without them, with the warning beside it.
TEST_F(JpegCodecTest, ExtraneousBytesOpenWithAWarning) {
    const QString file = cjpegFile(gradientPicture(96, 64), dir.path(), "whole.jpg");
    QByteArray data = readBytes(file);
    const qsizetype quantTable = data.indexOf("\xFF\xDB");
    ASSERT_GT(quantTable, 0);
    // Placed before the FF of the first quantisation table, where a marker is expected. The text
    // holds no FF, so libjpeg skips exactly these 3 bytes, the number in the expected warning.
    data.insert(quantTable, "abc");
    JpegCodec codec;
    ASSERT_TRUE(codec.loadFromData(data, "extra.jpg"));
    QString warning;
    const QImage picture = codec.decode(&warning);
    EXPECT_EQ(picture, decodeFile(file));
    EXPECT_EQ(warning, QString("Corrupt JPEG data: 3 extraneous bytes before marker 0xdb"));
    JpegCodec clean;
    ASSERT_TRUE(clean.loadFromFile(file));
    // The variable still holds the earlier warning, so this shows that decode() clears it when
    // there is nothing to report.
    clean.decode(&warning);
    EXPECT_TRUE(warning.isEmpty());
}

// Every EXIF orientation, in either byte order, at full and half size: the picture
// comes out as browsers show it, with its sides swapped where it is turned by a
// quarter; asked for as stored, it comes out as djpeg decodes it.
TEST_F(JpegCodecTest, PicturesComeOutUprightAsTheirOrientationSays) {
    // Unequal sides make a quarter turn visible in the size, and four different colours tell all
    // eight orientations apart.
    const QString file = cjpegFile(quadrantPicture(64, 32), dir.path(), "stored.jpg");
    const QByteArray plain = readBytes(file);
    const QImage stored = decodeFile(file);
    const QImage storedHalf = decodeFile(file, true);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + (bigEndian ? ", big-endian" : ""));
            JpegCodec codec;
            ASSERT_TRUE(codec.loadFromData(withExifOrientation(plain, orientation, bigEndian)));
            EXPECT_EQ(codec.orientation(), orientation);
            EXPECT_EQ(codec.storedSize(), QSize(64, 32));
            // Orientations 5 to 8 swap the sides, while storedSize() keeps reporting the size in
            // the file.
            EXPECT_EQ(codec.size(), orientation >= 5 ? QSize(32, 64) : QSize(64, 32));
            EXPECT_EQ(codec.decode(), shownWithOrientation(stored, orientation));
            codec.setHalfScale(true);
            EXPECT_EQ(codec.decode(), shownWithOrientation(storedHalf, orientation));
            codec.setHalfScale(false);
            // Turning upright off must affect size() as well as decode(), so that the two still
            // agree.
            codec.setUpright(false);
            EXPECT_EQ(codec.size(), QSize(64, 32));
            EXPECT_EQ(codec.decode(), stored);
        }
    }
    // Values outside 1 to 8 are shown as stored, as browsers do.
    for (int orientation : {0, 9, 0x0106}) {
        // 0x0106 has 6 as its low byte, so a reader that looked at one byte of the 16-bit value
        // would wrongly turn the picture.
        JpegCodec codec;
        ASSERT_TRUE(codec.loadFromData(withExifOrientation(plain, orientation)));
        EXPECT_EQ(codec.orientation(), 1);
        EXPECT_EQ(codec.decode(), stored);
    }
    // Ties the comparisons above to an independent decoder, since their expected pictures were
    // derived from the codec's own output.
    EXPECT_EQ(stored, djpegPicture(file));
}

TEST_F(JpegCodecTest, DataWithoutReadableHeaderIsNoImage) {
    const QByteArray jpeg = readBytes(cjpegFile(gradientPicture(64, 64), dir.path(), "ok.jpg"));
    QImage png(8, 8, QImage::Format_RGB888);
    png.fill(Qt::red);
    png.save(path("x.png"), "PNG");
    // The 60-byte piece has a valid start and JFIF segment but ends inside the first quantisation
    // table, before any frame header gives a size.
    const QList<QByteArray> inputs = {QByteArray(), QByteArray("this is no picture"), jpeg.left(60),
                                      jpeg.left(2), readBytes(path("x.png"))};
    for (const QByteArray& data : inputs) {
        JpegCodec codec;
        EXPECT_FALSE(codec.loadFromData(data)) << data.size() << " bytes";
        EXPECT_TRUE(codec.isEmpty());
        // Decoding an empty codec gives a null picture and does not throw.
        EXPECT_TRUE(codec.decode().isNull());
    }
    writeBytes(path("text.jpg"), "plain text");
    JpegCodec codec;
    // An existing file that is no JPEG gives false, whereas a file that cannot be opened throws,
    // as the next test shows.
    EXPECT_FALSE(codec.loadFromFile(path("text.jpg")));
}

TEST_F(JpegCodecTest, MissingFileIsAnError) {
    JpegCodec codec;
    try {
        codec.loadFromFile(path("missing.jpg"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Cannot open file " + path("missing.jpg"));
    }
}

TEST_F(JpegCodecTest, ScanThatCannotBeDecodedIsAnError) {
    QByteArray data = readBytes(cjpegFile(gradientPicture(64, 64), dir.path(), "ok.jpg"));
    const QList<Segment> segments = segmentsOf(data);
    const Segment* sos = findSegment(segments, 0xDA);
    ASSERT_TRUE(sos);
    // The first component's table selectors now name Huffman tables that do not exist.
    data[sos->offset + 4 + 2] = char(0x33);
    JpegCodec codec;
    ASSERT_TRUE(codec.loadFromData(data, "bad.jpg"));
    try {
        codec.decode();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith("Cannot read the JPEG picture bad.jpg: ")) << e.text().toStdString();
    }
}

TEST_F(JpegCodecTest, PictureTooLargeIsRefusedBeforeDecoding) {
    QByteArray data = readBytes(cjpegFile(gradientPicture(16, 16), dir.path(), "small.jpg"));
    const QList<Segment> segments = segmentsOf(data);
    const Segment* sof = findSegment(segments, 0xC0);
    ASSERT_TRUE(sof);
    // 20000x20000 pixels: 400 megapixels.
    const qsizetype at = sof->offset + 5;
    // Marker, length and precision take 5 bytes; height comes next, then width, both big-endian.
    // 20000 is 0x4E20, so each is written as 4E 20. Only the header changes, so the refusal cannot
    // depend on the coded data.
    data[at] = char(20000 >> 8);
    data[at + 1] = char(20000 & 0xFF);
    data[at + 2] = char(20000 >> 8);
    data[at + 3] = char(20000 & 0xFF);
    JpegCodec codec;
    // Loading must still succeed: the limit applies in decode(), and storedSize() can report the
    // refused size.
    ASSERT_TRUE(codec.loadFromData(data, "huge.jpg"));
    EXPECT_EQ(codec.storedSize(), QSize(20000, 20000));
    // At half scale too: the result would be 100 megapixels, but the decoder still
    // reads every stored pixel.
    for (bool half : {false, true}) {
        codec.setHalfScale(half);
        try {
            codec.decode();
            ADD_FAILURE() << "no error, half scale " << half;
        } catch (const AppError& e) {
            EXPECT_EQ(
                e.text(),
                "The picture huge.jpg is too large to open: 20000x20000 pixels (at most 200 megapixels)");
        }
    }
}

// The encoder writes a baseline, sequential JFIF file at quality 100 with the default
// 2x2 chroma subsampling, which djpeg reads back at the picture's exact size.
TEST_F(JpegCodecTest, EncodedFileReadBackByDjpeg) {
    const QImage picture = gradientPicture(333, 177, 7);
    JpegCodec::saveToFile(picture, path("out.jpg"));
    const QByteArray bytes = readBytes(path("out.jpg"));
    ASSERT_TRUE(bytes.startsWith("\xFF\xD8\xFF\xE0"));
    // The identifier follows the start marker, the segment marker and the length, 2 bytes each.
    // The explicit length 5 keeps the closing zero byte in the comparison.
    EXPECT_EQ(bytes.mid(6, 5), QByteArray("JFIF\0", 5));
    const QList<Segment> segments = segmentsOf(bytes);
    const Segment* sof = findSegment(segments, 0xC0);
    ASSERT_TRUE(sof) << "not baseline";
    EXPECT_FALSE(findSegment(segments, 0xC2)) << "progressive";
    // Six fixed bytes, then three per component: id, sampling factors, quantisation table. The
    // sampling bytes are thus at 7, 10 and 13; 0x22 means two samples each way for brightness,
    // 0x11 one for each colour channel.
    ASSERT_EQ(sof->body.size(), 6 + 3 * 3);
    EXPECT_EQ(int(uchar(sof->body[5])), 3);
    EXPECT_EQ(int(uchar(sof->body[7])), 0x22);
    EXPECT_EQ(int(uchar(sof->body[10])), 0x11);
    EXPECT_EQ(int(uchar(sof->body[13])), 0x11);
    int tables = 0;
    for (const Segment& s : segments) {
        if (s.marker != 0xDB)
            continue;
        // One segment may hold several tables of 65 bytes, a byte for precision and number and
        // then 64 values. Stepping by 65 counts two tables whether they share a segment of 130
        // bytes or have one each.
        for (qsizetype at = 0; at + 65 <= s.body.size(); at += 65, ++tables) {
            EXPECT_EQ(int(uchar(s.body[at])) >> 4, 0) << "8-bit tables";
            for (int i = 1; i <= 64; ++i)
                ASSERT_EQ(int(uchar(s.body[at + i])), 1) << "quality 100 quantises by 1";
        }
    }
    EXPECT_EQ(tables, 2);

    // The same pixels as libjpeg-turbo's own encoder at quality 100.
    const QImage readBack = djpegPicture(path("out.jpg"));
    ASSERT_EQ(readBack.size(), picture.size());
    const QString theirs = cjpegFile(picture, dir.path(), "theirs.jpg", {"-quality", "100"});
    EXPECT_EQ(maxChannelDifference(readBack, djpegPicture(theirs)), 0);
}

TEST_F(JpegCodecTest, SavedSmoothPictureStaysCloseToTheSource) {
    const QImage picture = smoothPicture(401, 203);
    JpegCodec::saveToFile(picture, path("smooth.jpg"));
    const QImage readBack = djpegPicture(path("smooth.jpg"));
    // Must stop the test on a mismatch: the difference functions return -1 for unequal sizes,
    // which would satisfy both limits below.
    ASSERT_EQ(readBack.size(), QSize(401, 203));
    EXPECT_LT(meanChannelDifference(readBack, picture), 1.0);
    EXPECT_LE(maxChannelDifference(readBack, picture), 4);
}

TEST_F(JpegCodecTest, EncodesAnyPixelFormatAsRgb) {
    const QImage picture = gradientPicture(40, 30, 3);
    // Compares the coded bytes, so the alpha channel and the different channel order in memory
    // must leave no trace in the file.
    EXPECT_EQ(JpegCodec::encode(picture.convertToFormat(QImage::Format_ARGB32)), JpegCodec::encode(picture));
}

TEST_F(JpegCodecTest, FailedSavesAreErrorsAndKeepTheOldFile) {
    writeBytes(path("old.jpg"), "old contents");
    // A null picture must be refused without the existing file being emptied or replaced.
    EXPECT_THROW(JpegCodec::saveToFile(QImage(), path("old.jpg")), AppError);
    EXPECT_EQ(readBytes(path("old.jpg")), QByteArray("old contents"));

    writeBytes(path("plainfile"), "x");
    try {
        // A regular file stands where the folder should be, so creation fails whatever rights the
        // user has.
        JpegCodec::saveToFile(gradientPicture(8, 8), path("plainfile/new.jpg"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Cannot create file " + path("plainfile/new.jpg"));
    }
}

// The coded data streams to its device; a device that stops taking data (a full
// disk) ends the encoding with the file error, and the data written to a device is
// exactly what encoding into memory gives.
TEST_F(JpegCodecTest, StreamsToADeviceAndStopsWhenItRefusesData) {
    class FillingDevice : public QIODevice {
    public:
        explicit FillingDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }
        QByteArray written;

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override {
            // Takes a chunk whole or not at all, so written never exceeds room_. With room for
            // 1000 and 900 bytes taken, a chunk of 200 is refused and 900 remain.
            if (written.size() + size > room_)
                return -1;
            written.append(data, size);
            return size;
        }

    private:
        qint64 room_;
    };
    const QImage picture = gradientPicture(600, 400, 9);
    FillingDevice roomy(qint64(1) << 30);
    JpegCodec::encodeTo(picture, roomy, "roomy");
    EXPECT_EQ(roomy.written, JpegCodec::encode(picture));

    // 1000 bytes are far too few for a 600x400 picture at quality 100, so the refusal comes while
    // encoding is under way.
    FillingDevice full(1000);
    try {
        JpegCodec::encodeTo(picture, full, "full.jpg");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Cannot create file full.jpg");
    }
}
