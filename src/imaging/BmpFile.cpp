#include "imaging/BmpFile.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <QtEndian>

#include "base/AppError.h"
#include "imaging/JpegCodec.h"

namespace {

// Densest real bitmaps: an uncompressed one holds 8 / (bits a pixel) pixels a byte;
// an RLE one at most 127.5 (a run of 255 pixels in two bytes). ImageMagick's RLE8
// and RLE4 of a flat 4096x4096 picture measured 112 pixels a byte. A header claiming
// more than eight times the pixels a real file of its kind and size could hold is
// refused: its missing pixels would be made up at full cost (Qt's reader fills a
// picture of the claimed size, however little data follows).
constexpr qint64 margin = 8;

// Judges the size a bitmap's header claims before Qt's reader sees it: Qt's reader
// refuses more than 16384x16384 pixels as an invalid file, and accepts claims of up
// to that size from files of a few bytes. The header is read as Qt reads it: the
// Windows headers of 40, 108 and 124 bytes and the OS/2 one of 64 with 32-bit
// dimensions, any other size as the oldest header, with 16-bit ones. A header too
// short for that is left to Qt's reader, which refuses it.
void judgeHeader(const QByteArray& head, qint64 fileSize, const QString& path) {
    if (head.size() < 26 || !head.startsWith("BM"))
        return;
    const char* d = head.constData();
    const quint32 infoSize = qFromLittleEndian<quint32>(d + 14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124) {
        if (head.size() < 34)
            return;
        width = qFromLittleEndian<qint32>(d + 18);
        height = qFromLittleEndian<qint32>(d + 22);
        bits = qFromLittleEndian<quint16>(d + 28);
        compression = qFromLittleEndian<quint32>(d + 30);
    } else {
        width = qFromLittleEndian<qint16>(d + 18);
        height = qFromLittleEndian<qint16>(d + 20);
        bits = qFromLittleEndian<quint16>(d + 24);
    }
    if (width <= 0 || height == 0)
        throw AppError(QStringLiteral("Bitmap image is not valid"));
    // A negative height means rows stored top-down.
    height = qAbs(height);
    checkPictureSize(width, height, path);
    const qint64 pixels = width * height;
    const bool rle = compression == 1 || compression == 2;
    const bool tooDense =
        rle || bits <= 0 ? pixels * 2 > fileSize * 255 * margin : pixels * bits > fileSize * 8 * margin;
    if (tooDense) {
        throw AppError(QStringLiteral("Bitmap image is not valid: its header claims %1x%2 pixels, more than "
                                      "its %3 bytes can hold")
                           .arg(width)
                           .arg(height)
                           .arg(fileSize));
    }
}

}  // namespace

QImage readBmpFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpenFile(path);
    judgeHeader(file.peek(34), file.size(), path);
    QImageReader reader(&file, "bmp");
    // Only the bitmap reader: left to detect the format, Qt's reader asks every image
    // plugin, and the GIF plugin takes a GIF whatever format was asked for, past the
    // checks above.
    reader.setAutoDetectImageFormat(false);
    // Qt's own guard against huge pictures is lower than the program's bound, which
    // has just been checked: room for the largest picture at 32 bits a pixel.
    reader.setAllocationLimit(static_cast<int>(JpegCodec::maxPixels * 4 / (1024 * 1024) + 1));
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (file.error() != QFileDevice::NoError)
            throw AppError::cannotOpenFile(path);
        throw AppError(QStringLiteral("Bitmap image is not valid"));
    }
    return picture.format() == QImage::Format_RGB888 ? picture
                                                     : picture.convertToFormat(QImage::Format_RGB888);
}

void writeBmpFile(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreateFile(path);
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)) || !file.flush() || !file.commit())
        throw AppError::cannotCreateFile(path);
}
