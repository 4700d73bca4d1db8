#include "links/HiddenAreas.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

// One bit per pixel of the picture, set once some area has claimed the pixel.
class PixelBits {
public:
    PixelBits(int width, int height)
        : words_((width + 63) / 64), bits_(std::size_t(words_) * std::size_t(height), 0) {}

    // Whether every pixel of the span is claimed.
    bool allSet(int y, PixelSpan s) const {
        const std::uint64_t* row = bits_.data() + std::size_t(y) * words_;
        int x = s.x0;
        while (x < s.x1) {
            const int w = x / 64;
            const int from = x % 64;
            const int to = std::min(64, from + (s.x1 - x));
            const std::uint64_t mask = maskOf(from, to);
            if ((row[w] & mask) != mask)
                return false;
            x += to - from;
        }
        return true;
    }

    void set(int y, PixelSpan s) {
        std::uint64_t* row = bits_.data() + std::size_t(y) * words_;
        int x = s.x0;
        while (x < s.x1) {
            const int w = x / 64;
            const int from = x % 64;
            const int to = std::min(64, from + (s.x1 - x));
            row[w] |= maskOf(from, to);
            x += to - from;
        }
    }

private:
    static std::uint64_t maskOf(int from, int to) {
        const std::uint64_t upper = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
        return upper & ~((std::uint64_t(1) << from) - 1);
    }

    int words_;
    std::vector<std::uint64_t> bits_;
};

// Areas by the 32x32 cells of the picture their pixels' box touches, each cell's
// list in page order: the candidates for covering an area are found near it.
class CellIndex {
public:
    static constexpr int cell = 32;

    CellIndex(const QList<QRect>& boxes, QSize picture)
        : columns_((picture.width() + cell - 1) / cell),
          cells_(std::size_t(columns_) * std::size_t((picture.height() + cell - 1) / cell)) {
        for (int i = 0; i < boxes.size(); ++i) {
            const QRect& b = boxes[i];
            if (b.isEmpty())
                continue;
            for (int cy = b.top() / cell; cy <= b.bottom() / cell; ++cy)
                for (int cx = b.left() / cell; cx <= b.right() / cell; ++cx)
                    cells_[std::size_t(cy) * columns_ + cx].push_back(i);
        }
    }

    // The areas before limit whose box touches a cell of box, in page order.
    std::vector<int> before(int limit, const QRect& box) const {
        std::vector<int> out;
        for (int cy = box.top() / cell; cy <= box.bottom() / cell; ++cy)
            for (int cx = box.left() / cell; cx <= box.right() / cell; ++cx)
                for (int i : cells_[std::size_t(cy) * columns_ + cx]) {
                    if (i >= limit)
                        break;
                    out.push_back(i);
                }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    int columns_;
    std::vector<std::vector<int>> cells_;
};

// Removes the pixels of cut from spans; true when some were there.
bool subtract(QList<PixelSpan>& spans, const QList<PixelSpan>& cut) {
    bool hit = false;
    QList<PixelSpan> out;
    for (PixelSpan s : spans) {
        for (const PixelSpan& c : cut) {
            if (c.x1 <= s.x0 || c.x0 >= s.x1)
                continue;
            hit = true;
            if (c.x0 > s.x0)
                out.append({s.x0, c.x0});
            s.x0 = c.x1;
            if (s.x0 >= s.x1)
                break;
        }
        if (s.x0 < s.x1)
            out.append(s);
    }
    spans = out;
    return hit;
}

// The areas before hidden whose pixels a click on its pixels reaches first.
QList<int> winnersOver(int hidden, const QList<std::optional<AreaGeometry>>& shapes,
                       const QList<QRect>& boxes, const CellIndex& index, QSize picture) {
    const QRect box = boxes[hidden];
    const std::vector<int> candidates = index.before(hidden, box);
    std::vector<bool> won(candidates.size(), false);
    QList<PixelSpan> left;
    QList<PixelSpan> theirs;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        left.clear();
        shapes[hidden]->appendSpans(y, picture.width(), left);
        for (std::size_t k = 0; k < candidates.size() && !left.isEmpty(); ++k) {
            const int j = candidates[k];
            if (y < boxes[j].top() || y > boxes[j].bottom())
                continue;
            theirs.clear();
            shapes[j]->appendSpans(y, picture.width(), theirs);
            if (subtract(left, theirs))
                won[k] = true;
        }
    }
    QList<int> out;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (won[k])
            out.append(candidates[k]);
    return out;
}

}  // namespace

QList<HiddenArea> findHiddenAreas(const QList<std::optional<AreaGeometry>>& shapes, QSize picture) {
    QList<HiddenArea> hidden;
    if (picture.width() <= 0 || picture.height() <= 0)
        return hidden;
    const QRect whole(QPoint(0, 0), picture);
    QList<QRect> boxes;
    boxes.reserve(shapes.size());
    for (const std::optional<AreaGeometry>& g : shapes)
        boxes.append(g ? g->pixelBounds().intersected(whole) : QRect());

    PixelBits claimed(picture.width(), picture.height());
    QList<PixelSpan> spans;
    for (int i = 0; i < shapes.size(); ++i) {
        const QRect& box = boxes[i];
        if (box.isEmpty())
            continue;
        bool anyPixel = false;
        bool allClaimed = true;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            spans.clear();
            shapes[i]->appendSpans(y, picture.width(), spans);
            for (const PixelSpan& s : spans) {
                anyPixel = true;
                if (allClaimed && !claimed.allSet(y, s))
                    allClaimed = false;
                claimed.set(y, s);
            }
        }
        if (anyPixel && allClaimed)
            hidden.append(HiddenArea{i, {}});
    }
    if (hidden.isEmpty())
        return hidden;
    const CellIndex index(boxes, picture);
    for (HiddenArea& h : hidden)
        h.coveredBy = winnersOver(h.index, shapes, boxes, index, picture);
    return hidden;
}
