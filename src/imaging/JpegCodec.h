#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// JPEG reading and writing through libjpeg. Reading happens in two steps, as the
// picture loads need it: load() takes the whole file and reads its header, so the
// size is known (and judged) before any pixel memory is allocated; decode() then
// turns the data into a 24-bit RGB picture.
//
// Decoding: RGB output whatever the stored colour space (greyscale shown in colour,
// CMYK and YCCK converted here, Adobe-inverted CMYK recognised by its marker), the
// accurate integer inverse DCT, fancy upsampling, block smoothing, no colour
// quantisation, and scale 1/1 or 1/2 through libjpeg's scaled decoding. The picture
// comes out upright: mirrored and turned as its EXIF orientation says, as browsers
// show it (ExifOrientation), unless it is asked for as stored. Data that libjpeg
// finds damaged (the file ends early, the coded data is corrupt) is refused; a
// warning it only works around is said beside the picture.
// Encoding: quality 100 with baseline tables, sequential, JFIF, default subsampling.
//
// Failures are AppErrors carrying a readable text; libjpeg never ends the process
// and nothing of its types is visible here.
class QIODevice;

class JpegCodec {
public:
    // Pictures with more pixels than this are refused before decoding.
    static constexpr qint64 maxPixels = 200'000'000;

    // Reads the whole file and its header. Returns false when the data is no JPEG
    // image whose header can be read. Throws AppError "Cannot open file <path>" when
    // the file is missing or cannot be read.
    bool loadFromFile(const QString& path);
    // The same for data already in memory; sourceName names it in error texts.
    bool loadFromData(const QByteArray& data, const QString& sourceName = QString());

    bool isEmpty() const { return data_.isEmpty(); }
    void clear();

    // Decoding at half size: each dimension halved, a remainder counting as a whole pixel.
    void setHalfScale(bool half) { halfScale_ = half; }
    bool halfScale() const { return halfScale_; }

    // Whether decode() turns the picture upright as its EXIF orientation says (the
    // default), or gives it as stored.
    void setUpright(bool upright) { upright_ = upright; }
    bool upright() const { return upright_; }
    // The file's EXIF orientation, 1 to 8 (1 when it has none).
    int orientation() const { return orientation_; }

    // The size stored in the file, and the size decode() gives (its sides swapped
    // when the picture is turned upright by a quarter).
    QSize storedSize() const { return storedSize_; }
    QSize size() const;

    // Decodes into a QImage::Format_RGB888 picture of size(). Throws AppError when the
    // picture is too large to hold, when its header claims more pixels than the data
    // of a real picture could hold, when it has more scans than a real picture has,
    // when the file ends early or its data is corrupt, or when its data cannot be
    // decoded. Given warning, it receives the text of the first warning libjpeg
    // worked around ("Corrupt JPEG data: 3 extraneous bytes before marker 0xd9"), or
    // is emptied.
    QImage decode(QString* warning = nullptr) const;

    // Encodes the picture (converted to 24-bit RGB) into memory. Throws AppError on failure.
    static QByteArray encode(const QImage& picture);
    // Encodes the picture and writes the data to the device as it is produced. Throws
    // AppError "Cannot create file <deviceName>" when the device refuses data, another
    // AppError when the picture cannot be encoded.
    static void encodeTo(const QImage& picture, QIODevice& device, const QString& deviceName);
    // Encodes the picture and writes it to a temporary file beside the target, which
    // is then renamed over it: a failed save leaves an existing file intact. Throws
    // AppError "Cannot create file <path>" when the file cannot be written.
    static void saveToFile(const QImage& picture, const QString& path);
    // Writes encoded data the same safe way.
    static void writeEncoded(const QByteArray& data, const QString& path);

private:
    QByteArray data_;
    QString sourceName_;
    QSize storedSize_;
    bool arithmetic_ = false;  // arithmetic-coded rather than Huffman-coded
    int orientation_ = 1;
    bool halfScale_ = false;
    bool upright_ = true;
};

// Refuses a picture of the given size when it is larger than the program can hold:
// throws AppError with a message naming the size. Used by every picture load before
// the pixels are allocated.
void checkPictureSize(const QSize& size, const QString& sourceName);
void checkPictureSize(qint64 width, qint64 height, const QString& sourceName);
