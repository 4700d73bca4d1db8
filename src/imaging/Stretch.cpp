#include "imaging/Stretch.h"

#include <cstring>
#include <vector>

QImage stretchColorOnColor(const QImage& source, const QSize& size) {
    QImage result(size, QImage::Format_RGB888);
    if (result.isNull())
        return result;
    if (source.isNull() || source.width() == 0 || source.height() == 0) {
        result.fill(Qt::black);
        return result;
    }
    const QImage rgb =
        source.format() == QImage::Format_RGB888 ? source : source.convertToFormat(QImage::Format_RGB888);
    const qint64 sw = rgb.width(), sh = rgb.height();
    const int dw = size.width(), dh = size.height();

    // Byte offset of the source pixel for every target column.
    std::vector<qsizetype> columnOffset(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x)
        columnOffset[static_cast<size_t>(x)] = static_cast<qsizetype>(x * sw / dw) * 3;

    int previousRow = -1;
    for (int y = 0; y < dh; ++y) {
        const int sy = static_cast<int>(y * sh / dh);
        uchar* out = result.scanLine(y);
        if (sy == previousRow) {
            // A repeated row: copy the one just made.
            std::memcpy(out, result.constScanLine(y - 1), static_cast<size_t>(dw) * 3);
            continue;
        }
        const uchar* in = rgb.constScanLine(sy);
        for (int x = 0; x < dw; ++x) {
            const uchar* p = in + columnOffset[static_cast<size_t>(x)];
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out += 3;
        }
        previousRow = sy;
    }
    return result;
}
