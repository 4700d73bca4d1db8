#include "links/HiddenAreas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// One bit per pixel of the picture, set once some area has claimed the pixel.
class PixelBits {
public:
    PixelBits(int width, int height)
        : words_((width + 63) / 64), bits_(std::size_t(words_) * std::size_t(height), 0) {}

    // Claims the pixels of the span; true when some of them were not claimed yet.
    bool claim(int y, PixelSpan s) {
        std::uint64_t* row = bits_.data() + std::size_t(y) * words_;
        std::uint64_t fresh = 0;
        int x = s.x0;
        while (x < s.x1) {
            const int w = x / 64;
            const int from = x % 64;
            const int to = std::min(64, from + (s.x1 - x));
            const std::uint64_t mask = maskOf(from, to);
            fresh |= mask & ~row[w];
            row[w] |= mask;
            x += to - from;
        }
        return fresh != 0;
    }

private:
    static std::uint64_t maskOf(int from, int to) {
        const std::uint64_t upper = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
        return upper & ~((std::uint64_t(1) << from) - 1);
    }

    int words_;
    std::vector<std::uint64_t> bits_;
};

QRect boxOf(const std::optional<AreaGeometry>& shape, QSize picture) {
    return shape ? shape->pixelBounds().intersected(QRect(QPoint(0, 0), picture)) : QRect();
}

// Removes the pixels of cut from spans (both sorted); true when some were there.
bool subtract(std::vector<PixelSpan>& spans, const std::vector<PixelSpan>& cut) {
    bool hit = false;
    std::vector<PixelSpan> out;
    for (PixelSpan s : spans) {
        for (const PixelSpan& c : cut) {
            if (c.x1 <= s.x0 || c.x0 >= s.x1)
                continue;
            hit = true;
            if (c.x0 > s.x0)
                out.push_back({s.x0, c.x0});
            s.x0 = c.x1;
            if (s.x0 >= s.x1)
                break;
        }
        if (s.x0 < s.x1)
            out.push_back(s);
    }
    spans.swap(out);
    return hit;
}

}  // namespace

QList<int> findHiddenAreas(const QList<std::optional<AreaGeometry>>& shapes, QSize picture) {
    QList<int> hidden;
    if (picture.width() <= 0 || picture.height() <= 0)
        return hidden;
    PixelBits claimed(picture.width(), picture.height());
    SpanScanner scanner;
    std::vector<PixelSpan> spans;
    for (int i = 0; i < shapes.size(); ++i) {
        const QRect box = boxOf(shapes[i], picture);
        if (box.isEmpty())
            continue;
        scanner.reset(*shapes[i], picture.width());
        // Every row of a rectangle is the same.
        const bool sameRows = shapes[i]->shape() == AreaFields::Shape::Rect;
        bool anyPixel = false;
        bool claimedSome = false;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            if (!sameRows || y == box.top())
                scanner.row(y, spans);
            for (const PixelSpan& s : spans) {
                anyPixel = true;
                claimedSome = claimed.claim(y, s) || claimedSome;
            }
        }
        if (anyPixel && !claimedSome)
            hidden.append(i);
    }
    return hidden;
}

QList<int> areasInFront(const QList<std::optional<AreaGeometry>>& shapes, QSize picture, int index) {
    QList<int> front;
    if (index < 0 || index >= shapes.size())
        return front;
    const QRect box = boxOf(shapes[index], picture);
    if (box.isEmpty())
        return front;
    std::vector<int> candidates;
    std::vector<SpanScanner> scanners;
    for (int j = 0; j < index; ++j)
        if (boxOf(shapes[j], picture).intersects(box)) {
            candidates.push_back(j);
            scanners.emplace_back(*shapes[j], picture.width());
        }
    std::vector<bool> won(candidates.size(), false);
    SpanScanner own(*shapes[index], picture.width());
    std::vector<PixelSpan> left;
    std::vector<PixelSpan> theirs;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        own.row(y, left);
        for (std::size_t k = 0; k < candidates.size() && !left.empty(); ++k) {
            scanners[k].row(y, theirs);
            if (subtract(left, theirs))
                won[k] = true;
        }
    }
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (won[k])
            front.append(candidates[k]);
    return front;
}
