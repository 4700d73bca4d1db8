#pragma once

#include <QImage>
#include <QString>

// Writes the picture as a 24-bit Windows bitmap. The file is written beside the
// target and renamed over it, so a failed write leaves an existing file intact.
// Throws AppError "Cannot create file <path>" on failure.
void writeBmpFile(const QImage& picture, const QString& path);
