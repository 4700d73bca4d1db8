#include "imaging/RegionTracer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// The work buffers.
//
// frame, two pixels wider than the picture on every side, holds the flood fill's
// mask at (1, 1), so picture pixel (x, y) is frame pixel (x + 2, y + 2); it is all
// zero between traces, as the fill needs it.
//
// corners holds the pixel corners around the region's box: picture corner (i, j),
// the point where pixels (i - 1, j - 1) to (i, j) meet, is set when any of those
// four pixels is in the region. The outer boundary of the set corners runs along the
// outer edges of the region's rim pixels. across holds the step between: each frame
// pixel's larger with its right neighbour. Both grow to the largest box traced.
struct RegionTracer::Buffers {
    cv::Mat frame;
    cv::Mat corners;
    cv::Mat across;
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Point> polygon;
    std::vector<cv::Point> boundary;
    std::vector<cv::Point> candidate;

    // Traces in a picture of the frame's size, step by step below.
    Result trace(const cv::Mat& image, QPoint seed, int tolerance);
    // Fills the region from the seed into the frame's mask: its pixel count and box.
    int fill(const cv::Mat& image, QPoint seed, int tolerance, cv::Rect& box);
    // The region's pixel corners around box; the frame is cleared again.
    cv::Mat markCorners(cv::Rect box);
    // The outer boundary of the set corners into boundary; false when there is none.
    bool traceBoundary(const cv::Mat& cornerMap, cv::Rect box);
    // The boundary simplified into polygon: the distance used, or none when no
    // polygon of at least three corners is left.
    std::optional<double> simplify();
    double fitCorners(double epsilon);
    std::optional<double> keepSliver(double epsilon);
};

namespace {

// The top-left part of a buffer of the given size, growing the buffer when needed.
cv::Mat part(cv::Mat& buffer, cv::Size size) {
    if (buffer.rows < size.height || buffer.cols < size.width)
        buffer.create(std::max(buffer.rows, size.height), std::max(buffer.cols, size.width), CV_8UC1);
    return buffer(cv::Rect(cv::Point(0, 0), size));
}

}  // namespace

RegionTracer::RegionTracer() : buffers_(std::make_unique<Buffers>()) {}

RegionTracer::~RegionTracer() = default;

int RegionTracer::channelDifference(int tolerance) {
    return (std::clamp(tolerance, 0, 100) * 255 + 50) / 100;
}

RegionTracer::Result RegionTracer::trace(const QImage& picture, QPoint seed, int tolerance) {
    Result result;
    if (picture.isNull() || !picture.rect().contains(seed))
        return result;

    const QImage rgb =
        picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    // Only read: the fill marks its mask and leaves the picture alone.
    const cv::Mat image(h, w, CV_8UC3, const_cast<uchar*>(rgb.constBits()), size_t(rgb.bytesPerLine()));

    Buffers& b = *buffers_;
    if (b.frame.rows != h + 4 || b.frame.cols != w + 4)
        b.frame = cv::Mat::zeros(h + 4, w + 4, CV_8UC1);
    try {
        return b.trace(image, seed, tolerance);
    } catch (...) {
        // The frame may hold part of a fill; a new one is made on the next trace.
        b.frame.release();
        throw;
    }
}

RegionTracer::Result RegionTracer::Buffers::trace(const cv::Mat& image, QPoint seed, int tolerance) {
    Result result;
    cv::Rect box;
    result.pixels = fill(image, seed, tolerance, box);
    // The region's pixels lie in box (picture coordinates).
    const cv::Rect region(box.x + 2, box.y + 2, box.width, box.height);
    if (qint64(result.pixels) * 10 > qint64(image.cols) * image.rows * maxTenths) {
        frame(region).setTo(0);
        result.outcome = Outcome::TooLarge;
        return result;
    }
    if (result.pixels < minPixels) {
        frame(region).setTo(0);
        result.outcome = Outcome::TooSmall;
        return result;
    }
    const cv::Mat cornerMap = markCorners(box);
    const std::optional<double> epsilon = traceBoundary(cornerMap, box) ? simplify() : std::nullopt;
    if (!epsilon) {
        result.outcome = Outcome::TooSmall;
        return result;
    }
    result.outcome = Outcome::Traced;
    result.epsilon = *epsilon;
    result.points.reserve(qsizetype(polygon.size()));
    for (const cv::Point& p : polygon)
        result.points.append(QPoint(p.x, p.y));
    return result;
}

int RegionTracer::Buffers::fill(const cv::Mat& image, QPoint seed, int tolerance, cv::Rect& box) {
    const int w = image.cols;
    const int h = image.rows;
    cv::Mat mask = frame(cv::Rect(1, 1, w + 2, h + 2));
    const int d = channelDifference(tolerance);
    const int flags = 8 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8);
    const int filled = cv::floodFill(image, mask, cv::Point(seed.x(), seed.y()), cv::Scalar(), &box,
                                     cv::Scalar::all(d), cv::Scalar::all(d), flags);
    // The fill marks the mask's own border with 1s; clear it for the corners below.
    mask.row(0).setTo(0);
    mask.row(h + 1).setTo(0);
    mask.col(0).setTo(0);
    mask.col(w + 1).setTo(0);
    return filled;
}

cv::Mat RegionTracer::Buffers::markCorners(cv::Rect box) {
    // The corners around the region's pixels, with a ring of unset ones, lie in this
    // part of the buffers.
    const cv::Rect work(box.x, box.y, box.width + 3, box.height + 3);
    // A corner is set when one of the 2x2 pixels it touches is: corners pixel (k, l)
    // takes the largest of the frame's pixels (work.x + k .. + 1, work.y + l .. + 1),
    // in two passes (right, then below; one row more for the first).
    const cv::Rect taller(work.x, work.y, work.width, work.height + 1);
    cv::Mat right = part(across, taller.size());
    cv::max(frame(taller), frame(taller + cv::Point(1, 0)), right);
    cv::Mat set = part(corners, work.size());
    cv::max(right(cv::Rect(0, 0, work.width, work.height)), right(cv::Rect(0, 1, work.width, work.height)),
            set);
    frame(cv::Rect(box.x + 2, box.y + 2, box.width, box.height)).setTo(0);
    return set;
}

bool RegionTracer::Buffers::traceBoundary(const cv::Mat& cornerMap, cv::Rect box) {
    // cornerMap pixel (k, l) is picture corner (box.x + k - 1, box.y + l - 1).
    contours.clear();
    cv::findContours(cornerMap, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE,
                     cv::Point(box.x - 1, box.y - 1));
    // The region is connected, and so are its corners: one outer boundary.
    const auto outer = std::max_element(contours.begin(), contours.end(),
                                        [](const auto& a, const auto& c) { return a.size() < c.size(); });
    if (outer == contours.end())
        return false;
    // The boundary steps diagonally past the corner of each inward bend, as that
    // corner has set corners all round it. Where the bend joins two straight runs at
    // a right angle (a step along one axis before it, along the other after it) the
    // corner is the shape's own, and is put back so the bend stays square; on a
    // slanted or curved edge the diagonal step stays, and the boundary runs smoothly
    // along the rim's outer corners. Of the two corners beside a diagonal step, the
    // one inside is set and the one outside is not.
    boundary.clear();
    const std::vector<cv::Point>& traced = *outer;
    const size_t n = traced.size();
    const cv::Point origin(box.x - 1, box.y - 1);
    const auto axisStep = [](cv::Point step) { return (step.x == 0) != (step.y == 0); };
    for (size_t k = 0; k < n; ++k) {
        const cv::Point a = traced[k];
        const cv::Point c = traced[(k + 1) % n];
        boundary.push_back(a);
        // Straight runs come as their two ends: a bend is one diagonal step between
        // runs along the two axes.
        if (std::abs(c.x - a.x) != 1 || std::abs(c.y - a.y) != 1)
            continue;
        const cv::Point before = a - traced[(k + n - 1) % n];
        const cv::Point after = traced[(k + 2) % n] - c;
        if (axisStep(before) && axisStep(after) && before.dot(after) == 0) {
            const cv::Point bend(a.x, c.y);
            boundary.push_back(cornerMap.at<uchar>(bend - origin) ? bend : cv::Point(c.x, a.y));
        }
    }
    return true;
}

std::optional<double> RegionTracer::Buffers::simplify() {
    double epsilon = startEpsilon;
    cv::approxPolyDP(boundary, polygon, epsilon, true);
    if (polygon.size() > size_t(maxPoints))
        epsilon = fitCorners(epsilon);
    if (polygon.size() < 3)
        return keepSliver(epsilon);
    return epsilon;
}

double RegionTracer::Buffers::fitCorners(double epsilon) {
    // Grow the distance in steps until the corners fit, then look between the last
    // two steps for the smallest distance that fits, so the polygon keeps as much of
    // the shape as 64 corners can.
    double tooSmall = epsilon;
    while (polygon.size() > size_t(maxPoints)) {
        tooSmall = epsilon;
        epsilon *= epsilonGrowth;
        cv::approxPolyDP(boundary, polygon, epsilon, true);
    }
    for (int step = 0; step < 8; ++step) {
        const double mid = (tooSmall + epsilon) / 2;
        cv::approxPolyDP(boundary, candidate, mid, true);
        if (candidate.size() > size_t(maxPoints)) {
            tooSmall = mid;
        } else if (candidate.size() >= 3) {
            polygon.swap(candidate);
            epsilon = mid;
        } else {
            break;
        }
    }
    return epsilon;
}

std::optional<double> RegionTracer::Buffers::keepSliver(double epsilon) {
    // A sliver no wider than the allowed distance collapses to a line: take the
    // smallest distance that brings it to 64 corners and still leaves a polygon.
    double low = 0;
    double high = epsilon;
    for (int step = 0; step < 32; ++step) {
        const double mid = (low + high) / 2;
        cv::approxPolyDP(boundary, candidate, mid, true);
        if (candidate.size() > size_t(maxPoints)) {
            low = mid;
            continue;
        }
        high = mid;
        if (candidate.size() >= 3) {
            polygon.swap(candidate);
            epsilon = mid;
        }
    }
    if (polygon.size() < 3)
        return std::nullopt;
    return epsilon;
}

extern "C" Q_DECL_EXPORT RegionTracing* zendolyn_create_region_tracer() {
    return new RegionTracer();
}
