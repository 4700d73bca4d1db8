// The published page's extras for its visitors, on a page of 1,000 areas
// (rectangles, circles and polygons over an 880x440 picture):
//   outline/focus   in headless Chromium, from the loaded page to the first outline
//                   shown: an area is given keyboard focus and the time runs until
//                   the frame after the outline was drawn, goal 50 ms;
//   publish/plain   ProjectPublisher::publish of the project without the ticks;
//   publish/ticks   the same with "Show areas on hover and focus" and "Show ALT
//                   text as a tooltip", goal within 1.1 times publish/plain;
//   extras/tooltips the TITLEs alone added to the page document's 1,000 areas, and
//   extras/script   the script block alone, the two parts of the difference (no goal).
// After Google Benchmark's own table, prints the medians in ms and their ratios to
// the goals.
//
//   zendolyn_outline_bench [Google Benchmark options]   (15 repetitions, interleaved, unless given)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include "BenchMedians.h"
#include "BenchPages.h"
#include "areas/AreaTag.h"
#include "areas/PublishedAreas.h"
#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"
#include "imaging/JpegCodec.h"
#include "project/ProjectFile.h"
#include "project/ProjectPublisher.h"
#include "support/HeadlessChromium.h"

namespace {

void writePicture(const QString& path) {
    JpegCodec::saveToFile(photoLikePicture(QSize(880, 440)), path);
}

// The two projects, one without and one with the ticks, over the same files.
struct Projects {
    QTemporaryDir folder;
    QString plain;
    QString ticked;
    QString page;  // the page with the overlay, for the browser
};

void makeProjects(Projects& p) {
    const QString dir = p.folder.path() + QLatin1Char('/');
    PageDocument page = thousandAreasPage();
    page.saveToFile(dir + QStringLiteral("site.iicr"));
    writePicture(dir + QStringLiteral("photo.jpg"));
    const QStringList lines = {dir + QStringLiteral("site.iicr"),
                               "Ann",
                               "Shop",
                               "Every item linked",
                               "shop",
                               "The shop window",
                               "photo.jpg",
                               "Copyright (c) 2026 Ann",
                               "ann@example.com"};
    p.plain = dir + QStringLiteral("plain.zdlp");
    p.ticked = dir + QStringLiteral("ticked.zdlp");
    ProjectFile::write(p.plain, lines);
    ProjectFile::write(p.ticked,
                       lines + QStringList{ProjectFile::kShowAreasLine, ProjectFile::kAltTooltipsLine});

    PageInfoValues values;
    values.title = "The shop window";
    writePageInfo(page, values);
    writeImageName(page, "photo.jpg");
    applyAreaExtras(page, {true, true});
    p.page = dir + QStringLiteral("outlined.html");
    page.saveToFile(p.page);
}

void publish(benchmark::State& state, const QString& project, const QString& out) {
    for (auto _ : state)
        ProjectPublisher::publish(project, out);
}

// Each iteration loads the page afresh; the time is measured in the page itself.
void focusOutline(benchmark::State& state, HeadlessChromium& chromium, const QString& url) {
    const QString measure = QStringLiteral(
        "new Promise(function (done) {"
        "  var t0 = performance.now();"
        "  document.getElementsByTagName('area')[500].focus();"
        "  if (document.getElementsByTagName('svg').length != 1) { done(-1); return; }"
        "  requestAnimationFrame(function () { requestAnimationFrame(function () {"
        "    done(performance.now() - t0); }); });"
        "})");
    for (auto _ : state) {
        if (!chromium.navigate(url)) {
            state.SkipWithError("the page did not load");
            return;
        }
        const double ms = chromium.evaluate(measure).toDouble(-1);
        if (ms < 0) {
            state.SkipWithError("no outline shown");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The repetitions of the benchmarks run interleaved, so that publishing with and
    // without the ticks meet the same load of the machine.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    initializeWithRepetitions(int(args.size()), args.data(), 15);

    Projects projects;
    makeProjects(projects);
    QTemporaryDir out;
    HeadlessChromium chromium;
    const bool browser = chromium.start() && chromium.setViewport(1000, 600);
    if (!browser)
        std::fprintf(stderr, "no browser: %s\n", qPrintable(chromium.error()));
    const QString url = QUrl::fromLocalFile(projects.page).toString();

    if (browser)
        benchmark::RegisterBenchmark("outline/focus",
                                     [&](benchmark::State& s) { focusOutline(s, chromium, url); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    benchmark::RegisterBenchmark("publish/plain",
                                 [&](benchmark::State& s) { publish(s, projects.plain, out.path()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("publish/ticks",
                                 [&](benchmark::State& s) { publish(s, projects.ticked, out.path()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    const PageDocument thousand = thousandAreasPage();
    benchmark::RegisterBenchmark("extras/tooltips", [&](benchmark::State& s) {
        for (auto _ : s) {
            PageDocument p = thousand;
            applyAreaExtras(p, {false, true});
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("extras/script", [&](benchmark::State& s) {
        for (auto _ : s) {
            PageDocument p = thousand;
            applyAreaExtras(p, {true, false});
        }
    })->Unit(benchmark::kMillisecond);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto median = [&](const char* name) {
        const auto it = reporter.medians.find(name);
        return it == reporter.medians.end() ? MedianReporter::Medians{-1, -1} : it->second;
    };
    const MedianReporter::Medians focus = median("outline/focus"), plain = median("publish/plain"),
                                  ticks = median("publish/ticks");
    std::printf("\n%-14s %12s %12s %10s\n", "measure", "wall median", "cpu median", "goal");
    std::printf("%-14s %12.3f %12s %10s   ratio to 50 ms: %.3f\n", "outline/focus", focus.wallMs, "-",
                "50 ms", focus.wallMs / 50);
    std::printf("%-14s %12.3f %12.3f\n", "publish/plain", plain.wallMs, plain.cpuMs);
    std::printf("%-14s %12.3f %12.3f %10s   ratio to plain: wall %.3f, cpu %.3f\n", "publish/ticks",
                ticks.wallMs, ticks.cpuMs, "1.1x", ticks.wallMs / plain.wallMs, ticks.cpuMs / plain.cpuMs);
    benchmark::Shutdown();
    return 0;
}
