#pragma once

#include <memory>

#include "imaging/RegionTracing.h"

// Finds the shape around a pixel of a picture and gives its outline as a polygon
// for an image-map area.
//
// The region is every pixel reached from the clicked one through neighbours in all
// eight directions whose colour differs from the clicked pixel's by no more than the
// tolerance in each channel (tolerance 0 to 100 spans a channel difference of 0 to
// 255). Its outer boundary is followed through the outer corners of its rim pixels
// (a right-angled bend keeps its corner), so the polygon's corners are whole-number
// picture coordinates on the region's rim and a browser's test of pixel centres finds
// the region's own pixels; holes are ignored, and a region touching the picture's
// edge is closed along that edge. The boundary is then
// simplified: no dropped boundary point lies farther than one pixel from the polygon,
// and where that takes more than 64 corners the allowed distance grows until 64 are
// enough. Regions of almost the whole picture or of a few pixels are refused.
//
// The flood fill, boundary following and simplification are OpenCV's (imgproc);
// nothing of OpenCV shows in this header. One tracer keeps its work buffers between
// traces of pictures of one size; the fill's mask is as large as the picture, the
// rest as large as the region's box.
class RegionTracer final : public RegionTracing {
public:
    static constexpr int maxPoints = 64;
    // Regions of fewer pixels are refused.
    static constexpr int minPixels = 9;
    // Regions of more than this share of the picture (in tenths) are refused.
    static constexpr int maxTenths = 9;
    // The simplification's first allowed distance, in pixels, and its growth.
    static constexpr double startEpsilon = 1.0;
    static constexpr double epsilonGrowth = 1.25;

    RegionTracer();
    ~RegionTracer() override;
    RegionTracer(const RegionTracer&) = delete;
    RegionTracer& operator=(const RegionTracer&) = delete;

    Result trace(const QImage& picture, QPoint seed, int tolerance = defaultTolerance) override;

    // The largest difference per colour channel that a tolerance allows.
    static int channelDifference(int tolerance);

private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};
