#pragma once

#include <QImage>
#include <QSize>

// Stretches the whole picture onto a new 24-bit picture of the given size without
// blending, as the window system's COLORONCOLOR stretch mode does: each target pixel
// takes the source pixel at floor(target * sourceSize / targetSize) in each
// direction, so rows and columns that do not fit are dropped (shrinking) or repeated
// (enlarging). The aspect ratio is not kept. An empty source gives a black picture.
QImage stretchColorOnColor(const QImage& source, const QSize& size);

// Stretches the whole picture onto a new 24-bit picture of the given size as the
// window system's default BLACKONWHITE stretch mode does: where a direction shrinks,
// the source pixels that fall onto one target pixel (from floor(target * sourceSize /
// targetSize) up to the next target's start) are combined with a bitwise AND of
// their colour values, so dark detail survives on a light page; where it enlarges,
// pixels are repeated. The aspect ratio is not kept. An empty source gives white.
QImage stretchBlackOnWhite(const QImage& source, const QSize& size);
