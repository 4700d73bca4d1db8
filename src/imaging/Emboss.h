#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

// Embossing a line of text into a picture: a dark copy of the text (the shadow pass)
// and a light copy one pixel right and one up (the highlight pass). Each pass lays a
// 200x50 text mask at an anchor pixel of the picture and changes every picture pixel
// under a mask pixel that is not exactly white, each channel on its own.

constexpr int embossMaskWidth = 200;
constexpr int embossMaskHeight = 50;
constexpr int embossShadowAmount = 38;
constexpr int embossHighlightAmount = 12;

// A channel value darkened or lightened by amount, kept within 0..255. An amount
// below 1 counts as 1.
int embossChannel(int value, int amount, bool lighten);

// The 200x50 mask of a text: white, with the text drawn as one line in font and
// colour, its character cell's top-left at 1,1. Whatever lies beyond the mask's
// edges is cut off. The font is drawn without smoothing, so every pixel of the
// mask is either the text colour or white. Needs a QGuiApplication for the fonts.
QImage embossTextMask(const QString& text, const QFont& font, const QColor& colour);

// Called once per mask row, before the row is applied; advance says whether the
// progress shown for the pass moves on by one step at this row.
using EmbossRowCallback = std::function<void(bool advance)>;

// One pass over picture: every mask pixel that is not exactly white changes the
// picture pixel at anchor plus its position (darkening or lightening by amount);
// pixels outside the picture are left alone. The progress rule: a threshold T
// starts at the mask height x 0.01 rounded to the nearest integer (halves to even)
// and moves on by the same step each time a row beyond it advances; with the
// 50-row mask that advances on every row after the first, 49 steps in all.
void embossPass(QImage& picture, const QImage& mask, QPoint anchor, int amount, bool lighten,
                const EmbossRowCallback& beforeRow = {});

// Puts the working copy back onto the picture at 0,0: the overlapping part is
// copied, so a picture that changed size meanwhile keeps its own size.
void putBackAt00(QImage& picture, const QImage& work);
