#include "areas/HiddenAreas.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

constexpr int tileSide = 64;

// Bits from..to-1 of a word, 0 <= from < to <= 64.
std::uint64_t maskOf(int from, int to) {
    const std::uint64_t upper = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
    return upper & ~((std::uint64_t(1) << from) - 1);
}

// Which pixels of a region areas have claimed, in tiles of 64 x 64 pixels. A tile
// whose pixels are all claimed is full and is not looked into again, and the tiles
// of a band of 64 rows that are not full yet are bits of a word, so an area lying
// over claimed pixels costs a test of a few words per band, whatever its size. A
// rectangle claims the tiles it covers whole without their rows; of a tile it covers
// in part, the rows and the columns already claimed through are kept as bits, so a
// rectangle that claims nothing there passes over it at once. Only the tiles claimed
// in part keep their pixels, one word per row.
class Coverage {
public:
    explicit Coverage(QSize size)
        : width_(size.width()),
          height_(size.height()),
          across_((width_ + tileSide - 1) / tileSide),
          down_((height_ + tileSide - 1) / tileSide),
          wordsPerBand_((across_ + 63) / 64),
          open_(std::size_t(down_) * wordsPerBand_, 0),
          tiles_(std::size_t(down_) * across_),
          openTiles_(across_ * down_) {
        for (int band = 0; band < down_; ++band)
            for (int tx = 0; tx < across_; ++tx) {
                open_[std::size_t(band) * wordsPerBand_ + tx / 64] |= std::uint64_t(1) << (tx % 64);
                // Tiles at the region's right and bottom edges are cut off.
                Tile& tile = tiles_[std::size_t(band) * across_ + tx];
                tile.columns = maskOf(0, std::min(tileSide, width_ - tx * tileSide));
                tile.rows = maskOf(0, std::min(tileSide, height_ - band * tileSide));
                tile.capacity = std::popcount(tile.columns) * std::popcount(tile.rows);
            }
        // Room for the rows of every tile, so that they are never moved; the memory
        // of tiles never claimed in part is not touched.
        rows_.reserve(tiles_.size() * tileSide);
    }

    // Whether every pixel of the region is claimed.
    bool full() const { return openTiles_ == 0; }

    // Whether some pixel of the band's tiles over columns x0..x1-1 is unclaimed.
    bool open(int band, int x0, int x1) const {
        bool any = false;
        forOpenTiles(band, x0, x1, [&any](int) { any = true; });
        return any;
    }

    // Claims the pixels of columns x0..x1-1 of rows y0..y1-1 (a box inside the
    // region) and returns how many of them were unclaimed.
    qint64 claimBox(int x0, int y0, int x1, int y1) {
        qint64 fresh = 0;
        for (int band = y0 / tileSide; band <= (y1 - 1) / tileSide; ++band) {
            const int top = band * tileSide;
            const std::uint64_t rowMask = maskOf(std::max(y0, top) - top, std::min(y1, top + tileSide) - top);
            forOpenTiles(band, x0, x1, [&](int tx) {
                const int left = tx * tileSide;
                const int index = band * across_ + tx;
                const std::uint64_t columnMask =
                    maskOf(std::max(x0, left) - left, std::min(x1, left + tileSide) - left);
                fresh += claimInTile(index, columnMask, rowMask);
            });
        }
        return fresh;
    }

    // Claims the pixels x0..x1-1 of row y and returns how many were unclaimed.
    qint64 claimSpan(int y, int x0, int x1) {
        const int band = y / tileSide;
        const int r = y - band * tileSide;
        qint64 fresh = 0;
        forOpenTiles(band, x0, x1, [&](int tx) {
            const int left = tx * tileSide;
            const int index = band * across_ + tx;
            Tile& tile = tiles_[index];
            std::uint64_t& row = rowsOf(index)[r];
            const std::uint64_t mask =
                maskOf(std::max(x0, left) - left, std::min(x1, left + tileSide) - left);
            const int n = std::popcount(mask & ~row);
            if (n == 0)
                return;
            row |= mask;
            if (row == tile.columns)
                tile.fullRows |= std::uint64_t(1) << r;
            tile.fullColumnsKnown = false;
            fresh += add(index, n);
        });
        return fresh;
    }

private:
    struct Tile {
        std::uint64_t columns = 0;  // the bits of its columns and of its rows
        std::uint64_t rows = 0;
        int capacity = 0;               // how many pixels it has
        int claimed = 0;                // how many of its pixels are claimed
        int rowsAt = -1;                // where its row words start in rows_; -1 for none yet
        std::uint64_t fullRows = 0;     // rows whose pixels are all claimed
        std::uint64_t fullColumns = 0;  // columns whose pixels are all claimed, when known
        bool fullColumnsKnown = true;
    };

    // Claims the columns of columnMask in the rows of rowMask of a tile that is not
    // full; returns how many of those pixels were unclaimed.
    int claimInTile(int index, std::uint64_t columnMask, std::uint64_t rowMask) {
        Tile& tile = tiles_[index];
        if (columnMask == tile.columns && rowMask == tile.rows)
            return add(index, tile.capacity - tile.claimed);  // the whole tile
        if ((rowMask & ~tile.fullRows) == 0 || (columnMask & ~fullColumns(index)) == 0)
            return 0;
        std::uint64_t* rows = rowsOf(index);
        int n = 0;
        for (std::uint64_t bits = rowMask; bits; bits &= bits - 1) {
            const int r = std::countr_zero(bits);
            const std::uint64_t unclaimed = columnMask & ~rows[r];
            if (!unclaimed)
                continue;
            n += std::popcount(unclaimed);
            rows[r] |= columnMask;
            if (rows[r] == tile.columns)
                tile.fullRows |= std::uint64_t(1) << r;
        }
        if (n > 0)
            tile.fullColumnsKnown = false;
        return add(index, n);
    }

    // Calls f with each tile of the band over columns x0..x1-1 that is not full.
    template <typename F>
    void forOpenTiles(int band, int x0, int x1, F&& f) const {
        const int t0 = x0 / tileSide;
        const int t1 = (x1 - 1) / tileSide;
        const std::uint64_t* words = open_.data() + std::size_t(band) * wordsPerBand_;
        for (int k = t0 / 64; k <= t1 / 64; ++k) {
            std::uint64_t bits = words[k] & maskOf(std::max(t0 - 64 * k, 0), std::min(t1 - 64 * k, 63) + 1);
            while (bits) {
                const int tx = 64 * k + std::countr_zero(bits);
                bits &= bits - 1;
                f(tx);
            }
        }
    }

    std::uint64_t fullColumns(int index) {
        Tile& tile = tiles_[index];
        if (!tile.fullColumnsKnown) {
            const std::uint64_t* rows = rowsOf(index);
            std::uint64_t all = tile.columns;
            for (int r = 0, n = std::popcount(tile.rows); r < n; ++r)
                all &= rows[r];
            tile.fullColumns = all;
            tile.fullColumnsKnown = true;
        }
        return tile.fullColumns;
    }

    // The tile's row words, made (unclaimed) on first use.
    std::uint64_t* rowsOf(int index) {
        Tile& tile = tiles_[index];
        if (tile.rowsAt < 0) {
            tile.rowsAt = int(rows_.size());
            rows_.resize(rows_.size() + tileSide, 0);
        }
        return rows_.data() + tile.rowsAt;
    }

    // Counts n more claimed pixels in the tile; the tile is full once all are.
    int add(int index, int n) {
        Tile& tile = tiles_[index];
        tile.claimed += n;
        if (n > 0 && tile.claimed == tile.capacity) {
            const int band = index / across_;
            const int tx = index % across_;
            open_[std::size_t(band) * wordsPerBand_ + tx / 64] &= ~(std::uint64_t(1) << (tx % 64));
            --openTiles_;
        }
        return n;
    }

    int width_;
    int height_;
    int across_;
    int down_;
    int wordsPerBand_;
    std::vector<std::uint64_t> open_;  // per band, one bit per tile not yet full
    std::vector<Tile> tiles_;
    std::vector<std::uint64_t> rows_;
    int openTiles_;
};

QRect boxOf(const std::optional<AreaGeometry>& shape, QSize picture) {
    return shape ? shape->pixelBounds().intersected(QRect(QPoint(0, 0), picture)) : QRect();
}

// Whether the shape has a pixel on the picture; box is its pixel box there. The
// scanner and the spans are the caller's, for their memory.
bool hasPixel(const AreaGeometry& shape, const QRect& box, int width, SpanScanner& scanner,
              std::vector<PixelSpan>& spans) {
    if (box.isEmpty())
        return false;
    if (shape.shape() == AreaFields::Shape::Rect)
        return true;  // its pixels are its box
    scanner.reset(shape, width);
    if (shape.shape() == AreaFields::Shape::Circle) {
        // No row of a circle is wider than those next to its centre.
        const int y = int(std::clamp<qint64>(shape.numbers()[1], box.top(), box.bottom()));
        scanner.row(y, spans);
        return std::any_of(spans.begin(), spans.end(),
                           [&box](const PixelSpan& s) { return s.x1 > box.left() && s.x0 <= box.right(); });
    }
    for (int y = box.top(); y <= box.bottom(); ++y) {
        scanner.row(y, spans);
        if (!spans.empty())
            return true;
    }
    return false;
}

// The first area of each shape seen so far, for finding copies: a copy has every
// pixel of the area it copies, so it owns none and has pixels on the picture just
// when that area has. Shapes are compared whole (kind, numbers and corners).
class FirstOfShape {
public:
    // The index of the first area passed in with this shape; index when it is new.
    int firstOf(const AreaGeometry& shape, int index) {
        return first_.try_emplace(&shape, index).first->second;
    }

private:
    struct Hash {
        std::size_t operator()(const AreaGeometry* g) const {
            std::uint64_t h = std::uint64_t(g->shape()) + 1;
            const auto mix = [&h](std::uint64_t v) {
                h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
                h *= 0xff51afd7ed558ccdULL;
            };
            for (const qint64 n : g->numbers())
                mix(std::uint64_t(n));
            for (const QPoint& p : g->points())
                mix(std::uint64_t(std::uint32_t(p.x())) << 32 | std::uint32_t(p.y()));
            return std::size_t(h);
        }
    };
    struct Same {
        bool operator()(const AreaGeometry* a, const AreaGeometry* b) const { return *a == *b; }
    };
    // The shapes are the caller's and stay in place while this is in use.
    std::unordered_map<const AreaGeometry*, int, Hash, Same> first_;
};

// Claims the pixels of a circle or polygon in a box of the region, over the bands of
// rows that still have unclaimed pixels there, a run of rows with the same pixels at
// a time (SpanScanner::lastOfRun): each span of a run is claimed as one box. A shape
// whose edges run long and nearly straight, close to what earlier areas claimed,
// thus costs a few boxes, not a step per row.
class ShapeClaim {
public:
    // Columns x0..x1-1 of the region whose top left pixel is origin in the picture.
    // The scanner, set to the shape, and the spans are the caller's, for their memory.
    ShapeClaim(Coverage& claimed, SpanScanner& scanner, std::vector<PixelSpan>& spans, QPoint origin, int x0,
               int x1)
        : claimed_(claimed), scanner_(scanner), spans_(spans), origin_(origin), x0_(x0), x1_(x1) {}

    // Claims the shape's pixels in rows y0..y1-1 and returns how many were unclaimed.
    qint64 rows(int y0, int y1) {
        qint64 fresh = 0;
        const int lastBand = (y1 - 1) / tileSide;
        for (int band = y0 / tileSide; band <= lastBand; ++band) {
            if (!claimed_.open(band, x0_, x1_))
                continue;  // nothing left to claim in these rows
            const int first = band;
            while (band < lastBand && claimed_.open(band + 1, x0_, x1_))
                ++band;
            fresh += runs(std::max(y0, first * tileSide), std::min(y1, (band + 1) * tileSide));
        }
        return fresh;
    }

private:
    qint64 runs(int y0, int y1) {
        qint64 fresh = 0;
        for (int y = y0; y < y1;) {
            const int end = scanner_.lastOfRun(y + origin_.y(), y1 + origin_.y(), spans_) - origin_.y() + 1;
            for (const PixelSpan& s : spans_) {
                const int a = std::max(s.x0 - origin_.x(), x0_);
                const int b = std::min(s.x1 - origin_.x(), x1_);
                if (a < b)
                    fresh += end == y + 1 ? claimed_.claimSpan(y, a, b) : claimed_.claimBox(a, y, b, end);
            }
            y = end;
        }
        return fresh;
    }

    Coverage& claimed_;
    SpanScanner& scanner_;
    std::vector<PixelSpan>& spans_;
    QPoint origin_;
    int x0_;
    int x1_;
};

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
    // Read only, so that the list is not copied while shapes are kept by address.
    const QList<std::optional<AreaGeometry>>& stored = shapes_;
    SpanScanner scanner;
    std::vector<PixelSpan> spans;
    FirstOfShape shapesSeen;
    for (int i = 0; i < n; ++i) {
        boxes_[i] = boxOf(stored[i]);
        if (!stored[i])
            continue;
        const int first = shapesSeen.firstOf(*stored[i], i);
        any_[i] = first < i ? any_[first] : hasPixel(*stored[i], boxes_[i], picture_.width(), scanner, spans);
    }
    countOwned(QRect(QPoint(0, 0), picture_), 1);
}

void HiddenAreaCheck::countOwned(const QRect& region, int sign) {
    if (region.isEmpty())
        return;
    Coverage claimed(region.size());
    // Read only, so that the list is not copied while shapes are kept by address.
    const QList<std::optional<AreaGeometry>>& shapes = shapes_;
    SpanScanner scanner;
    std::vector<PixelSpan> spans;
    FirstOfShape shapesSeen;
    // Once every pixel is claimed, the areas left own none.
    for (int i = 0; i < int(shapes_.size()) && !claimed.full(); ++i) {
        const QRect part = boxes_[i].intersected(region).translated(-region.topLeft());
        if (part.isEmpty())
            continue;
        const int x0 = part.left();
        const int x1 = part.right() + 1;
        // A rectangle's pixels are its box.
        if (shapes[i]->shape() == AreaFields::Shape::Rect) {
            owned_[i] += sign * claimed.claimBox(x0, part.top(), x1, part.bottom() + 1);
            continue;
        }
        // A copy of an earlier circle or polygon (which reaches into the region as
        // far) finds all its pixels claimed: its rows are not worked through.
        if (shapesSeen.firstOf(*shapes[i], i) < i)
            continue;
        scanner.reset(*shapes[i], picture_.width());
        ShapeClaim claim(claimed, scanner, spans, region.topLeft(), x0, x1);
        owned_[i] += sign * claim.rows(part.top(), part.bottom() + 1);
    }
}

void HiddenAreaCheck::reshape(int index, const std::optional<AreaGeometry>& shape) {
    if (index < 0 || index >= shapes_.size())
        return;
    const QRect before = boxes_[index];
    const QRect after = boxOf(shape);
    const QRect region = before.united(after);
    countOwned(region, -1);
    shapes_[index] = shape;
    boxes_[index] = after;
    SpanScanner scanner;
    std::vector<PixelSpan> spans;
    any_[index] = shape && hasPixel(*shape, after, picture_.width(), scanner, spans);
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
    std::vector<QRect> boxes;
    std::vector<SpanScanner> scanners;
    for (int j = 0; j < index; ++j) {
        const QRect theirBox = boxOf(shapes[j], picture).intersected(box);
        if (!theirBox.isEmpty()) {
            candidates.push_back(j);
            boxes.push_back(theirBox);
            scanners.emplace_back(*shapes[j], picture.width());
        }
    }
    std::vector<bool> won(candidates.size(), false);
    SpanScanner own(*shapes[index], picture.width());
    std::vector<PixelSpan> left;
    std::vector<PixelSpan> theirs;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        own.row(y, left);
        for (std::size_t k = 0; k < candidates.size() && !left.empty(); ++k) {
            if (y < boxes[k].top() || y > boxes[k].bottom())
                continue;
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
