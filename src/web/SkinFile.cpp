/*
 * Gates the bitmap reader behind a cheap file check.
 */
#include "web/SkinFile.h"

#include <QFileInfo>

#include "base/AppError.h"
#include "imaging/BmpFile.h"

QImage readSkin(const QString& path) {
    const QFileInfo info(path);
    // Exactly 64 MiB still passes.
    if (!info.isFile() || info.size() > maxSkinFileBytes)
        throw AppError::cannotOpenFile(path);
    return readBmpFile(path);
}
