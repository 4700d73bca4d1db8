#pragma once

#include <QImage>
#include <QString>

// The mini browser's frame picture. A skin covers the window, 527x332 pixels; a file
// larger than this is no skin.
inline constexpr qint64 maxSkinFileBytes = qint64(64) << 20;

// Reads a skin: a Windows bitmap, judged by the bitmap reader before its pixels are
// read. Throws AppError "Cannot open file <path>" when the file is missing, no file,
// or larger than maxSkinFileBytes, and the bitmap reader's AppError when it is no
// valid bitmap or too large a picture.
QImage readSkin(const QString& path);
