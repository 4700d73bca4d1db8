// "Import Web Page…" on pages of 1,000 and 10,000 areas: the whole reading of the
// page (the HTML parser with its limits, the map found, every area read and written
// by the AREA writer), beside its floors on the same page: the program's HTML reader
// walking the page, and gumbo's own parse (default allocator, no limits, tree freed).
//
//   zendolyn_import_bench [RUNS]
//
// Prints for each size the median of RUNS runs (default 21) in ms of processor time
// (the figure least disturbed by other work on the machine) and of wall time, the
// cost per area, the ratio to the 100 ms goal for 10,000 areas and to the floors,
// and how the cost per area at 10,000 compares with that at 1,000 (flat: about 1).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>

#include <gumbo.h>

#include "areas/ImageMapImport.h"
#include "document/HtmlReader.h"

namespace {

// A page as an image-map editor writes one: head, text around the picture, the map
// with every kind of area and the spellings found in the wild.
QByteArray pageWithAreas(int areas) {
    QByteArray html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Bench page</title>\n"
        "<meta name=\"author\" content=\"Bench\"></head>\n<body><h1>Map</h1><p>Text before.</p>\n"
        "<img src=\"picture.jpg\" width=\"880\" height=\"440\" usemap=\"#map\" alt=\"\">\n"
        "<map name=\"map\">\n";
    for (int i = 0; i < areas; ++i) {
        const int x = (i * 7) % 800;
        const int y = (i * 13) % 400;
        switch (i % 3) {
            case 0:
                html += "<area shape=\"rect\" coords=\"" + QByteArray::number(x) + ',' +
                        QByteArray::number(y) + ',' + QByteArray::number(x + 40) + ',' +
                        QByteArray::number(y + 20) + "\" href=\"page" + QByteArray::number(i) +
                        ".html?a=1&amp;b=2\" alt=\"Area " + QByteArray::number(i) + "\" title=\"T\">\n";
                break;
            case 1:
                html += "<AREA SHAPE=circle COORDS='" + QByteArray::number(x) + ' ' + QByteArray::number(y) +
                        " 15' HREF=\"c" + QByteArray::number(i) + ".html\">\n";
                break;
            default:
                html += "<area shape=\"poly\" coords=\"" + QByteArray::number(x) + ',' +
                        QByteArray::number(y) + ", " + QByteArray::number(x + 30) + ',' +
                        QByteArray::number(y) + ", " + QByteArray::number(x + 15) + ',' +
                        QByteArray::number(y + 25) + "\" href=\"p" + QByteArray::number(i) +
                        ".html\" alt=\"Caf&eacute;\">\n";
        }
    }
    html += "</map>\n<p>Text after.</p></body></html>\n";
    return html;
}

struct Times {
    double cpuMs;
    double wallMs;
};

Times median(int runs, const std::function<void()>& run) {
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int i = 0; i < runs; ++i) {
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        run();
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    constexpr double goalMs = 100;
    const int sizes[] = {1000, 10000};
    double perArea[2] = {};
    std::printf("Import of a page's image map, medians of %d runs\n", runs);
    for (int k = 0; k < 2; ++k) {
        const int areas = sizes[k];
        const QByteArray html = pageWithAreas(areas);
        ImageMapImport import;
        if (import.read(html, QStringLiteral("/bench/page.html")).areaLines.size() != areas) {
            std::fprintf(stderr, "import_bench: the page of %d areas did not import whole\n", areas);
            return 1;
        }
        const Times importing =
            median(runs, [&] { ImageMapImport().read(html, QStringLiteral("/bench/page.html")); });
        const Times reading = median(runs, [&] {
            HtmlReader reader;
            reader.read(html, HtmlReader::Mode::Page, [](const HtmlNode&) { return true; });
        });
        const Times parsing = median(runs, [&] {
            GumboOutput* output =
                gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(), size_t(html.size()));
            gumbo_destroy_output(&kGumboDefaultOptions, output);
        });
        perArea[k] = importing.cpuMs * 1000 / areas;
        std::printf("%6d areas (%4lld KiB)\n", areas, static_cast<long long>(html.size() / 1024));
        std::printf("  import        cpu %8.3f ms (wall %8.3f)  %6.2f us per area  ratio to %.0f ms: %.3f\n",
                    importing.cpuMs, importing.wallMs, perArea[k], goalMs, importing.cpuMs / goalMs);
        std::printf("  HTML reader   cpu %8.3f ms (wall %8.3f)  import/reader %.2f\n", reading.cpuMs,
                    reading.wallMs, importing.cpuMs / reading.cpuMs);
        std::printf("  gumbo alone   cpu %8.3f ms (wall %8.3f)  import/gumbo %.2f\n", parsing.cpuMs,
                    parsing.wallMs, importing.cpuMs / parsing.cpuMs);
    }
    std::printf("cost per area at 10,000 / at 1,000: %.2f\n", perArea[1] / perArea[0]);
    return 0;
}
