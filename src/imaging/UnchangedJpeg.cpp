/*
 * Puts a JPEG on disk with as little re-encoding as the picture allows. keptJpegBytes does the
 * deciding: it compares the source's decoded pixels with the picture, and its empty answer is what
 * sends writeJpegKeepingSource to the encoder. Otherwise the orientation tag chooses between a
 * plain copy, which is skipped when source and target are one file, and a retagged copy.
 */
#include "imaging/UnchangedJpeg.h"

#include <QFile>
#include <QFileInfo>

#include "base/AppError.h"
#include "imaging/ExifOrientation.h"
#include "imaging/JpegCodec.h"

bool isSameFile(const QString& a, const QString& b) {
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; without the first test two
    // missing files would count as the same one.
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

void writeJpegBytes(const QByteArray& data, const QString& source, const QString& target) {
    if (isSameFile(source, target))
        return;
    JpegCodec::writeEncoded(data, target);
}

bool writeJpegAsStored(const QByteArray& data, const QString& source, const QString& target) {
    if (exifOrientationOf(data).value == 1) {
        writeJpegBytes(data, source, target);
        return true;
    }
    JpegCodec::writeEncoded(withStoredOrientation(data), target);
    return false;
}

QByteArray keptJpegBytes(const QImage& picture, const QString& source, bool* retagged) {
    QFile file(source);
    QByteArray data;
    // No larger than a picture the window opens.
    if (!picture.isNull() && file.open(QIODevice::ReadOnly) && file.size() <= (qint64(1) << 30))
        data = file.readAll();
    file.close();
    JpegCodec codec;
    bool same = false;
    try {
        // Decoding must leave the rows as stored: a picture turned upright has other pixels than
        // the bytes that would be written.
        codec.setUpright(false);
        // The size is compared before decoding, so a picture of another size costs no full decode.
        // QImage's comparison also looks at the pixel format, hence the conversion.
        if (!data.isEmpty() && codec.loadFromData(data, source) && codec.storedSize() == picture.size())
            same = codec.decode() == picture.convertToFormat(QImage::Format_RGB888);
    } catch (const AppError&) {
        // A source that cannot be decoded holds no picture to keep.
    }
    if (!same)
        return QByteArray();
    const bool turned = exifOrientationOf(data).value != 1;
    // Set only when bytes are returned; on an empty answer the caller's value stays as it was.
    if (retagged)
        *retagged = turned;
    return turned ? withStoredOrientation(std::move(data)) : data;
}

bool writeJpegKeepingSource(const QImage& picture, const QString& source, const QString& target) {
    bool retagged = false;
    const QByteArray kept = keptJpegBytes(picture, source, &retagged);
    if (kept.isEmpty()) {
        JpegCodec::saveToFile(picture, target);
        return false;
    }
    // Retagged bytes differ from source's, so they are written also over source itself.
    if (retagged)
        JpegCodec::writeEncoded(kept, target);
    else
        writeJpegBytes(kept, source, target);
    return true;
}
