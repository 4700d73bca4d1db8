#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// The orientation a JPEG file's EXIF data gives its picture, which browsers apply
// when they show it: the value of the Orientation tag (0x0112) of the first IFD in
// the first APP1 segment holding EXIF data before the picture's data begins, read in
// either byte order. 1 means the picture is shown as stored; 2 to 8 mirror and turn
// it; a file without one, or with a value outside 1 to 8, is shown as stored.
struct ExifOrientation {
    int value = 1;
    // Where the tag's two bytes of value stand in the file; -1 without a tag.
    qsizetype offset = -1;
    // Whether the picture's sides change places when it is shown (5 to 8).
    bool swapsSides() const { return value >= 5; }
};

ExifOrientation exifOrientationOf(QByteArrayView jpeg);

// The data with its orientation tag set to 1 and nothing else changed: browsers
// then show the picture as it is stored. Data with no tag is returned as it is.
QByteArray withStoredOrientation(QByteArray jpeg);

// The stored picture mirrored and turned as the orientation says, as browsers
// show it.
QImage turnedUpright(const QImage& stored, int orientation);
