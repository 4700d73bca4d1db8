/*
 * Finds areas that no click reaches by letting them claim pixels in page order: a pixel belongs to
 * the first area that covers it, and an area that covers pixels but owns none is hidden.
 * HiddenAreaCheck keeps the owned counts between calls: reset() comes first and counts the whole
 * picture, and reshape() recounts just the rectangle a change can touch. areasInFront() works
 * apart from those counts, cutting one area's spans row by row with the areas before it.
 */
#include "links/HiddenAreas.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

// One bit per pixel of a region, set once some area has claimed the pixel.
class PixelBits {
public:
    PixelBits(int width, int height)
        : words_((width + 63) / 64), bits_(std::size_t(words_) * std::size_t(height), 0) {}

    // Claims the pixels of the span (in the region's columns) and returns how
    // many of them were not claimed yet.
    int claim(int y, PixelSpan s) {
        // A span that crosses a word is taken in pieces: 60 to 70 claims bits 60 to 63 of word 0,
        // then bits 0 to 5 of word 1. The end x1 is not included.
        std::uint64_t* row = bits_.data() + std::size_t(y) * words_;
        int fresh = 0;
        int x = s.x0;
        while (x < s.x1) {
            const int w = x / 64;
            const int from = x % 64;
            const int to = std::min(64, from + (s.x1 - x));
            const std::uint64_t mask = maskOf(from, to);
            // Mostly nothing is new where areas overlap; count only what is.
            if (const std::uint64_t unclaimed = mask & ~row[w])
                fresh += std::popcount(unclaimed);
            row[w] |= mask;
            x += to - from;
        }
        return fresh;
    }

private:
    static std::uint64_t maskOf(int from, int to) {
        // Shifting a 64-bit value by 64 is undefined in C++, hence the separate case. For from 4
        // and to 8, upper is 0xFF and the result 0xF0.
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
        // With the span 0 to 10 and the cuts 3 to 5 and 8 to 12, out gets 0 to 3 and 5 to 8; the
        // start then moves to 12, past the end, and nothing is left over.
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
    HiddenAreaCheck check;
    check.reset(shapes, picture);
    return check.hidden();
}

QRect HiddenAreaCheck::boxOf(const std::optional<AreaGeometry>& shape) const {
    return ::boxOf(shape, picture_);
}

void HiddenAreaCheck::reset(const QList<std::optional<AreaGeometry>>& shapes, QSize picture) {
    shapes_ = shapes;
    picture_ = picture.isValid() ? picture : QSize(0, 0);
    const int n = int(shapes_.size());
    boxes_.assign(n, QRect());
    owned_.assign(n, 0);
    any_.assign(n, 0);
    for (int i = 0; i < n; ++i)
        boxes_[i] = boxOf(shapes_[i]);
    countOwned(QRect(QPoint(0, 0), picture_), 1);
}

// Adds (sign 1) or takes back (sign -1) what each area owns inside region. Both passes start with
// nothing claimed and go in page order, so with unchanged shapes they cancel exactly.
void HiddenAreaCheck::countOwned(const QRect& region, int sign) {
    if (region.isEmpty())
        return;
    PixelBits claimed(region.width(), region.height());
    SpanScanner scanner;
    std::vector<PixelSpan> spans;
    for (int i = 0; i < int(shapes_.size()); ++i) {
        // An area without a shape has an empty box and is skipped here, before its shape is
        // dereferenced.
        const QRect part = boxes_[i].intersected(region);
        if (part.isEmpty())
            continue;
        scanner.reset(*shapes_[i], picture_.width());
        // Every row of a rectangle is the same.
        const bool sameRows = shapes_[i]->shape() == AreaFields::Shape::Rect;
        qint64 fresh = 0;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            if (!sameRows || y == part.top())
                scanner.row(y, spans);
            for (const PixelSpan& s : spans) {
                // Spans are half-open while QRect::right() is the last column inside, hence the +
                // 1.
                const int x0 = std::max(s.x0, region.left());
                const int x1 = std::min(s.x1, region.right() + 1);
                if (x0 >= x1)
                    continue;
                fresh += claimed.claim(y - region.top(), {x0 - region.left(), x1 - region.left()});
                if (sign > 0)
                    any_[i] = 1;
            }
        }
        owned_[i] += sign * fresh;
    }
}

void HiddenAreaCheck::reshape(int index, const std::optional<AreaGeometry>& shape) {
    if (index < 0 || index >= shapes_.size())
        return;
    const QRect before = boxes_[index];
    const QRect after = boxOf(shape);
    const QRect region = before.united(after);
    // Taken back while the old shape is still in place, since the same pixels must be counted as
    // before. Outside region the change moves no pixel, so the counts there stand.
    countOwned(region, -1);
    shapes_[index] = shape;
    boxes_[index] = after;
    // The region holds every pixel of the new shape: counting finds whether it has any.
    any_[index] = 0;
    countOwned(region, 1);
}

bool HiddenAreaCheck::isHidden(int index) const {
    return index >= 0 && index < int(any_.size()) && any_[index] && owned_[index] == 0;
}

QList<int> HiddenAreaCheck::hidden() const {
    QList<int> out;
    for (int i = 0; i < int(any_.size()); ++i)
        if (isHidden(i))
            out.append(i);
    return out;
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
        // Areas are cut away in page order, so one is reported only if it takes pixels that no
        // earlier area took: of two that cover the same part, just the first is listed.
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
