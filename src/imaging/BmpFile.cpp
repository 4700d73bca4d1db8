#include "imaging/BmpFile.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "base/AppError.h"
#include "imaging/JpegCodec.h"

QImage readBmpFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpenFile(path);
    QImageReader reader(&file, "bmp");
    // Qt reports the height of a bitmap stored top-down as negative.
    const QSize size(reader.size().width(), qAbs(reader.size().height()));
    if (size.isValid())
        checkPictureSize(size, path);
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
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)) || !file.commit())
        throw AppError::cannotCreateFile(path);
}
