#include "imaging/PictureReader.h"

#include <cstring>
#include <utility>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZENDOLYN_SSSE3_ROWS 1
#endif

#include <QFile>
#include <QImageReader>
#include <QStringList>

#include <QtEndian>

#include "base/AppError.h"
#include "base/Folders.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegCodec.h"

namespace {

// Files larger than this are no picture the program could hold (as for JPEG files).
constexpr qint64 maxFileBytes = qint64(1) << 30;

// Deflate, which PNG uses, codes at most 258 bytes in two bits: no PNG holds more
// than 1032 bytes of rows a byte of file. A flat 4096x4096 PNG from ImageMagick held
// 1684 pixels a byte at one bit a pixel, against a bound of 8256.
constexpr qint64 maxPngRowBytesPerByte = 1032;
// GIF's LZW codes are 12 bits once its table is full, and none stands for more than
// the 4096 entries of the table: at most 2731 pixels a byte. A flat 4096x4096 GIF
// from ImageMagick held 1446.
constexpr qint64 maxGifPixelsPerByte = 2731;
// Both bounds are hard limits of the coders; a header claiming more than twice that
// for its whole file cannot be a real picture, and its missing pixels would be made
// up at full cost. Lossless WebP and the fax codings of TIFF have no such floor (a
// flat picture costs a few bytes whatever its size), so those kinds are judged by
// the size limit only, as arithmetic-coded JPEG files are.
constexpr qint64 margin = 2;

struct KindInfo {
    PictureKind kind;
    const char* name;
    const char* qtFormat;
    QStringList extensions;  // upper-cased, with the dot
};

const QList<KindInfo>& kinds() {
    static const QList<KindInfo> all = {
        {PictureKind::Png, "PNG", "png", {QStringLiteral(".PNG")}},
        {PictureKind::Gif, "GIF", "gif", {QStringLiteral(".GIF")}},
        {PictureKind::Webp, "WebP", "webp", {QStringLiteral(".WEBP")}},
        {PictureKind::Tiff, "TIFF", "tiff", {QStringLiteral(".TIF"), QStringLiteral(".TIFF")}},
    };
    return all;
}

const KindInfo& infoOf(PictureKind kind) {
    for (const KindInfo& k : kinds())
        if (k.kind == kind)
            return k;
    return kinds().first();
}

AppError notValid(const QString& path, PictureKind kind, const QString& reason) {
    return AppError(
        QStringLiteral("The picture %1 is not a valid %2 file: %3").arg(path, pictureKindName(kind), reason));
}

AppError claimsTooMuch(const QString& path, PictureKind kind, qint64 width, qint64 height, qint64 fileSize) {
    return notValid(path, kind,
                    QStringLiteral("its header claims %1x%2 pixels, more than its %3 bytes can hold")
                        .arg(width)
                        .arg(height)
                        .arg(fileSize));
}

AppError endsEarly(const QString& path, PictureKind kind) {
    return notValid(path, kind, QStringLiteral("the file ends before its picture does"));
}

// PNG: the header chunk follows the 8-byte signature. Anything else is left to Qt's
// reader, which refuses it.
void judgePng(const QByteArray& head, qint64 fileSize, const QString& path) {
    if (head.size() < 33 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return;
    const char* d = head.constData();
    const qint64 width = qFromBigEndian<quint32>(d + 16);
    const qint64 height = qFromBigEndian<quint32>(d + 20);
    const int depth = uchar(d[24]);
    int channels = 0;
    switch (uchar(d[25])) {
        case 0:
        case 3:
            channels = 1;
            break;
        case 4:
            channels = 2;
            break;
        case 2:
            channels = 3;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return;
    }
    if (width == 0 || height == 0 || depth == 0)
        return;
    checkPictureSize(width, height, path);
    const qint64 bits = width * height * depth * channels;
    if (bits > fileSize * 8 * maxPngRowBytesPerByte * margin)
        throw claimsTooMuch(path, PictureKind::Png, width, height, fileSize);
}

// GIF: walks the blocks up to the end of the first frame's data. Qt's reader shows
// the part of a frame it got from a file that ends early, without a word, and makes
// a picture of the logical screen's size, whatever the frame's. It takes any six
// bytes for the signature, so a file that does not begin as a GIF does is refused
// here, or its screen would be made at full size unjudged.
void judgeGif(const QByteArray& data, const QString& path) {
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    if (!(data.startsWith("GIF87a") || data.startsWith("GIF89a")))
        throw notValid(path, PictureKind::Gif, QStringLiteral("it does not begin with a GIF signature"));
    if (size < 13)
        throw endsEarly(path, PictureKind::Gif);
    qint64 width = qFromLittleEndian<quint16>(d + 6);
    qint64 height = qFromLittleEndian<quint16>(d + 8);
    qsizetype at = 13;
    if (d[10] & 0x80)
        at += 3 * (qsizetype(2) << (d[10] & 7));
    // Sub-blocks: a length byte and that many bytes, up to a zero length.
    auto skipSubBlocks = [&](qsizetype& pos) {
        while (pos < size && d[pos] != 0)
            pos += 1 + d[pos];
        if (pos >= size)
            throw endsEarly(path, PictureKind::Gif);
        ++pos;
    };
    for (;;) {
        if (at >= size)
            throw endsEarly(path, PictureKind::Gif);
        const uchar block = d[at];
        if (block == 0x21) {  // extension: its label, then sub-blocks
            at += 2;
            skipSubBlocks(at);
        } else if (block == 0x2C) {  // image descriptor
            if (at + 10 > size)
                throw endsEarly(path, PictureKind::Gif);
            const qint64 right =
                qint64(qFromLittleEndian<quint16>(d + at + 1)) + qFromLittleEndian<quint16>(d + at + 5);
            const qint64 bottom =
                qint64(qFromLittleEndian<quint16>(d + at + 3)) + qFromLittleEndian<quint16>(d + at + 7);
            const uchar flags = d[at + 9];
            at += 10;
            if (flags & 0x80)
                at += 3 * (qsizetype(2) << (flags & 7));
            at += 1;  // LZW minimum code size
            if (at > size)
                throw endsEarly(path, PictureKind::Gif);
            skipSubBlocks(at);
            width = qMax(width, right);
            height = qMax(height, bottom);
            break;
        } else if (block == 0x3B) {
            throw notValid(path, PictureKind::Gif, QStringLiteral("it holds no picture"));
        } else {
            throw notValid(path, PictureKind::Gif, QStringLiteral("its data is damaged"));
        }
    }
    checkPictureSize(width, height, path);
    if (width * height > qint64(size) * maxGifPixelsPerByte * margin)
        throw claimsTooMuch(path, PictureKind::Gif, width, height, size);
}

// WebP: the RIFF header gives the length of the file.
void judgeWebp(const QByteArray& head, qint64 fileSize, const QString& path) {
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WEBP")
        return;
    const qint64 riffSize = qFromLittleEndian<quint32>(head.constData() + 4);
    if (riffSize + 8 > fileSize)
        throw endsEarly(path, PictureKind::Webp);
}

// The picture as Qt's reader of its kind decodes it. The reader is gone when this
// returns: the GIF reader keeps a share of the picture it gave, which would make
// flattening it in its own memory copy it first.
QImage decoded(QFile& file, PictureKind kind, const QString& path, PictureOrientation orientation) {
    QImageReader reader(&file, infoOf(kind).qtFormat);
    reader.setAutoTransform(orientation == PictureOrientation::Upright);
    // Only the reader of this kind: left to detect the format, Qt asks every image
    // plugin, past the checks above.
    reader.setAutoDetectImageFormat(false);
    // Qt's own guard against huge pictures (a limit for the whole process) is lower
    // than the program's: room for the largest picture at 32 bits a pixel.
    QImageReader::setAllocationLimit(static_cast<int>(JpegCodec::maxPixels * 4 / (1024 * 1024) + 1));
    if (kind == PictureKind::Webp || kind == PictureKind::Tiff) {
        // Their plugins read the size from the header without decoding any pixel.
        const QSize claimed = reader.size();
        if (claimed.isValid())
            checkPictureSize(claimed, path);
    }
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (file.error() != QFileDevice::NoError)
            throw AppError::cannotOpenFile(path);
        QString reason = reader.errorString();
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        throw notValid(path, kind, reason);
    }
    return picture;
}

}  // namespace

std::optional<PictureKind> pictureKindOf(const QString& upperExtension) {
    for (const KindInfo& k : kinds())
        if (k.extensions.contains(upperExtension))
            return k.kind;
    return std::nullopt;
}

QString pictureKindName(PictureKind kind) {
    return QString::fromLatin1(infoOf(kind).name);
}

QString allPicturePatterns() {
    QStringList patterns = {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")};
    for (const KindInfo& k : kinds())
        for (const QString& ext : k.extensions)
            patterns << QLatin1Char('*') + ext.toLower();
    return patterns.join(QLatin1Char(';'));
}

bool isPictureExtension(const QString& upperExtension) {
    return upperExtension == QLatin1String(".BMP") || isJpegExtension(upperExtension) ||
           pictureKindOf(upperExtension).has_value();
}

bool isJpegExtension(const QString& upperExtension) {
    return upperExtension == QLatin1String(".JPG") || upperExtension == QLatin1String(".JPEG");
}

QImage readPictureByExtension(const QString& path, PictureOrientation orientation, QString* warning) {
    if (warning)
        warning->clear();
    const QString ext = upperExtension(path);
    if (isJpegExtension(ext)) {
        JpegCodec jpeg;
        if (!jpeg.loadFromFile(path))
            throw AppError(QStringLiteral("The file holds no JPEG picture that can be read"));
        jpeg.setUpright(orientation == PictureOrientation::Upright);
        return jpeg.decode(warning);
    }
    if (const std::optional<PictureKind> kind = pictureKindOf(ext))
        return readPictureFile(path, *kind, orientation);
    return readBmpFile(path);
}

QImage readPictureFile(const QString& path, PictureKind kind, PictureOrientation orientation) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpenFile(path);
    const qint64 fileSize = file.size();
    if (fileSize > maxFileBytes)
        throw AppError(QStringLiteral("The picture %1 is too large to open").arg(path));
    switch (kind) {
        case PictureKind::Png:
            judgePng(file.peek(33), fileSize, path);
            break;
        case PictureKind::Gif: {
            const QByteArray all = file.readAll();
            if (file.error() != QFileDevice::NoError || !file.seek(0))
                throw AppError::cannotOpenFile(path);
            judgeGif(all, path);
            break;
        }
        case PictureKind::Webp:
            judgeWebp(file.peek(12), fileSize, path);
            break;
        case PictureKind::Tiff:
            break;
    }

    QImage flat = flattenOntoWhite(decoded(file, kind, path, orientation));
    if (flat.isNull())
        throw AppError(QStringLiteral("The picture %1 is too large to open").arg(path));
    return flat;
}

namespace {

// A pixel of 0..65025 (a channel times an alpha) divided by 255, rounded.
inline int div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Turns the 32-bit pixels of a picture Qt's readers made (RGB32, ARGB32 or
// ARGB32_Premultiplied) into 24-bit ones laid onto white, in the picture's own
// memory: each row of 24-bit pixels is written no further on than the 32-bit pixels
// it is read from, so nothing is overwritten before it is read. No second picture is
// allocated and filled, which would cost a third of the time Qt takes to decode a
// large WebP file.
enum class Alpha { None, Straight, Premultiplied };

template <Alpha alpha>
void flattenRow(const uchar* in, uchar* out, int width) {
    if constexpr (alpha == Alpha::None) {
        // R, G and B go out as one 4-byte store; its fourth byte is overwritten by the
        // next pixel, or falls on memory already read (the row's padding, or where
        // the next row's first 24-bit pixel goes).
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            quint32 p;
            std::memcpy(&p, in, sizeof p);
            const quint32 rgb = qToLittleEndian(((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16));
            std::memcpy(out, &rgb, sizeof rgb);
        }
        return;
    }
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
        QRgb p;
        std::memcpy(&p, in, sizeof p);
        int r = qRed(p), g = qGreen(p), b = qBlue(p);
        if constexpr (alpha != Alpha::None) {
            const int a = qAlpha(p);
            const int uncovered = 255 - a;
            if constexpr (alpha == Alpha::Straight) {
                r = div255(r * a + 255 * uncovered);
                g = div255(g * a + 255 * uncovered);
                b = div255(b * a + 255 * uncovered);
            } else {
                r += uncovered;
                g += uncovered;
                b += uncovered;
            }
        }
        out[0] = uchar(r);
        out[1] = uchar(g);
        out[2] = uchar(b);
    }
}

#ifdef ZENDOLYN_SSSE3_ROWS
// The opaque row with SSSE3: 16 pixels at a time, each group of 4 shuffled from
// B, G, R, X in memory to R, G, B and the four groups joined into three 16-byte
// stores. All 64 bytes of a step are loaded before its 48 bytes are stored, and the
// stores end before the next step's pixels begin, so the row may be turned in its own
// memory as flattenRow does. The pixels past the last multiple of 16 go through
// flattenRow.
__attribute__((target("ssse3"))) void flattenOpaqueRowSsse3(const uchar* in, uchar* out, int width) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 16 <= width; x += 16, in += 64, out += 48) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), order);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), order);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32)), order);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48)), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                         _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32),
                         _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    flattenRow<Alpha::None>(in, out, width - x);
}
#endif

// The row turner for opaque pixels: the SSSE3 one where the processor has it (the
// pass then takes a third of the time of the plain loop, which the compiler does not
// vectorise as its input and output share memory).
using OpaqueRow = void (*)(const uchar*, uchar*, int);
OpaqueRow opaqueRowFunction() {
#ifdef ZENDOLYN_SSSE3_ROWS
    if (__builtin_cpu_supports("ssse3"))
        return flattenOpaqueRowSsse3;
#endif
    return flattenRow<Alpha::None>;
}

QImage flattenInPlace(QImage picture) {
    const int width = picture.width();
    const int height = picture.height();
    const QImage::Format format = picture.format();
    auto* owner = new QImage(std::move(picture));
    uchar* bits = owner->bits();  // held nowhere else: no copy is made
    const qsizetype inStride = owner->bytesPerLine();
    const qsizetype outStride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    static const OpaqueRow opaqueRow = opaqueRowFunction();
    for (int y = 0; y < height; ++y) {
        const uchar* in = bits + y * inStride;
        uchar* out = bits + y * outStride;
        if (format == QImage::Format_RGB32)
            opaqueRow(in, out, width);
        else if (format == QImage::Format_ARGB32)
            flattenRow<Alpha::Straight>(in, out, width);
        else
            flattenRow<Alpha::Premultiplied>(in, out, width);
    }
    return QImage(
        bits, width, height, outStride, QImage::Format_RGB888,
        [](void* o) { delete static_cast<QImage*>(o); }, owner);
}

}  // namespace

QImage flattenOntoWhite(QImage picture) {
    if (picture.isNull())
        return QImage();
    switch (picture.format()) {
        case QImage::Format_RGB888:
            return picture;
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return flattenInPlace(std::move(picture));
        default:
            break;
    }
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB888);
    QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (premultiplied.isNull())
        return QImage();
    return flattenInPlace(std::move(premultiplied));
}
