#include "imaging/ExifOrientation.h"

#include <QTransform>

namespace {

constexpr int orientationTag = 0x0112;
constexpr int shortType = 3;

struct Tiff {
    QByteArrayView data;
    bool bigEndian = false;

    bool has(qsizetype at, qsizetype size) const { return at >= 0 && size <= data.size() - at; }
    quint32 u16(qsizetype at) const {
        const auto b0 = quint32(uchar(data[at])), b1 = quint32(uchar(data[at + 1]));
        return bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0;
    }
    quint32 u32(qsizetype at) const {
        return bigEndian ? (u16(at) << 16) | u16(at + 2) : (u16(at + 2) << 16) | u16(at);
    }
};

// The Orientation entry of the first IFD of EXIF data (the TIFF structure after
// "Exif\0\0"): the offset of its value within the data, or -1.
qsizetype orientationEntry(QByteArrayView exif) {
    Tiff tiff{exif};
    if (!tiff.has(0, 8))
        return -1;
    if (exif.startsWith("II"))
        tiff.bigEndian = false;
    else if (exif.startsWith("MM"))
        tiff.bigEndian = true;
    else
        return -1;
    if (tiff.u16(2) != 42)
        return -1;
    const qsizetype ifd = tiff.u32(4);
    if (!tiff.has(ifd, 2))
        return -1;
    const qsizetype entries = tiff.u16(ifd);
    for (qsizetype i = 0; i < entries; ++i) {
        const qsizetype entry = ifd + 2 + 12 * i;
        if (!tiff.has(entry, 12))
            return -1;
        if (tiff.u16(entry) != orientationTag)
            continue;
        // One SHORT, held in the entry itself.
        if (tiff.u16(entry + 2) != shortType || tiff.u32(entry + 4) != 1)
            return -1;
        return entry + 8;
    }
    return -1;
}

}  // namespace

ExifOrientation exifOrientationOf(QByteArrayView jpeg) {
    static constexpr QByteArrayView exifName("Exif\0\0", 6);
    if (jpeg.size() < 4 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8)
        return {};
    // The marker segments up to the first scan or the end of the picture.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (uchar(jpeg[at]) != 0xFF)
            return {};
        const int marker = uchar(jpeg[at + 1]);
        if (marker == 0xFF) {  // a fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return {};
        const qsizetype length = (qsizetype(uchar(jpeg[at + 2])) << 8) | uchar(jpeg[at + 3]);
        if (length < 2 || at + 2 + length > jpeg.size())
            return {};
        const QByteArrayView body = jpeg.sliced(at + 4, length - 2);
        if (marker == 0xE1 && body.startsWith(exifName)) {
            const qsizetype entry = orientationEntry(body.sliced(exifName.size()));
            if (entry >= 0) {
                ExifOrientation found;
                found.offset = at + 4 + exifName.size() + entry;
                const Tiff tiff{jpeg, jpeg[at + 4 + exifName.size()] == 'M'};
                const int value = int(tiff.u16(found.offset));
                if (value < 1 || value > 8)
                    return {};
                found.value = value;
                return found;
            }
        }
        at += 2 + length;
    }
    return {};
}

QByteArray withStoredOrientation(QByteArray jpeg) {
    const ExifOrientation orientation = exifOrientationOf(jpeg);
    if (orientation.offset < 0 || orientation.value == 1)
        return jpeg;
    // The value (1 to 8) is one byte beside a zero one: 00 0v in big-endian data,
    // 0v 00 in little-endian data.
    const qsizetype at = orientation.offset;
    if (jpeg[at] == 0)
        jpeg[at + 1] = 1;
    else
        jpeg[at] = 1;
    return jpeg;
}

QImage turnedUpright(const QImage& stored, int orientation) {
    // Mirrored first (2, 4, 5, 7), then turned clockwise by a quarter (5 to 8: 8 by three).
    const bool mirror = orientation == 2 || orientation == 3 || orientation == 7;
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5;
    const int quarter = orientation == 8 ? 270 : orientation >= 5 ? 90 : 0;
    if (!mirror && !flip && quarter == 0)
        return stored;
    QImage picture = mirror || flip ? stored.mirrored(mirror, flip) : stored;
    if (quarter != 0)
        picture = picture.transformed(QTransform().rotate(quarter));
    return picture.format() == stored.format() ? picture : picture.convertToFormat(stored.format());
}
