// Benchmarks of the page document at scale: writing areas one after another through
// the AREA writer and the insertion below the marker line, as "Write HTML" does, and
// publishing the resulting page (the page document saved safely to a file).
//
//   zendolyn_document_bench [benchmark options]

#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "document/PageDocument.h"
#include "document/memoinit.h"
#include "links/AreaTag.h"

namespace {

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
    for (auto _ : state) {
        PageDocument document = pageWithAreas(count);
        benchmark::DoNotOptimize(document.count());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["us_per_area"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_WriteAreas)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Publishes a page of range(0) areas.
void BM_Publish(benchmark::State& state) {
    const PageDocument document = pageWithAreas(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    for (auto _ : state)
        document.saveToFile(path);
}
BENCHMARK(BM_Publish)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
