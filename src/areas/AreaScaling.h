#pragma once

#include <QSize>

class PageDocument;

// Scales the page's areas with their picture, for a picture brought from one size to
// another: every readable area with whole-number coordinates is rewritten by the
// AREA writer with its coordinates scaled, rounded to whole pixels and kept on the
// new picture (a circle's radius scales by the mean of the two factors). Lines that
// are no readable area, and areas covering the whole picture, stay as they are.
// Nothing changes when either size is empty or the sizes are equal.
void scaleAreaLines(PageDocument& document, QSize from, QSize to);
