#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A JPEG picture written out again and again must not go through the decoder and
// the encoder each time: every round loses detail and drifts the colours. A picture
// that is what a JPEG file holds is written as that file's bytes. Browsers turn a
// JPEG as its EXIF orientation says, so the bytes are taken as they are only when
// the orientation is 1 or absent; otherwise the picture is written as it is stored
// with the orientation made 1 (the same bytes but for the tag's value), or encoded
// anew when it is what the file shows turned upright.

// True when both paths name the same existing file (links followed).
bool isSameFile(const QString& a, const QString& b);

// Writes the JPEG data read from the file source to target, through a temporary
// file beside it; a target that is source itself is left as it is. Throws AppError
// "Cannot create file <target>" when target cannot be written.
void writeJpegBytes(const QByteArray& data, const QString& source, const QString& target);

// Writes the JPEG data read from the file source to target so that browsers show its
// picture as the file stores it, without decoding it: the bytes as they are
// (writeJpegBytes) when its EXIF orientation is 1 or absent, otherwise the bytes with
// the orientation made 1, written to target also when it is source itself. Returns
// whether the bytes went as they are. Throws AppError "Cannot create file <target>"
// when target cannot be written.
bool writeJpegAsStored(const QByteArray& data, const QString& source, const QString& target);

// The bytes to write for picture when the JPEG file source decodes (at full size, as
// stored) to exactly the picture's pixels: source's bytes, with an EXIF orientation
// other than 1 made 1 (retagged then tells so). Empty when it does not, or when
// source cannot be read or is larger than a picture the window opens.
QByteArray keptJpegBytes(const QImage& picture, const QString& source, bool* retagged = nullptr);

// Writes picture to target as JPEG: when the JPEG file source decodes (at full size,
// as stored) to exactly the picture's pixels, source's bytes are written
// (writeJpegAsStored); otherwise the picture is encoded. Returns whether source's
// bytes were taken.
// Throws AppError when a file cannot be written.
bool writeJpegKeepingSource(const QImage& picture, const QString& source, const QString& target);
