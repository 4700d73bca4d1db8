#include "imaging/BmpFile.h"

#include <QImageWriter>
#include <QSaveFile>

#include "app/AppError.h"

void writeBmpFile(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreateFile(path);
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)) || !file.commit())
        throw AppError::cannotCreateFile(path);
}
