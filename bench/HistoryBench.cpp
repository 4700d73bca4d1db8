// The work's history with a 24-megapixel picture (6000x4000):
//   copy          one copy of the picture's pixels, the anchor of the picture steps;
//   undo-redo     undoing and redoing a picture step (an emboss) of that picture,
//                 each timed on its own; goal: within 1.5 times one copy;
//   area/24mp     writing an area as a step of the history, and undoing it, on a
//                 page of 200 areas with the 24-megapixel picture;
//   area/small    the same with a 440x220 picture, the anchor of area steps: a
//                 large picture must not make area steps slower.
// After Google Benchmark's own table, prints the medians in ms with their ratios to
// the anchors.
//
//   zendolyn_history_bench [Google Benchmark options]   (9 repetitions unless given)

#include <benchmark/benchmark.h>

#include <cstdio>

#include <QUndoStack>

#include "BenchMedians.h"
#include "areas/AreaCommands.h"
#include "areas/AreaTag.h"
#include "document/PageTemplate.h"
#include "project/Project.h"

namespace {

QImage picture24mp() {
    QImage image(6000, 4000, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x)
            row[x] = uchar((x ^ y) & 0xff);
    }
    return image;
}

void startWork(Project& work, const QImage& picture) {
    initmemo(work.Memo1);
    for (int i = 0; i < 200; ++i)
        insertBelowAreaMarkers(work.Memo1,
                               areaLine({AreaFields::Shape::Rect, i, i, 20, 10, 2, {}, "a", "x.html"}));
    work.setStartPicture(picture);
}

void copy(benchmark::State& state, const QImage& picture) {
    for (auto _ : state) {
        QImage copied = picture.copy();
        benchmark::DoNotOptimize(copied.constBits());
    }
}

// Undo (which) or redo of a picture step; the other direction runs untimed.
void pictureStep(benchmark::State& state, const QImage& picture, bool undo) {
    Project work;
    startWork(work, picture);
    QImage embossed = picture.copy();
    embossed.setPixel(10, 10, qRgb(1, 2, 3));
    work.setPicture(embossed, "Emboss");
    for (auto _ : state) {
        if (!undo) {
            state.PauseTiming();
            work.history().undo();
            state.ResumeTiming();
        }
        (undo ? work.history().undo() : work.history().redo());
        benchmark::DoNotOptimize(work.picture().constBits());
        if (undo) {
            state.PauseTiming();
            work.history().redo();
            state.ResumeTiming();
        }
    }
}

void areaStep(benchmark::State& state, const QImage& picture) {
    Project work;
    startWork(work, picture);
    const QByteArray line = areaLine({AreaFields::Shape::Rect, 5, 5, 40, 30, 2, {}, "new", "new.html"});
    for (auto _ : state) {
        work.push(new WriteAreaCommand(work.Memo1, line, [] {}));
        work.history().undo();
    }
}

}  // namespace

int main(int argc, char** argv) {
    initializeWithRepetitions(argc, argv, 9);
    const QImage big = picture24mp();
    const QImage small = big.scaled(440, 220);
    auto add = [](const char* name, auto&& run) {
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("copy", [&](benchmark::State& s) { copy(s, big); });
    add("undo", [&](benchmark::State& s) { pictureStep(s, big, true); });
    add("redo", [&](benchmark::State& s) { pictureStep(s, big, false); });
    add("area/24mp", [&](benchmark::State& s) { areaStep(s, big); });
    add("area/small", [&](benchmark::State& s) { areaStep(s, small); });

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Row {
        const char* name;
        const char* anchor;
        double goal;
    };
    const Row rows[] = {{"undo", "copy", 1.5}, {"redo", "copy", 1.5}, {"area/24mp", "area/small", 1.0}};
    std::printf("\n%-10s %-10s %12s %12s %8s %6s\n", "step", "anchor", "median (ms)", "anchor (ms)", "ratio",
                "goal");
    for (const Row& row : rows) {
        const auto it = reporter.medians.find(row.name);
        const auto anchor = reporter.medians.find(row.anchor);
        if (it == reporter.medians.end() || anchor == reporter.medians.end())
            continue;
        std::printf("%-10s %-10s %12.4f %12.4f %8.3f %6.1f\n", row.name, row.anchor, it->second.wallMs,
                    anchor->second.wallMs, it->second.wallMs / anchor->second.wallMs, row.goal);
    }
    benchmark::Shutdown();
    return 0;
}
