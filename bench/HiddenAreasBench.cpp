// The check for areas no click reaches (HiddenAreas), which runs on every change of
// the page's areas:
//   full/rects    the whole check of 10,000 rectangles that each cover a 4000x3000
//                 picture (a page the import takes), goal 50 ms;
//   full/circles  the same with circles, goal 50 ms;
//   full/open     10,000 rectangles over all of the picture but its last column,
//                 which no area covers, so that no part of the picture is ever
//                 wholly claimed, goal 50 ms;
//   full/edge     10,000 circles whose right edge, nearly straight, stops a few pixels
//                 short of the picture's right side, seven shapes over and over:
//                 every band of rows keeps unclaimed pixels, and a copy of an
//                 earlier shape is passed over without its rows, goal 50 ms;
//   full/varied   the same with 10,000 different circles (each a pixel wider and
//                 its centre a pixel further left, the right edge where it was),
//                 which no copy is passed over for, goal 50 ms;
//   full/slanted  10,000 different quadrilaterals over the picture whose right
//                 edges slant by up to 96 pixels from 10 pixels short of the
//                 picture's right side, goal 50 ms;
//   full/page     the whole check of 10,000 areas of 8 to 40 pixels on 880x440, goal 50 ms;
//   edit/first    one change of a 5,000-area page of rectangles that each cover the
//                 4000x3000 picture: the first area shrinks to a corner or grows
//                 back (the whole picture changes hands), goal 8 ms;
//   edit/middle   the same page, an area in the middle shrinks or grows back, goal 8 ms;
//   edit/open     5,000 rectangles over all of the picture but its last column: an
//                 area in the middle becomes a strip over the upper half of the
//                 picture's right edge, or grows back, goal 8 ms;
//   edit/page     one move of an area of a 5,000-area page of areas of 8 to 40
//                 pixels on 880x440, goal 8 ms (half a frame at 60 Hz).
// After Google Benchmark's own table, prints the medians of each in ms, wall and
// processor time, with their ratios to the goal.
//
//   zendolyn_hidden_bench [Google Benchmark options]   (9 repetitions unless given)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchMedians.h"
#include "areas/AreaGeometry.h"
#include "areas/HiddenAreas.h"

namespace {

using Shapes = QList<std::optional<AreaGeometry>>;

const QSize bigPicture(4000, 3000);
const QSize pagePicture(880, 440);

enum class Layout { Covering, OpenColumn, Edge, VariedEdge, SlantedEdge };

// count areas, each a little larger than the picture: rectangles or circles that
// cover all of it, rectangles that leave out its last column, or circles of a
// radius of a million pixels whose right edge stops about 10 pixels short of the
// picture's right side, or quadrilaterals whose right edge slants by up to 96
// pixels from 10 pixels short of the picture's right side. Their outlines differ
// from their neighbours'; in seven shapes that repeat, or all different for
// VariedEdge and SlantedEdge.
Shapes large(int count, AreaFields::Shape shape, Layout layout = Layout::Covering) {
    Shapes shapes;
    for (int i = 0; i < count; ++i) {
        const int d = i % 7;
        const int w = bigPicture.width();
        const int h = bigPicture.height();
        if (layout == Layout::SlantedEdge)
            shapes << AreaGeometry::poly({{-1 - i, -1}, {w - 10, -1}, {w - 11 - i % 97, h + 1}, {-1, h + 1}});
        else if (layout == Layout::VariedEdge)
            shapes << AreaGeometry::circle(w - 10 - 1000000 - i, h / 2, 1000000 + i);
        else if (layout == Layout::Edge)
            shapes << AreaGeometry::circle(w - 10 - 1000000 + d, h / 2, 1000000);
        else if (shape == AreaFields::Shape::Rect)
            shapes << AreaGeometry::rect(-d, -d, layout == Layout::OpenColumn ? w - 1 : w + d, h + d);
        else
            shapes << AreaGeometry::circle(w / 2, h / 2, 2600 + d);
    }
    return shapes;
}

// Areas spread over an 880x440 picture as a page of many links has them:
// rectangles, circles and triangles of 8 to 40 pixels, some overlapping.
Shapes page(int count) {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> x(0, 840);
    std::uniform_int_distribution<int> y(0, 400);
    std::uniform_int_distribution<int> size(8, 40);
    Shapes shapes;
    for (int i = 0; i < count; ++i) {
        const int l = x(rng);
        const int t = y(rng);
        const int s = size(rng);
        switch (i % 3) {
            case 0:
                shapes << AreaGeometry::rect(l, t, l + s, t + s / 2 + 4);
                break;
            case 1:
                shapes << AreaGeometry::circle(l + s / 2, t + s / 2, s / 2);
                break;
            default:
                shapes << AreaGeometry::poly({{l, t}, {l + s, t + 3}, {l + s / 2, t + s}});
                break;
        }
    }
    return shapes;
}

void fullCheck(benchmark::State& state, const Shapes& shapes, QSize picture) {
    for (auto _ : state)
        benchmark::DoNotOptimize(findHiddenAreas(shapes, picture));
}

// One change per iteration: the area at index takes the other shape, and back at
// the next iteration.
void edit(benchmark::State& state, const Shapes& shapes, QSize picture, int index,
          const AreaGeometry& other) {
    HiddenAreaCheck check;
    check.reset(shapes, picture);
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        check.reshape(index, changed ? std::optional(other) : shapes[index]);
        benchmark::DoNotOptimize(check.isHidden(index));
    }
}

struct Goal {
    const char* name;
    double ms;
};
const Goal goals[] = {{"full/rects", 50},  {"full/circles", 50}, {"full/open", 50}, {"full/edge", 50},
                      {"full/varied", 50}, {"full/slanted", 50}, {"full/page", 50}, {"edit/first", 8},
                      {"edit/middle", 8},  {"edit/open", 8},     {"edit/page", 8}};

}  // namespace

int main(int argc, char** argv) {
    initializeWithRepetitions(argc, argv, 9);

    const Shapes rects10k = large(10000, AreaFields::Shape::Rect);
    const Shapes circles10k = large(10000, AreaFields::Shape::Circle);
    const Shapes open10k = large(10000, AreaFields::Shape::Rect, Layout::OpenColumn);
    const Shapes edge10k = large(10000, AreaFields::Shape::Circle, Layout::Edge);
    const Shapes varied10k = large(10000, AreaFields::Shape::Circle, Layout::VariedEdge);
    const Shapes slanted10k = large(10000, AreaFields::Shape::Poly, Layout::SlantedEdge);
    const Shapes page10k = page(10000);
    const Shapes rects5k = large(5000, AreaFields::Shape::Rect);
    const Shapes open5k = large(5000, AreaFields::Shape::Rect, Layout::OpenColumn);
    const Shapes page5k = page(5000);
    const AreaGeometry corner = AreaGeometry::rect(0, 0, 100, 100);
    const AreaGeometry moved = page5k[2500]->moved(3, 2, pagePicture);

    auto add = [](const char* name, auto&& run) {
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("full/rects", [&](benchmark::State& s) { fullCheck(s, rects10k, bigPicture); });
    add("full/circles", [&](benchmark::State& s) { fullCheck(s, circles10k, bigPicture); });
    add("full/open", [&](benchmark::State& s) { fullCheck(s, open10k, bigPicture); });
    add("full/edge", [&](benchmark::State& s) { fullCheck(s, edge10k, bigPicture); });
    add("full/varied", [&](benchmark::State& s) { fullCheck(s, varied10k, bigPicture); });
    add("full/slanted", [&](benchmark::State& s) { fullCheck(s, slanted10k, bigPicture); });
    add("full/page", [&](benchmark::State& s) { fullCheck(s, page10k, pagePicture); });
    add("edit/first", [&](benchmark::State& s) { edit(s, rects5k, bigPicture, 0, corner); });
    add("edit/middle", [&](benchmark::State& s) { edit(s, rects5k, bigPicture, 2500, corner); });
    const AreaGeometry strip = AreaGeometry::rect(3900, 0, 4000, 1500);
    add("edit/open", [&](benchmark::State& s) { edit(s, open5k, bigPicture, 2500, strip); });
    add("edit/page", [&](benchmark::State& s) { edit(s, page5k, pagePicture, 2500, moved); });

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-14s %10s %12s %10s %12s %10s\n", "check", "goal (ms)", "wall median", "ratio",
                "cpu median", "ratio");
    for (const Goal& goal : goals) {
        const auto it = reporter.medians.find(goal.name);
        if (it == reporter.medians.end())
            continue;
        const MedianReporter::Medians& m = it->second;
        std::printf("%-14s %10.0f %12.3f %10.3f %12.3f %10.3f\n", goal.name, goal.ms, m.wallMs,
                    m.wallMs / goal.ms, m.cpuMs, m.cpuMs / goal.ms);
    }
    benchmark::Shutdown();
    return 0;
}
