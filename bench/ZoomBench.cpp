// Timings of the zoomed picture view, in the running main window (offscreen unless a
// display is given), with a 24-megapixel picture and 5,000 areas shown:
//   view    repainting the whole view at fit, 100 % and 800 %, beside its anchor: the
//           visible part of the picture alone drawn with QPainter::drawImage at the
//           same zoom into an image of the view's size (same run);
//   scroll  a scroll by 16 pixels down or up, then the repaint of the whole view;
//   redraw  every outline marked as changed, then the repaint of the whole view, which
//           draws the picture and all the outlines in view anew;
//   add     an area added amid the others or taken away again, with the repaint;
//   step    one zoom step (Ctrl+= or Ctrl+-) with the repaint it brings.
// After Google Benchmark's table, prints the medians in ms with their ratios to the
// 16 ms frame, and each repaint's ratio to its anchor. The memory the process holds is printed at the
// start, after the timings and after zooming through every level: the view keeps no scaled copy of
// the picture.
//
//   zendolyn_zoom_bench [Google Benchmark options]

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "BenchMedians.h"
#include "BenchPages.h"
#include "app/AppWindows.h"
#include "app/ViewZoom.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "base/ZoomSteps.h"
#include "document/PageTemplate.h"

namespace {

constexpr double frameMs = 16.0;
const QSize pictureSize(6000, 4000);

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The main window with the picture and its areas, and the view's zoom levels.
struct Scene {
    TForm1& f;
    QImage picture;
    QWidget* viewport;
    QImage target;
    QImage frame;

    // The view painted as the window paints it: its background, the picture control
    // and the areas over it, into an image of the view's size.
    void paintView() { viewport->render(&frame); }

    // The images painted into take the view's size once the window is laid out.
    void fitImages() {
        if (frame.size() == viewport->size())
            return;
        frame = QImage(viewport->size(), QImage::Format_RGB32);
        target = QImage(viewport->size(), QImage::Format_RGB32);
    }

    void zoomTo(int percent) {
        if (percent == 0)
            f.Zoom->fit();
        else
            f.Zoom->zoomTo(percent);
        // Somewhere in the middle of the picture.
        f.Zoom->setScroll({f.ScrollBox1->horizontalScrollBar()->maximum() / 2,
                           f.ScrollBox1->verticalScrollBar()->maximum() / 2});
        QApplication::processEvents();
        fitImages();
    }
    // The part of the picture the view shows, at the same zoom, drawn alone.
    void drawAlone() {
        const QPoint scroll = f.Zoom->scroll();
        const QRect seen = QRect(scroll - f.Image1->pos(), viewport->size()).intersected(f.Image1->rect());
        const int percent = f.Image1->zoom();
        const QRect source = ZoomSteps::pictureRectSeen(seen, percent, picture.size());
        const qreal s = percent / 100.0;
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, percent < 100);
        painter.drawImage(QRectF(source.x() * s, source.y() * s, source.width() * s, source.height() * s)
                              .translated(f.Image1->pos() - scroll),
                          f.Image1->picture(), source);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initializeWithRepetitions(argc, argv, 9);
    const int count = qEnvironmentVariableIsSet("ZENDOLYN_BENCH_AREAS")
                          ? qEnvironmentVariableIntValue("ZENDOLYN_BENCH_AREAS")
                          : 5000;

    QTemporaryDir folder;
    NoDialogs dialogs;
    AppWindows windows(dialogs, folder.filePath(QStringLiteral("Zendolyn")));
    TForm1& f = windows.form1;
    f.resize(1280, 960);
    f.show();
    f.Panel3->hide();
    QImage picture(pictureSize, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < picture.width() * 3; ++x)
            line[x] = uchar((x * 7 + y * 3) & 0xff);
    }
    f.Work.setPicture(picture);
    PageDocument page;
    initmemo(page);
    const qsizetype marker = page.indexOfContaining(areaMarker);
    const QList<QByteArray> lines = spreadAreaLines(count, 1, pictureSize, 20, 200, false, 220);
    page.insertLines(marker + 1, lines);
    // The whole page at once, as opening a project puts it in place: one change.
    f.Memo1.setLines(page.lines());
    QApplication::processEvents();
    QWidget* viewport = f.ScrollBox1->viewport();
    Scene scene{f, picture, viewport, QImage(), QImage()};
    scene.zoomTo(100);
    std::printf("%d areas on a %dx%d picture, view %dx%d\n", count, pictureSize.width(), pictureSize.height(),
                viewport->width(), viewport->height());
    const double before = residentMb();

    auto add = [](const std::string& name, auto&& run) {
        benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    const std::pair<std::string, int> levels[] = {{"fit", 0}, {"100", 100}, {"800", 800}};
    for (const auto& [name, percent] : levels) {
        add("view/" + name, [&scene, p = percent](benchmark::State& s) {
            scene.zoomTo(p);
            for (auto _ : s)
                scene.paintView();
        });
        add("alone/" + name, [&scene, p = percent](benchmark::State& s) {
            scene.zoomTo(p);
            for (auto _ : s)
                scene.drawAlone();
        });
        if (percent != 0)  // the fitted picture does not scroll
            add("scroll/" + name, [&scene, p = percent](benchmark::State& s) {
                scene.zoomTo(p);
                QScrollBar* bar = scene.f.ScrollBox1->verticalScrollBar();
                int step = bar->value() + 16 <= bar->maximum() ? 16 : -16;
                for (auto _ : s) {
                    bar->setValue(bar->value() + step);
                    step = -step;
                    scene.paintView();
                }
            });
        add("redraw/" + name, [&scene, p = percent](benchmark::State& s) {
            scene.zoomTo(p);
            for (auto _ : s) {
                scene.f.Image1->redrawDecoration();
                scene.paintView();
            }
        });
    }
    // One area added amid the others and taken away again, each with the repaint.
    for (const auto& [name, percent] : levels)
        add("add/" + name, [&scene, &lines, p = percent](benchmark::State& s) {
            scene.zoomTo(p);
            const qsizetype at = scene.f.Memo1.indexOfContaining(areaMarker) + 1 + lines.size() / 2;
            bool in = false;
            for (auto _ : s) {
                if (in)
                    scene.f.Memo1.remove(at);
                else
                    scene.f.Memo1.insert(at, lines[0]);
                in = !in;
                scene.paintView();
            }
            if (in)
                scene.f.Memo1.remove(at);
        });
    add("step", [&scene](benchmark::State& s) {
        scene.zoomTo(100);
        bool up = true;
        for (auto _ : s) {
            const int p = scene.f.Zoom->percent();
            scene.f.Zoom->zoomTo(up ? ZoomSteps::stepUp(p) : ZoomSteps::stepDown(p));
            scene.paintView();
            up = !up;
        }
    });
    // The frames each level's repaint makes, to look at.
    if (const QString shots = qEnvironmentVariable("ZENDOLYN_BENCH_SHOTS"); !shots.isEmpty())
        for (const auto& [name, percent] : levels) {
            scene.zoomTo(percent);
            scene.paintView();
            scene.frame.save(shots + "/view-" + QString::fromStdString(name) + ".png");
        }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-10s %12s %12s %10s %10s\n", "repaint", "median (ms)", "anchor (ms)", "to anchor",
                "to 16 ms");
    // Each line beside the drawing of the picture alone at its level; the plain
    // repaints are named by their level only.
    for (const char* kind : {"view", "scroll", "redraw", "add"})
        for (const auto& [name, percent] : levels) {
            const std::string line = std::string(kind) + "/" + name;
            const auto m = reporter.medians.find(line);
            const auto alone = reporter.medians.find("alone/" + name);
            if (m == reporter.medians.end() || alone == reporter.medians.end())
                continue;
            std::printf("%-10s %12.3f %12.3f %10.3f %10.3f\n",
                        kind == std::string("view") ? name.c_str() : line.c_str(), m->second.wallMs,
                        alone->second.wallMs, m->second.wallMs / alone->second.wallMs,
                        m->second.wallMs / frameMs);
        }
    if (const auto step = reporter.medians.find("step"); step != reporter.medians.end())
        std::printf("%-10s %12.3f %12s %10s %10.3f\n", "step", step->second.wallMs, "", "",
                    step->second.wallMs / frameMs);

    const double beforeWalk = residentMb();
    for (int p = ZoomSteps::minPercent; p <= ZoomSteps::maxPercent; p = ZoomSteps::stepUp(p)) {
        scene.zoomTo(p);
        scene.paintView();
        if (p == ZoomSteps::maxPercent)
            break;
    }
    std::printf(
        "\nmemory: the picture %.1f MB; resident %.1f MB at the start, %.1f MB after the timings, "
        "%.1f MB after zooming through every level\n",
        double(picture.sizeInBytes()) / (1024.0 * 1024.0), before, beforeWalk, residentMb());
    benchmark::Shutdown();
    return 0;
}
