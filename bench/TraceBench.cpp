// Timings of the trace tool's tracing on 880x440 pictures, beside its anchor: the
// three OpenCV calls that trace a region by themselves on the same picture (a flood
// fill into a cleared mask, the outer boundary of the mask, the simplification of
// that boundary at one pixel). The two alternate run by run; each prints its median
// in ms, and the ratio ours/anchor (goal: 1.2 or less, and ours under 10 ms).
//
//   zendolyn_trace_bench [RUNS]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include <QImage>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/RegionTracer.h"

namespace {

struct Picture {
    const char* name;
    QImage image;
    QPoint click;
};

// A photo-like picture: an ellipse whose colour drifts across it with every pixel a
// little off, on a background that drifts and varies too.
Picture noisyEllipse() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-10, 10);
    auto jitter = [&](int v) { return std::clamp(v + noise(rng), 0, 255); };
    QImage image(880, 440, QImage::Format_RGB888);
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 880; ++x) {
            const double dx = (x + 0.5 - 430) / 260, dy = (y + 0.5 - 210) / 140;
            image.setPixel(x, y,
                           dx * dx + dy * dy < 1
                               ? qRgb(jitter(120 + 40 * x / 880), jitter(170 - 30 * y / 440), jitter(60))
                               : qRgb(jitter(40 + 30 * y / 440), jitter(60), jitter(190 + 40 * x / 880)));
        }
    return {"noisy ellipse", image, {430, 210}};
}

// A five-pointed star in one colour on another.
Picture star() {
    QImage image(880, 440, QImage::Format_RGB888);
    image.fill(qRgb(250, 245, 235));
    QPolygonF outline;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 80 : 200;
        const double a = -M_PI / 2 + i * M_PI / 5;
        outline << QPointF(440 + r * std::cos(a), 230 + r * std::sin(a));
    }
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 880; ++x)
            if (outline.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill))
                image.setPixel(x, y, qRgb(200, 20, 40));
    return {"star", image, {440, 230}};
}

double ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 201;
    const int tolerance = RegionTracer::defaultTolerance;
    const int d = RegionTracer::channelDifference(tolerance);
    std::printf("tracing on 880x440 pictures, tolerance %d, %d runs each\n", tolerance, runs);
    int failures = 0;
    for (const Picture& p : {noisyEllipse(), star()}) {
        RegionTracer tracer;
        const cv::Mat image(p.image.height(), p.image.width(), CV_8UC3,
                            const_cast<uchar*>(p.image.constBits()), size_t(p.image.bytesPerLine()));
        cv::Mat mask(image.rows + 2, image.cols + 2, CV_8UC1);
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Point> polygon;
        const int flags = 8 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8);
        const auto anchor = [&] {
            mask.setTo(0);
            cv::floodFill(image, mask, cv::Point(p.click.x(), p.click.y()), cv::Scalar(), nullptr,
                          cv::Scalar::all(d), cv::Scalar::all(d), flags);
            contours.clear();
            cv::findContours(mask(cv::Rect(1, 1, image.cols, image.rows)), contours, cv::RETR_EXTERNAL,
                             cv::CHAIN_APPROX_SIMPLE);
            const auto outer =
                std::max_element(contours.begin(), contours.end(),
                                 [](const auto& a, const auto& b) { return a.size() < b.size(); });
            cv::approxPolyDP(*outer, polygon, 1.0, true);
        };
        RegionTracer::Result result;
        const auto ours = [&] { result = tracer.trace(p.image, p.click, tolerance); };
        // Warm both up once, then alternate.
        ours();
        anchor();
        std::vector<double> oursMs, anchorMs;
        for (int i = 0; i < runs; ++i) {
            oursMs.push_back(ms(ours));
            anchorMs.push_back(ms(anchor));
        }
        if (result.outcome != RegionTracer::Outcome::Traced) {
            std::printf("%s: not traced\n", p.name);
            return 1;
        }
        const double o = median(oursMs), a = median(anchorMs);
        const bool met = o <= 1.2 * a && o < 10.0;
        failures += !met;
        std::printf(
            "%-14s %6lld pixels  ours median %7.3f ms (%zu points)   OpenCV's three calls median %7.3f ms "
            "(%zu points)   ratio %.3f   %s\n",
            p.name, static_cast<long long>(result.pixels), o, static_cast<size_t>(result.points.size()), a,
            polygon.size(), o / a, met ? "goal met" : "GOAL MISSED");
    }
    return failures ? 2 : 0;
}
