#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Helpers shared by the imaging tests: test pictures, and the independent tools that
// make and read foreign files. A missing tool or a failing run throws
// std::runtime_error with a message naming it, so the test fails clearly.
namespace imagingtest {

// A smooth gradient with a little deterministic noise: realistic content that JPEG
// keeps within a small tolerance.
QImage gradientPicture(int width, int height, unsigned seed = 1);
// A smooth gradient without noise or edges.
QImage smoothPicture(int width, int height);
// Four solid quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
QImage quadrantPicture(int width, int height);

void writePpm(const QImage& picture, const QString& path);
QImage readPpm(const QString& path);

// Runs convert, cjpeg or djpeg with the arguments; throws when it fails.
void convert(const QStringList& arguments);
void cjpeg(const QStringList& arguments);
void djpeg(const QStringList& arguments);

// A JPEG made by cjpeg from the picture, with extra cjpeg options; returns its path.
QString cjpegFile(const QImage& picture, const QString& folder, const QString& name,
                  const QStringList& options = {});
// The picture djpeg decodes from a JPEG file, with extra djpeg options; a file that
// djpeg reads with warnings (truncated) counts.
QImage djpegPicture(const QString& jpegPath, const QStringList& options = {});

// Largest difference of any channel of any pixel; -1 when the sizes differ.
int maxChannelDifference(const QImage& a, const QImage& b);
// Mean absolute channel difference; -1 when the sizes differ.
double meanChannelDifference(const QImage& a, const QImage& b);

// The JPEG data with an APP1 segment of EXIF data holding the Orientation tag put
// right after its start marker, in little- or big-endian byte order, as cameras
// write it.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation, bool bigEndian = false);
// The picture as a browser shows a picture stored with the EXIF orientation, pixel
// for pixel from the orientation's definition (the row and column the stored
// picture's first row and column become).
QImage shownWithOrientation(const QImage& stored, int orientation);

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& data);

}  // namespace imagingtest
