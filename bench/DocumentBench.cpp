// Benchmarks of the page document at scale: writing areas one after another through
// the AREA writer and the insertion below the marker line, as "Write HTML" does, and
// publishing the resulting page (the page document saved safely to a file).
//
//   zendolyn_document_bench [benchmark options]
//
// Besides Google Benchmark's own aggregates, repetitions report "min", the fastest
// run. A benchmark that cannot do its work stops with an error, and the program then
// ends with 1.

#include <algorithm>
#include <exception>
#include <vector>

#include <QByteArray>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "areas/AreaTag.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"

namespace {

bool anyBenchmarkFailed = false;

void fail(benchmark::State& state, const char* why) {
    anyBenchmarkFailed = true;
    state.SkipWithError(why);
}

double fastest(const std::vector<double>& runs) {
    return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end());
}

AreaFields areaNumber(int i) {
    AreaFields area;
    area.shape = AreaFields::Shape::Rect;
    area.left = i % 400;
    area.top = (i / 400) % 200;
    area.width = 20;
    area.height = 10;
    area.url = "http://www.example.com/page" + QByteArray::number(i) + ".html";
    area.alt = "Link number " + QByteArray::number(i);
    return area;
}

PageDocument pageWithAreas(int count) {
    PageDocument document;
    initmemo(document);
    for (int i = 0; i < count; ++i)
        insertBelowAreaMarkers(document, areaLine(areaNumber(i)));
    return document;
}

// Writes range(0) areas into a fresh page; the time per area is reported as a rate.
void BM_WriteAreas(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    PageDocument fresh;
    initmemo(fresh);
    for (auto _ : state) {
        PageDocument document = pageWithAreas(count);
        if (document.count() != fresh.count() + count) {
            fail(state, "the areas were not all written into the page");
            break;
        }
        benchmark::DoNotOptimize(document.count());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["us_per_area"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_WriteAreas)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

// Publishes a page of range(0) areas.
void BM_Publish(benchmark::State& state) {
    const PageDocument document = pageWithAreas(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    if (!dir.isValid()) {
        fail(state, "no temporary folder to publish into");
        return;
    }
    const QString path = dir.filePath(QStringLiteral("page.html"));
    for (auto _ : state) {
        try {
            document.saveToFile(path);
        } catch (const std::exception& e) {
            fail(state, e.what());
            break;
        }
    }
    if (!state.error_occurred() && QFileInfo(path).size() != document.toBytes().size())
        fail(state, "the published page does not hold the page document");
}
BENCHMARK(BM_Publish)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return anyBenchmarkFailed ? 1 : 0;
}
