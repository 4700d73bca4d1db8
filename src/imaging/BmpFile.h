#pragma once

#include <QImage>
#include <QString>

// Reads a Windows bitmap (1, 4, 8, 16, 24 or 32 bits, RLE-compressed or not, rows
// stored bottom-up or top-down) as a 24-bit picture (QImage::Format_RGB888). The
// size is judged from the header before the pixels are read. Throws AppError
// "Cannot open file <path>" when the file is missing or unreadable, and an AppError
// when the data is no valid bitmap or the picture is too large to hold.
QImage readBmpFile(const QString& path);

// Writes the picture as a 24-bit Windows bitmap. The file is written beside the
// target and renamed over it, so a failed write leaves an existing file intact.
// Throws AppError "Cannot create file <path>" on failure.
void writeBmpFile(const QImage& picture, const QString& path);
