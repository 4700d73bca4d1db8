/*
 * Text is rendered into a mask, and a pass then uses that mask purely as a stencil: a mask pixel's
 * colour decides whether the picture pixel below it changes, not by how much. Amount and direction
 * come from the caller and are the same for the whole pass. A working copy can afterwards be laid
 * back over the top-left corner of a picture.
 */
#include "imaging/Emboss.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QFontMetrics>
#include <QPainter>

int embossChannel(int value, int amount, bool lighten) {
    const int a = std::max(amount, 1);
    return lighten ? std::min(value + a, 255) : std::max(value - a, 0);
}

QImage embossTextMask(const QString& text, const QFont& font, const QColor& colour) {
    QImage mask(embossMaskWidth, embossMaskHeight, QImage::Format_RGB32);
    mask.fill(Qt::white);
    if (text.isEmpty())
        return mask;
    QFont plain = font;
    // Smoothed edges would be off-white pixels, which embossPass changes by the full amount, so
    // letters would come out thicker.
    plain.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&mask);
    painter.setFont(plain);
    painter.setPen(colour);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    // The cell's top is at 1, so the baseline lies one ascent below it.
    const QFontMetrics metrics(plain, &mask);
    painter.drawText(QPoint(1, 1 + metrics.ascent()), text);
    return mask;
}

void embossPass(QImage& picture, const QImage& mask, QPoint anchor, int amount, bool lighten,
                const EmbossRowCallback& beforeRow) {
    // A null picture stays null: its height of 0 fails the range test on every row, while
    // beforeRow still runs.
    if (!picture.isNull() && picture.format() != QImage::Format_RGB888)
        picture = picture.convertToFormat(QImage::Format_RGB888);
    const QImage rgbMask = mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32
                               ? mask
                               : mask.convertToFormat(QImage::Format_RGB32);
    // A lookup table of the channel change, so a pixel costs three loads.
    uchar changed[256];
    // Darkening by 38, for example, maps 100 to 62 and 20 to 0.
    for (int c = 0; c < 256; ++c)
        changed[c] = static_cast<uchar>(embossChannel(c, amount, lighten));

    const int rows = rgbMask.height(), columns = rgbMask.width();
    long threshold = std::lrint(rows * 0.01);
    // A 200-row mask gives a step of 2, so rows 3, 5, 7 and so on advance.
    const long step = threshold;
    for (int y = 0; y < rows; ++y) {
        bool advance = false;
        if (y > threshold) {
            advance = true;
            threshold += step;
        }
        // Called ahead of the range test, so rows outside the picture count towards progress too.
        if (beforeRow)
            beforeRow(advance);
        const int py = anchor.y() + y;
        if (py < 0 || py >= picture.height())
            continue;
        const auto* maskRow = reinterpret_cast<const QRgb*>(rgbMask.constScanLine(y));
        uchar* line = nullptr;
        for (int x = 0; x < columns; ++x) {
            // The top byte is alpha or unused, so only the three colour bytes are compared.
            if ((maskRow[x] & 0xFFFFFFu) == 0xFFFFFFu)
                continue;
            const int px = anchor.x() + x;
            if (px < 0 || px >= picture.width())
                continue;
            // scanLine() detaches a shared image by copying its pixels, so it waits for the first
            // pixel that really changes.
            if (!line)
                line = picture.scanLine(py);
            uchar* p = line + px * 3;
            p[0] = changed[p[0]];
            p[1] = changed[p[1]];
            p[2] = changed[p[2]];
        }
    }
}

void putBackAt00(QImage& picture, const QImage& work) {
    if (picture.size() == work.size() && picture.format() == work.format()) {
        // Assignment shares the pixel data until one of the two images is modified.
        picture = work;
        return;
    }
    if (picture.isNull() || work.isNull())
        return;
    const QImage source = work.format() == picture.format() ? work : work.convertToFormat(picture.format());
    const int rows = std::min(picture.height(), source.height());
    // Bytes of the overlap only: 100 shared pixels at 24 bits make 300, leaving the rest of each
    // row untouched.
    const qsizetype bytes = qsizetype(std::min(picture.width(), source.width())) * picture.depth() / 8;
    for (int y = 0; y < rows; ++y)
        std::memcpy(picture.scanLine(y), source.constScanLine(y), size_t(bytes));
}
