#include "imaging/UnchangedJpeg.h"

#include <QFile>
#include <QFileInfo>

#include "base/AppError.h"
#include "imaging/ExifOrientation.h"
#include "imaging/JpegCodec.h"

bool isSameFile(const QString& a, const QString& b) {
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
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

bool writeJpegKeepingSource(const QImage& picture, const QString& source, const QString& target) {
    QFile file(source);
    QByteArray data;
    if (!picture.isNull() && file.open(QIODevice::ReadOnly))
        data = file.readAll();
    file.close();
    JpegCodec codec;
    bool same = false;
    try {
        codec.setUpright(false);
        if (!data.isEmpty() && codec.loadFromData(data, source) && codec.storedSize() == picture.size())
            same = codec.decode() == picture.convertToFormat(QImage::Format_RGB888);
    } catch (const AppError&) {
        // A source that cannot be decoded holds no picture to keep.
    }
    if (same)
        writeJpegAsStored(data, source, target);
    else
        JpegCodec::saveToFile(picture, target);
    return same;
}
