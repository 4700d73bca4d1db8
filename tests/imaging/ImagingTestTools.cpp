/*
 * Supplies imaging tests with computed pictures, encoded files and ways to compare the results.
 * Pictures are computed from formulas, so tests need no stored samples. To reach an external tool
 * a picture is written as PPM, the tool runs through one shared process runner, and the output is
 * read back as PPM or raw bytes. Images that are read or compared are first brought to RGB888, so
 * pixel code can rely on three bytes per pixel. Failures of tools and files are thrown as
 * std::runtime_error, with no state kept between calls.
 */
#include "ImagingTestTools.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <QColor>
#include <QFile>
#include <QProcess>

namespace imagingtest {

namespace {

// Runs a tool; exit code 2 means the tool finished with warnings (djpeg on a
// truncated file) and counts as success when warningsAllowed.
void run(const char* program, const char* package, const QStringList& arguments,
         bool warningsAllowed = false) {
    const QString path = QString::fromLocal8Bit(program);
    if (path.isEmpty())
        throw std::runtime_error(std::string("test tool not found; install ") + package);
    QProcess process;
    process.start(path, arguments);
    // waitForFinished also returns false when the program could not start, so that case ends in
    // the same exception as a two-minute timeout. The exit status is tested before the exit code,
    // because the code means nothing after a crash.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        (process.exitCode() != 0 && !(warningsAllowed && process.exitCode() == 2))) {
        // The three-argument arg() fills all places in one pass, so a percent sign in an argument
        // or in the tool's output is not taken for another place marker.
        throw std::runtime_error(
            QStringLiteral("%1 %2 failed: %3")
                .arg(path, arguments.join(' '), QString::fromLocal8Bit(process.readAllStandardError()))
                .toStdString());
    }
}

QImage rgb(const QImage& image) {
    return image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace

QImage gradientPicture(int width, int height, unsigned seed) {
    QImage picture(width, height, QImage::Format_RGB888);
    // Unsigned arithmetic wraps, so the same seed and size give the same noise on each run.
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top byte gives noise from -4 to 4: a byte of 200 leaves 2 after % 9, hence -2.
            const int noise = static_cast<int>((state >> 24) % 9) - 4;
            // Runs from 0 in the first column to 255 in the last: at width 16, column 7 gives 7 *
            // 255 / 15 = 119. The max keeps a picture one pixel wide from dividing by zero.
            const int r = x * 255 / std::max(1, width - 1);
            const int g = y * 255 / std::max(1, height - 1);
            // A diagonal sawtooth from 96 to 159 that drops back every 64 steps. Unlike red and
            // green it stays in range even with noise added.
            const int b = 128 + (x + y) % 64 - 32;
            line[x * 3 + 0] = static_cast<uchar>(std::clamp(r + noise, 0, 255));
            line[x * 3 + 1] = static_cast<uchar>(std::clamp(g - noise, 0, 255));
            line[x * 3 + 2] = static_cast<uchar>(std::clamp(b + noise, 0, 255));
        }
    }
    return picture;
}

QImage smoothPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            line[x * 3 + 0] = static_cast<uchar>(x * 255 / std::max(1, width - 1));
            line[x * 3 + 1] = static_cast<uchar>(y * 255 / std::max(1, height - 1));
            // The largest x + y is width + height - 2, so blue falls from 255 at the top left to 0
            // at the bottom right.
            line[x * 3 + 2] = static_cast<uchar>(255 - (x + y) * 255 / std::max(1, width + height - 2));
        }
    }
    return picture;
}

QImage quadrantPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With an odd size the extra column or row goes to the right or bottom: width 5 splits
            // into 2 and 3.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            QColor c = bottom ? (right ? Qt::white : Qt::blue) : (right ? Qt::green : Qt::red);
            picture.setPixelColor(x, y, c);
        }
    }
    return picture;
}

void writePpm(const QImage& picture, const QString& path) {
    if (!rgb(picture).save(path, "PPM"))
        throw std::runtime_error("cannot write " + path.toStdString());
}

QImage readPpm(const QString& path) {
    QImage picture(path, "PPM");
    if (picture.isNull())
        throw std::runtime_error("cannot read " + path.toStdString());
    return rgb(picture);
}

void convert(const QStringList& arguments) {
    run(ZENDOLYN_CONVERT, "imagemagick", arguments);
}

void cjpeg(const QStringList& arguments) {
    run(ZENDOLYN_CJPEG, "libjpeg-turbo-progs", arguments);
}

void djpeg(const QStringList& arguments) {
    run(ZENDOLYN_DJPEG, "libjpeg-turbo-progs", arguments);
}

QString cjpegFile(const QImage& picture, const QString& folder, const QString& name,
                  const QStringList& options) {
    // The intermediate picture stays beside the result, as small.jpg.ppm for small.jpg; reusing a
    // name overwrites both.
    const QString ppm = folder + "/" + name + ".ppm";
    const QString jpeg = folder + "/" + name;
    writePpm(picture, ppm);
    cjpeg(QStringList(options) << "-outfile" << jpeg << ppm);
    return jpeg;
}

// Unlike djpeg() above, this accepts exit code 2, so the picture recovered from a damaged file can
// still be compared.
QImage djpegPicture(const QString& jpegPath, const QStringList& options) {
    const QString ppm = jpegPath + ".djpeg.ppm";
    run(ZENDOLYN_DJPEG, "libjpeg-turbo-progs",
        QStringList(options) << "-ppm"
                             << "-outfile" << ppm << jpegPath,
        true);
    return readPpm(ppm);
}

// Returns -1 for different sizes, a value no real comparison gives.
int maxChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    const QImage x = rgb(a), y = rgb(b);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        // Stops at width * 3 because scan lines are padded to four bytes: a 5-pixel row uses 15 of
        // 16, and the last byte is not picture data.
        for (int i = 0; i < x.width() * 3; ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

double meanChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    const QImage x = rgb(a), y = rgb(b);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    // Two null images have equal sizes and would otherwise give 0 / 0.
    return x.isNull() ? 0 : sum / (double(x.width()) * x.height() * 3);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    // WriteOnly truncates, so shorter data written over a longer file leaves no old tail.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation, bool bigEndian) {
    const auto u16 = [bigEndian](QByteArray& out, int v) {
        if (bigEndian)
            out.append(char(v >> 8)).append(char(v & 0xff));
        else
            out.append(char(v & 0xff)).append(char(v >> 8));
    };
    // Orders the two halves as u16 orders bytes: 8 becomes 00 00 00 08 in big-endian and 08 00 00
    // 00 in little-endian.
    const auto u32 = [&u16, bigEndian](QByteArray& out, quint32 v) {
        u16(out, int(bigEndian ? v >> 16 : v & 0xffff));
        u16(out, int(bigEndian ? v & 0xffff : v >> 16));
    };
    QByteArray tiff = bigEndian ? QByteArray("MM") : QByteArray("II");
    u16(tiff, 42);
    // Offsets count from the byte-order mark, not from the Exif prefix added later: 2 + 2 + 4 = 8.
    u32(tiff, 8);  // the first IFD right after the header
    u16(tiff, 2);  // two entries: an image description, then the orientation
    u16(tiff, 0x010e);
    u16(tiff, 2);  // ASCII
    u32(tiff, 4);
    // The length 4 includes the closing null. Four bytes just fit the entry's value field, so the
    // text sits there instead of an offset.
    tiff.append("cam", 4);
    u16(tiff, 0x0112);
    u16(tiff, 3);  // SHORT
    u32(tiff, 1);
    // A SHORT fills the first half of the four-byte value field in either byte order, so the
    // padding must follow it.
    u16(tiff, orientation);
    u16(tiff, 0);
    u32(tiff, 0);  // no next IFD
    // The explicit length keeps both null bytes, where a plain C string would end at the first.
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1");
    // The segment length is big-endian whatever the TIFF order, and counts its own two bytes but
    // not the marker: 6 + 38 + 2 = 46.
    segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xff)).append(body);
    // Goes right after the two-byte start marker, ahead of the segments already there.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QImage shownWithOrientation(const QImage& stored, int orientation) {
    const int w = stored.width(), h = stored.height();
    // Orientations 5 to 8 swap rows and columns, so the shown picture takes the stored height as
    // its width.
    const bool swapped = orientation >= 5;
    QImage shown(swapped ? h : w, swapped ? w : h, QImage::Format_RGB888);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // Maps backwards, from shown to stored pixel, so no shown pixel is left unset. For
            // orientation 6 and a stored 4x2 picture, shown 0,0 comes from stored 0,1, the bottom
            // left: a clockwise quarter turn.
            QPoint from;
            switch (orientation) {
                case 2:
                    from = {w - 1 - x, y};
                    break;
                case 3:
                    from = {w - 1 - x, h - 1 - y};
                    break;
                case 4:
                    from = {x, h - 1 - y};
                    break;
                case 5:
                    from = {y, x};
                    break;
                case 6:
                    from = {y, h - 1 - x};
                    break;
                case 7:
                    from = {w - 1 - y, h - 1 - x};
                    break;
                case 8:
                    from = {w - 1 - y, x};
                    break;
                default:
                    from = {x, y};
                    break;
            }
            shown.setPixel(x, y, stored.pixel(from));
        }
    return shown;
}

}  // namespace imagingtest
