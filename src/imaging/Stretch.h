#pragma once

#include <QImage>
#include <QSize>

// Stretches the whole picture onto a new 24-bit picture of the given size without
// blending, as the window system's COLORONCOLOR stretch mode does: each target pixel
// takes the source pixel at floor(target * sourceSize / targetSize) in each
// direction, so rows and columns that do not fit are dropped (shrinking) or repeated
// (enlarging). The aspect ratio is not kept. An empty source gives a black picture.
QImage stretchColorOnColor(const QImage& source, const QSize& size);
