/*
 * Resizes pictures with integer arithmetic alone, in two independent ways. One picks a single
 * source pixel for each target pixel; the other ANDs together every source pixel that lands on it.
 * Both work out the column mapping once before the rows, convert the source to the layout their
 * inner loop reads, and return a null picture when the result cannot be allocated.
 */
#include "imaging/Stretch.h"

#include <algorithm>
#include <cstring>
#include <utility>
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
    // The product is taken in 64 bits because sw is qint64. Shrinking 5 columns to 3 picks source
    // columns 0, 1 and 3, stored as byte offsets 0, 3 and 9.
    for (int x = 0; x < dw; ++x)
        columnOffset[static_cast<size_t>(x)] = static_cast<qsizetype>(x * sw / dw) * 3;

    // No source row is -1, so the first target row is built from the source and the copy below has
    // a row above it to read.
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

namespace {

// The source range [first, last) that falls onto each target index.
std::vector<std::pair<int, int>> andRanges(int sourceSize, int targetSize) {
    std::vector<std::pair<int, int>> ranges(static_cast<size_t>(targetSize));
    // Shrinking 5 to 3 gives [0,1), [1,3) and [3,5), which together cover each source index once.
    // Enlarging 2 to 4 would leave some ranges empty, so max widens them to one pixel: [0,1),
    // [0,1), [1,2), [1,2).
    for (int i = 0; i < targetSize; ++i) {
        const int first = static_cast<int>(qint64(i) * sourceSize / targetSize);
        const int next = static_cast<int>(qint64(i + 1) * sourceSize / targetSize);
        ranges[static_cast<size_t>(i)] = {first, std::max(first + 1, next)};
    }
    return ranges;
}

}  // namespace

QImage stretchBlackOnWhite(const QImage& source, const QSize& size) {
    QImage result(size, QImage::Format_RGB888);
    if (result.isNull())
        return result;
    if (source.isNull() || source.width() == 0 || source.height() == 0) {
        result.fill(Qt::white);
        return result;
    }
    const QImage rgb =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int sw = rgb.width();
    const auto columns = andRanges(sw, size.width());
    const auto rows = andRanges(rgb.height(), size.height());

    // Combining whole rows first means each source row is read in one pass; the columns are then
    // reduced from this buffer. One AND of a QRgb handles its channels together, as no bit carries
    // into a neighbour.
    std::vector<QRgb> combinedRow(static_cast<size_t>(sw));
    for (int y = 0; y < size.height(); ++y) {
        // The source rows of this target row, ANDed into one.
        const auto [firstRow, endRow] = rows[static_cast<size_t>(y)];
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(firstRow));
        std::copy(line, line + sw, combinedRow.begin());
        for (int sy = firstRow + 1; sy < endRow; ++sy) {
            line = reinterpret_cast<const QRgb*>(rgb.constScanLine(sy));
            for (int x = 0; x < sw; ++x)
                combinedRow[static_cast<size_t>(x)] &= line[x];
        }
        uchar* out = result.scanLine(y);
        for (const auto& [firstColumn, endColumn] : columns) {
            QRgb value = combinedRow[static_cast<size_t>(firstColumn)];
            for (int sx = firstColumn + 1; sx < endColumn; ++sx)
                value &= combinedRow[static_cast<size_t>(sx)];
            out[0] = static_cast<uchar>(qRed(value));
            out[1] = static_cast<uchar>(qGreen(value));
            out[2] = static_cast<uchar>(qBlue(value));
            out += 3;
        }
    }
    return result;
}
