#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A JPEG picture written out again and again must not go through the decoder and
// the encoder each time: every round loses detail and drifts the colours. A picture
// that is what a JPEG file holds is written as that file's bytes.

// True when both paths name the same existing file (links followed).
bool isSameFile(const QString& a, const QString& b);

// Writes the JPEG data read from the file source to target, through a temporary
// file beside it; a target that is source itself is left as it is. Throws AppError
// "Cannot create file <target>" when target cannot be written.
void writeJpegBytes(const QByteArray& data, const QString& source, const QString& target);

// Writes picture to target as JPEG: when the JPEG file source decodes (at full size)
// to exactly the picture's pixels, source's bytes are written (writeJpegBytes);
// otherwise the picture is encoded. Returns whether source's bytes were taken.
// Throws AppError when a file cannot be written.
bool writeJpegKeepingSource(const QImage& picture, const QString& source, const QString& target);
