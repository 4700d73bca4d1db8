#include "imaging/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <thread>

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtNumeric>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "base/AppError.h"
#include "imaging/ExifOrientation.h"

namespace {

// Files larger than this are no picture the program could hold.
constexpr qint64 maxFileBytes = qint64(1) << 30;

// Rows handed to libjpeg per call.
constexpr int rowsPerCall = 16;

// Densest Huffman-coded JPEG files, measured with cjpeg -quality 100 on a flat
// 14142x14142 picture (4096x4096 gives the same): baseline 63 pixels a byte (colour)
// and 85 (grey); -optimize or -progressive 170 (colour) and 255 (grey); a grey
// progressive file of one DC scan and one AC scan, -optimize, 511. Every 8x8 block
// costs at least one bit of DC code, so no Huffman-coded file exceeds 512 pixels a
// byte. A header claiming more than four times that, for the whole file, cannot be
// a real picture: its missing data would be invented at full decoding cost.
// Arithmetic coding has no such floor (a flat grey 200-megapixel picture from cjpeg
// -arithmetic takes 125 bytes, 1.6 million pixels a byte), so it is not judged.
constexpr qint64 maxPixelsPerByte = 2048;

// Real progressive files have up to about ten scans (libjpeg's default scripts: 10
// for colour, 6 for grey). Every scan, even an empty one, costs a pass over the
// whole picture, so a file of thousands of scans takes minutes.
constexpr int maxScans = 100;

// libjpeg reports a fatal error by calling error_exit, which by default ends the
// process. Here it records the message and jumps back to the setjmp of the running job.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // While decoding: a warning that the data is damaged ends the job (damaged set,
    // its text in message); the first other warning is kept in warning.
    bool refuseDamage = false;
    bool damaged = false;
    int damage = 0;  // the libjpeg message code of the damage
    char warning[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings libjpeg gives when the data is damaged: the file ends early (libjpeg goes
// on as if the rest of the picture were grey), or the coded data is broken (a bad
// Huffman or arithmetic code, a segment cut short, a restart marker missing, scans
// that do not fit together: the rest decodes as garbage). djpeg prints them and ends
// with its warning status. The others leave the picture whole: bytes between
// segments that libjpeg skips, an unknown JFIF revision or Adobe transform, and a
// bad ICC segment, which the program does not use.
bool isDamage(int code) {
    switch (code) {
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_JFIF_MAJOR:
        case JWRN_ADOBE_XFORM:
        case JWRN_BOGUS_ICC:
            return false;
        default:
            return true;
    }
}

// Messages are never printed. A warning (level -1) is recorded; while decoding, a
// warning of damage ends the job as an error does.
void emitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    ++err->pub.num_warnings;
    if (err->refuseDamage && isDamage(err->pub.msg_code)) {
        (*cinfo->err->format_message)(cinfo, err->message);
        err->damaged = true;
        err->damage = err->pub.msg_code;
        std::longjmp(err->jump, 1);
    }
    if (err->warning[0] == '\0')
        (*cinfo->err->format_message)(cinfo, err->warning);
}

void installErrorManager(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.message[0] = '\0';
    err.warning[0] = '\0';
}

unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<unsigned char*>(const_cast<char*>(data.constData()));
}

// Each job keeps everything libjpeg touches in one object, so that nothing the
// function with the setjmp changes lives in its own local variables: after a
// longjmp those would be indeterminate.
struct HeaderJob {
    const QByteArray* data = nullptr;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    int width = 0;
    int height = 0;
    bool arithmetic = false;
};

bool runHeader(HeaderJob& job) {
    job.cinfo.err = &job.err.pub;
    installErrorManager(job.err);
    if (setjmp(job.err.jump)) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_create_decompress(&job.cinfo);
    jpeg_mem_src(&job.cinfo, bytesOf(*job.data), static_cast<unsigned long>(job.data->size()));
    jpeg_read_header(&job.cinfo, TRUE);
    job.width = static_cast<int>(job.cinfo.image_width);
    job.height = static_cast<int>(job.cinfo.image_height);
    job.arithmetic = job.cinfo.arith_code;
    jpeg_destroy_decompress(&job.cinfo);
    return true;
}

// Converts CMYK rows to RGB. Files with an Adobe marker store the inks inverted
// (255 means no ink), as the tools that write CMYK JPEGs do.
void cmykToRgb(const JSAMPLE* in, uchar* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = static_cast<uchar>((c * k + 127) / 255);
        out[1] = static_cast<uchar>((m * k + 127) / 255);
        out[2] = static_cast<uchar>((y * k + 127) / 255);
    }
}

// Makes the system back a fresh picture's memory ahead of the decoder, on threads of
// their own, each through its share of the memory in order from the start. Filling
// memory no one has touched yet costs a page fault for each page; on a virtual
// machine whose host backs guest memory only when it is first touched (and takes
// back what stayed free for a while), the faults of a 24-megapixel picture cost as
// much as decoding it. Prepared on other processors meanwhile, the memory is ready
// by the time the decoder's rows reach it. MADV_POPULATE_WRITE prepares pages
// without changing what they hold, so the decoder may write at the same time.
class Prefault {
public:
    Prefault(uchar* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
        const size_t share = (bytes / std::size(threads_) + chunk - 1) / chunk * chunk;
        for (size_t i = 0; i < std::size(threads_); ++i) {
            const size_t from = std::min(bytes, i * share);
            const size_t to = std::min(bytes, from + share);
            if (from < to)
                threads_[i] = std::thread([this, memory, from, to] { populate(memory, from, to); });
        }
#else
        Q_UNUSED(memory);
        Q_UNUSED(bytes);
#endif
    }
    ~Prefault() {
        stop_ = true;
        for (std::thread& t : threads_)
            if (t.joinable())
                t.join();
    }
    Prefault(const Prefault&) = delete;
    Prefault& operator=(const Prefault&) = delete;

private:
    // Huge pages where the memory has them: a chunk is one.
    static constexpr size_t chunk = size_t(2) << 20;

    void populate(uchar* memory, size_t from, size_t to) {
#ifdef MADV_POPULATE_WRITE
        for (size_t at = from; at < to && !stop_; at += chunk)
            if (madvise(memory + at, std::min(chunk, to - at), MADV_POPULATE_WRITE) != 0)
                return;  // a system without it: the decoder's writes fault the pages in
#else
        Q_UNUSED(memory);
        Q_UNUSED(from);
        Q_UNUSED(to);
#endif
    }

    std::atomic<bool> stop_ = false;
    // The first half of the picture is ready before the decoder reaches its end, and
    // the second half before the decoder reaches it.
    std::thread threads_[2];
};

// A 24-bit picture for the decoder to fill. Large pictures get memory backed by huge
// pages where the system offers them on request (far fewer page faults and TLB
// misses than small pages), prepared ahead of the decoder by prefault.
QImage allocatePicture(int width, int height, std::unique_ptr<Prefault>& prefault) {
    constexpr size_t hugePage = size_t(2) << 20;
    const qsizetype bytesPerLine = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    const size_t bytes = size_t(bytesPerLine) * size_t(height);
    if (bytes < 4 * hugePage)
        return QImage(width, height, QImage::Format_RGB888);
    const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    void* memory = std::aligned_alloc(hugePage, rounded);
    if (!memory)
        return QImage();
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    prefault = std::make_unique<Prefault>(static_cast<uchar*>(memory), bytes);
    return QImage(
        static_cast<uchar*>(memory), width, height, bytesPerLine, QImage::Format_RGB888,
        [](void* m) { std::free(m); }, memory);
}

// Called by libjpeg as it works through the data: stops a file with more scans than
// any real picture has, as djpeg -maxscans does.
void limitScans(j_common_ptr cinfo) {
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > maxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans of picture data", maxScans);
        std::longjmp(err->jump, 1);
    }
}

struct DecodeJob {
    enum Result { Ok, OutOfMemory, Failed };

    const QByteArray* data = nullptr;
    bool halfScale = false;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    QImage image;
    std::unique_ptr<Prefault> prefault;  // stopped before the picture's memory can go
    JSAMPLE* cmykBuffer = nullptr;
    int expectedWidth = 0;
    int expectedHeight = 0;
};

DecodeJob::Result runDecode(DecodeJob& job) {
    job.cinfo.err = &job.err.pub;
    installErrorManager(job.err);
    job.err.refuseDamage = true;
    if (setjmp(job.err.jump)) {
        jpeg_destroy_decompress(&job.cinfo);
        std::free(job.cmykBuffer);
        job.cmykBuffer = nullptr;
        job.prefault.reset();
        job.image = QImage();
        return DecodeJob::Failed;
    }
    jpeg_create_decompress(&job.cinfo);
    job.progress.progress_monitor = limitScans;
    job.cinfo.progress = &job.progress;
    jpeg_mem_src(&job.cinfo, bytesOf(*job.data), static_cast<unsigned long>(job.data->size()));
    jpeg_read_header(&job.cinfo, TRUE);

    jpeg_decompress_struct& c = job.cinfo;
    const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    c.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    c.scale_num = 1;
    c.scale_denom = job.halfScale ? 2 : 1;
    c.dct_method = JDCT_ISLOW;
    c.do_fancy_upsampling = TRUE;
    c.do_block_smoothing = TRUE;
    c.quantize_colors = FALSE;
    c.buffered_image = FALSE;
    jpeg_calc_output_dimensions(&c);
    const int width = static_cast<int>(c.output_width);
    const int height = static_cast<int>(c.output_height);
    if (width != job.expectedWidth || height != job.expectedHeight) {
        // The data changed between header and decode: not expected, but never
        // write outside the picture.
        std::snprintf(job.err.message, sizeof job.err.message, "unexpected picture size %dx%d", width,
                      height);
        jpeg_destroy_decompress(&c);
        return DecodeJob::Failed;
    }

    // Started before the picture is allocated: a file whose tables or scans are
    // broken fails here without the picture's memory ever being taken. A file of
    // several scans is read into libjpeg's own buffer at this point.
    jpeg_start_decompress(&c);
    job.image = allocatePicture(width, height, job.prefault);
    if (cmyk)
        job.cmykBuffer = static_cast<JSAMPLE*>(std::malloc(size_t(width) * 4 * rowsPerCall));
    if (job.image.isNull() || (cmyk && !job.cmykBuffer)) {
        jpeg_destroy_decompress(&c);
        std::free(job.cmykBuffer);
        job.cmykBuffer = nullptr;
        job.prefault.reset();
        job.image = QImage();
        return DecodeJob::OutOfMemory;
    }

    JSAMPROW rows[rowsPerCall];
    while (c.output_scanline < c.output_height) {
        const int first = static_cast<int>(c.output_scanline);
        const int count = std::min<int>(rowsPerCall, height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = cmyk ? job.cmykBuffer + size_t(i) * width * 4 : job.image.scanLine(first + i);
        const int read = static_cast<int>(jpeg_read_scanlines(&c, rows, static_cast<JDIMENSION>(count)));
        if (cmyk) {
            for (int i = 0; i < read; ++i)
                cmykToRgb(rows[i], job.image.scanLine(first + i), width, c.saw_Adobe_marker);
        }
    }
    job.prefault.reset();
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::free(job.cmykBuffer);
    job.cmykBuffer = nullptr;
    return DecodeJob::Ok;
}

// libjpeg's destination: the coded data goes through one fixed buffer straight to a
// device (the temporary file of a safe save, or a buffer in memory), so a large
// picture is neither held twice nor copied through a growing memory block.
struct DeviceDestination {
    static constexpr size_t bufferSize = 256 * 1024;
    jpeg_destination_mgr pub{};
    QIODevice* device = nullptr;
    bool writeFailed = false;
    unsigned char buffer[bufferSize];

    static DeviceDestination* of(j_compress_ptr cinfo) {
        return reinterpret_cast<DeviceDestination*>(cinfo->dest);
    }

    static void init(j_compress_ptr cinfo) {
        DeviceDestination* d = of(cinfo);
        d->pub.next_output_byte = d->buffer;
        d->pub.free_in_buffer = bufferSize;
    }
    static void put(j_compress_ptr cinfo, size_t count) {
        DeviceDestination* d = of(cinfo);
        if (count > 0 &&
            d->device->write(reinterpret_cast<const char*>(d->buffer), qint64(count)) != qint64(count)) {
            d->writeFailed = true;
            cinfo->err->msg_code = JERR_FILE_WRITE;
            (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
        }
    }
    static boolean empty(j_compress_ptr cinfo) {
        put(cinfo, bufferSize);
        init(cinfo);
        return TRUE;
    }
    static void term(j_compress_ptr cinfo) { put(cinfo, bufferSize - of(cinfo)->pub.free_in_buffer); }
};

struct EncodeJob {
    const QImage* picture = nullptr;
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    DeviceDestination* dest = nullptr;
};

bool runEncode(EncodeJob& job) {
    job.cinfo.err = &job.err.pub;
    installErrorManager(job.err);
    if (setjmp(job.err.jump)) {
        jpeg_destroy_compress(&job.cinfo);
        return false;
    }
    jpeg_create_compress(&job.cinfo);
    jpeg_compress_struct& c = job.cinfo;
    job.dest->pub.init_destination = DeviceDestination::init;
    job.dest->pub.empty_output_buffer = DeviceDestination::empty;
    job.dest->pub.term_destination = DeviceDestination::term;
    c.dest = &job.dest->pub;
    const QImage& picture = *job.picture;
    c.image_width = static_cast<JDIMENSION>(picture.width());
    c.image_height = static_cast<JDIMENSION>(picture.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    c.dct_method = JDCT_ISLOW;
    c.optimize_coding = FALSE;
    c.write_JFIF_header = TRUE;
    jpeg_start_compress(&c, TRUE);
    JSAMPROW rows[rowsPerCall];
    while (c.next_scanline < c.image_height) {
        const int first = static_cast<int>(c.next_scanline);
        const int count = std::min<int>(rowsPerCall, picture.height() - first);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(picture.constScanLine(first + i));
        jpeg_write_scanlines(&c, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

}  // namespace

void checkPictureSize(const QSize& size, const QString& sourceName) {
    checkPictureSize(size.width(), size.height(), sourceName);
}

void checkPictureSize(qint64 width, qint64 height, const QString& sourceName) {
    // The sides may be as wide as a header's 32 bits (a PNG's), whose product does not
    // fit in 64 bits: one that does not fit is too large.
    qint64 pixels = 0;
    if (qMulOverflow(width, height, &pixels) || pixels > JpegCodec::maxPixels) {
        throw AppError(
            QStringLiteral("The picture %1 is too large to open: %2x%3 pixels (at most %4 megapixels)")
                .arg(sourceName)
                .arg(width)
                .arg(height)
                .arg(JpegCodec::maxPixels / 1'000'000));
    }
}

bool JpegCodec::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpenFile(path);
    if (file.size() > maxFileBytes)
        throw AppError(QStringLiteral("The picture %1 is too large to open").arg(path));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::cannotOpenFile(path);
    return loadFromData(data, path);
}

bool JpegCodec::loadFromData(const QByteArray& data, const QString& sourceName) {
    clear();
    HeaderJob job;
    job.data = &data;
    if (data.isEmpty() || !runHeader(job))
        return false;
    data_ = data;
    sourceName_ = sourceName;
    storedSize_ = QSize(job.width, job.height);
    arithmetic_ = job.arithmetic;
    orientation_ = exifOrientationOf(data).value;
    return true;
}

void JpegCodec::clear() {
    data_.clear();
    sourceName_.clear();
    storedSize_ = QSize();
    arithmetic_ = false;
    orientation_ = 1;
}

namespace {

QSize decodedSize(QSize stored, bool half) {
    return half ? QSize((stored.width() + 1) / 2, (stored.height() + 1) / 2) : stored;
}

}  // namespace

QSize JpegCodec::size() const {
    const QSize decoded = decodedSize(storedSize_, halfScale_);
    return upright_ && ExifOrientation{orientation_}.swapsSides() ? decoded.transposed() : decoded;
}

QImage JpegCodec::decode(QString* warning) const {
    if (warning)
        warning->clear();
    if (isEmpty())
        return QImage();
    const QSize outputSize = decodedSize(storedSize_, halfScale_);
    // The stored size bounds the work and libjpeg's own memory, also when the
    // picture is decoded at half its size.
    checkPictureSize(storedSize_, sourceName_);
    const qint64 claimed = qint64(storedSize_.width()) * storedSize_.height();
    if (!arithmetic_ && claimed > data_.size() * maxPixelsPerByte) {
        throw AppError(QStringLiteral("Cannot read the JPEG picture %1: its header claims %2x%3 pixels, "
                                      "more than %4 bytes of data can hold")
                           .arg(sourceName_)
                           .arg(storedSize_.width())
                           .arg(storedSize_.height())
                           .arg(data_.size()));
    }
    DecodeJob job;
    job.data = &data_;
    job.halfScale = halfScale_;
    job.expectedWidth = outputSize.width();
    job.expectedHeight = outputSize.height();
    switch (runDecode(job)) {
        case DecodeJob::Ok:
            if (warning)
                *warning = QString::fromLocal8Bit(job.err.warning);
            return upright_ ? turnedUpright(job.image, orientation_) : job.image;
        case DecodeJob::OutOfMemory:
            throw AppError(QStringLiteral("Not enough memory to open the picture %1 (%2x%3 pixels)")
                               .arg(sourceName_)
                               .arg(outputSize.width())
                               .arg(outputSize.height()));
        case DecodeJob::Failed:
            break;
    }
    const QString reason = QString::fromLocal8Bit(job.err.message);
    if (job.err.damaged)
        throw AppError(QStringLiteral("Cannot read the JPEG picture %1: %2 (%3)")
                           .arg(sourceName_,
                                job.err.damage == JWRN_JPEG_EOF ? QStringLiteral("the file ends early")
                                                                : QStringLiteral("its data is damaged"),
                                reason));
    throw AppError(QStringLiteral("Cannot read the JPEG picture %1: %2").arg(sourceName_, reason));
}

void JpegCodec::encodeTo(const QImage& picture, QIODevice& device, const QString& deviceName) {
    const QImage rgb =
        picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    auto dest = std::make_unique<DeviceDestination>();
    dest->device = &device;
    EncodeJob job;
    job.picture = &rgb;
    job.dest = dest.get();
    if (runEncode(job))
        return;
    if (dest->writeFailed)
        throw AppError::cannotCreateFile(deviceName);
    throw AppError(QStringLiteral("Cannot write JPEG data: %1").arg(QString::fromLocal8Bit(job.err.message)));
}

QByteArray JpegCodec::encode(const QImage& picture) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    encodeTo(picture, buffer, QString());
    return data;
}

void JpegCodec::saveToFile(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreateFile(path);
    encodeTo(picture, file, path);
    if (!file.flush() || !file.commit())
        throw AppError::cannotCreateFile(path);
}

void JpegCodec::writeEncoded(const QByteArray& data, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush() ||
        !file.commit())
        throw AppError::cannotCreateFile(path);
}
