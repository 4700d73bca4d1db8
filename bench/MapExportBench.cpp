// Writing the map for other pages for 10,000 areas: the SVG ("Save as SVG", with the
// clips that let earlier areas take the pointer where they overlap later ones) and the
// HTML snippet ("Copy HTML for another page", with the small-screen fit, the outline
// script and the tooltips), from the page document as the window holds it. Two pages
// of 10,000 areas in a grid of 100 by 100, each half as large again as its cell, so it
// overlaps its neighbours: over a 4000x3000 picture and over 880x440. Beside them, the anchor: the page
// document's own bytes for the same lines (PageDocument::toBytes), the least any writer over them does.
//
//   zendolyn_map_export_bench [--benchmark_repetitions=N]   (15 by default)
//
// Prints the medians of wall and processor time with their ratios to the 50 ms goal
// and to the anchor.

#include <algorithm>
#include <cstdio>

#include <QByteArray>
#include <QSize>

#include "BenchMedians.h"
#include "areas/AreaTag.h"
#include "areas/MapSnippet.h"
#include "areas/MapSvg.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "project/MapExport.h"

namespace {

constexpr int kAreas = 10000;
constexpr double kGoalMs = 50;

// Areas as the link window writes them: rectangles, circles and polygons, each with
// an ALT text and an address, laid over the picture row by row.
PageDocument pageOf(QSize picture) {
    PageDocument page;
    initmemo(page);
    QList<QByteArray> lines = page.lines();
    const qsizetype marker = lines.indexOf("<! area tags >");
    QList<QByteArray> areas;
    areas.reserve(kAreas);
    const int columns = 100;
    const int stepX = picture.width() / columns, stepY = picture.height() / (kAreas / columns);
    for (int i = 0; i < kAreas; ++i) {
        AreaFields a;
        a.left = (i % columns) * stepX;
        a.top = (i / columns) * stepY;
        // Half as large again as the grid's step: each area overlaps its neighbours.
        a.width = stepX * 3 / 2;
        a.height = stepY * 3 / 2;
        a.outlineWidth = std::min(a.width, a.height);
        a.alt = "Area " + QByteArray::number(i);
        a.url = "https://example.com/shop/item" + QByteArray::number(i) + ".html";
        switch (i % 3) {
            case 0:
                a.shape = AreaFields::Shape::Rect;
                break;
            case 1:
                a.shape = AreaFields::Shape::Circle;
                break;
            default:
                a.shape = AreaFields::Shape::Poly;
                a.points = QByteArray::number(a.left) + ',' + QByteArray::number(a.top) + ',' +
                           QByteArray::number(a.left + a.width) + ',' +
                           QByteArray::number(a.top + a.height / 4) + ',' +
                           QByteArray::number(a.left + a.width / 2) + ',' +
                           QByteArray::number(a.top + a.height);
        }
        areas.append(areaLine(a));
    }
    lines = lines.mid(0, marker + 1) + areas + lines.mid(marker + 1);
    page.setLines(lines);
    return page;
}

struct Page {
    PageDocument document;
    MapExport::Source source;
};

Page& page(bool dense) {
    static Page pages[2];
    Page& p = pages[dense ? 1 : 0];
    if (p.document.count() == 0) {
        const QSize size = dense ? QSize(880, 440) : QSize(4000, 3000);
        p.document = pageOf(size);
        p.source.page = &p.document;
        p.source.pictureName = QStringLiteral("shop.jpg");
        p.source.pictureFolder = QStringLiteral("/home/user/Projects");
        p.source.pictureSize = size;
        p.source.info.pictureDescription = QStringLiteral("The shop window");
        p.source.info.pageLanguage = QStringLiteral("en");
        p.source.info.fitSmallScreens = p.source.info.showAreas = p.source.info.altTooltips = true;
    }
    return p;
}

void svg(benchmark::State& state, bool dense) {
    const Page& p = page(dense);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray svg = MapExport::svg(p.source);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.constData());
    }
    state.counters["bytes"] = double(bytes);
}

void snippet(benchmark::State& state, bool dense) {
    const Page& p = page(dense);
    for (auto _ : state) {
        const QList<QByteArray> lines = MapExport::snippet(p.source);
        benchmark::DoNotOptimize(lines.constData());
    }
}

void pageBytes(benchmark::State& state, bool dense) {
    const Page& p = page(dense);
    for (auto _ : state) {
        const QByteArray bytes = p.document.toBytes();
        benchmark::DoNotOptimize(bytes.constData());
    }
}

const char* const kPages[] = {"4000x3000", "880x440"};

}  // namespace

int main(int argc, char** argv) {
    for (int dense = 0; dense < 2; ++dense) {
        const std::string page = kPages[dense];
        benchmark::RegisterBenchmark(("svg " + page).c_str(), svg, dense != 0)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("snippet " + page).c_str(), snippet, dense != 0)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("page bytes " + page).c_str(), pageBytes, dense != 0)
            ->Unit(benchmark::kMillisecond);
    }
    initializeWithRepetitions(argc, argv, 15);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n10,000 areas, medians (goal %.0f ms each):\n", kGoalMs);
    for (const char* page : kPages) {
        const MedianReporter::Medians anchor = reporter.medians[std::string("page bytes ") + page];
        std::printf("%s picture:\n", page);
        for (const char* name : {"svg", "snippet"}) {
            const MedianReporter::Medians m = reporter.medians[std::string(name) + ' ' + page];
            std::printf(
                "  %-8s wall %7.2f ms (%.2f of the goal), cpu %7.2f ms (%.2f of the goal), %.0f times "
                "the page document's own bytes (%.2f ms)\n",
                name, m.wallMs, m.wallMs / kGoalMs, m.cpuMs, m.cpuMs / kGoalMs,
                anchor.cpuMs > 0 ? m.cpuMs / anchor.cpuMs : 0.0, anchor.cpuMs);
        }
    }
    benchmark::Shutdown();
    return 0;
}
