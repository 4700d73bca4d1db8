// Timings of the select tool on a page of thousands of areas, in the running main
// window (offscreen unless a display is given):
//   click   selecting an area by a click on the picture;
//   drag    one step of a drag, the outline following the mouse, painted;
//   update  the whole update after a move: the release writes the area's line, the
//           list's row, the outlines and the check for areas no click reaches follow,
//           painted;
//   hidden  the check for areas no click reaches alone, at 500 and 5,000 areas.
// Each prints the median of its runs in ms and the ratio to the 8 ms budget (half a
// frame at 60 Hz); the check prints the ratio of its two sizes (10 is linear).
//
//   zendolyn_area_bench [AREAS [RUNS]]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>

#include "BenchPages.h"
#include "app/AppWindows.h"
#include "app/PagePublisher.h"
#include "areas/AreaTag.h"
#include "areas/HiddenAreas.h"
#include "base/AppError.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "links/AreaShaper.h"
#include "links/AreasOverlay.h"
#include "links/AreasWindow.h"

namespace {

constexpr double budgetMs = 8.0;

template <typename F, typename Before = void (*)(int)>
double medianMs(
    int runs, F&& run, Before&& before = [](int) {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        before(i);
        const auto start = std::chrono::steady_clock::now();
        run(i);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* name, double ms) {
    std::printf("%-8s median %8.3f ms   ratio to %.0f ms: %.3f\n", name, ms, budgetMs, ms / budgetMs);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A page whose hidden check is slow whatever is done: 10,000 different thin slanted
// slivers over a 4000x3000 picture, each owning a few pixels of most rows it crosses.
// The page replaced at once is read on the window's thread and checked on a worker:
// the window's time is compared with the check's own (what the window would spend
// waiting if it counted itself).
void slowCheckPage(TForm1& f, int runs) {
    QImage big(4000, 3000, QImage::Format_RGB888);
    big.fill(QColor(200, 210, 220));
    f.Work.setPicture(big);
    PageDocument page;
    initmemo(page);
    const qsizetype marker = page.indexOfContaining(areaMarker);
    QList<std::optional<AreaGeometry>> shapes;
    for (int i = 0; i < 10000; ++i) {
        const int x = (i * 7919) % 5000 - 1000;
        const int lean = 600 + (i * 131) % 900;
        const QByteArray line = "<AREA SHAPE=\"POLY\" COORDS=" + QByteArray::number(x) + ",0," +
                                QByteArray::number(x + 3) + ",0," + QByteArray::number(x + 3 + lean) +
                                ",2999," + QByteArray::number(x + lean) +
                                ",2999 HREF=\"s.html\" TARGET=\"_self\" >";
        page.insert(marker + 1 + i, line);
        shapes << AreaGeometry::of(*parseAreaLine(line));
    }
    AreaEditor& editor = *f.Areas;
    double answer = 0;
    const double window = medianMs(
        runs, [&](int) { f.Memo1.setLines(page.lines()); },
        [&](int) {
            f.Memo1.setLines({});
            QApplication::processEvents();
        });
    const auto start = std::chrono::steady_clock::now();
    while (!editor.hiddenCheckSettled())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    answer = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double check = medianMs(runs, [&](int) { findHiddenAreas(shapes, big.size()); });
    std::printf(
        "slivers  median %8.3f ms on the window's thread for 10,000 slivers   ratio to %.0f ms: %.3f   "
        "the check on its worker %.1f ms (window / check %.3f); last answer after %.1f ms more\n",
        window, budgetMs, window / budgetMs, check, window / check, answer);

    // "Save as web page" of the page once its check has answered: the page written
    // and its checks summed up for the mini browser's status line, on the window's
    // thread. The bench has no browser engine, so showing the page stops there.
    QTemporaryDir projects;
    f.ProjectsFolder = projects.path() + QLatin1Char('/');
    QImage(8, 8, QImage::Format_RGB888).save(projects.filePath(QStringLiteral("slivers.jpg")));
    f.Edit6->setText(QStringLiteral("slivers.jpg"));
    const double publish = medianMs(runs, [&](int) {
        try {
            f.Publisher->bwebsaveClick();
        } catch (const AppError&) {
        }
    });
    std::printf(
        "publish  median %8.3f ms on the window's thread for 10,000 slivers, the page written and "
        "checked   ratio to the check alone: %.3f\n",
        publish, publish / check);
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 41;

    QTemporaryDir folder;
    NoDialogs dialogs;
    AppWindows windows(dialogs, folder.filePath(QStringLiteral("Zendolyn")));
    TForm1& f = windows.form1;
    f.show();
    f.Panel3->hide();
    QImage picture(880, 440, QImage::Format_RGB888);
    picture.fill(QColor(200, 210, 220));
    f.Image1->setPicture(picture);

    // The page with its areas, written as one document so the set-up stays short.
    PageDocument page;
    initmemo(page);
    const qsizetype marker = page.indexOfContaining(areaMarker);
    const QList<QByteArray> lines = spreadAreaLines(count, 1, QSize(880, 440), 8, 40, true);
    page.insertLines(marker + 1, lines);
    // The whole page at once, as opening a project puts it in place: one change.
    f.Memo1.setLines(page.lines());
    AreaEditor& editor = *f.Areas;
    editor.openList();
    editor.Shaper->choose();
    QApplication::processEvents();

    // Points that hit areas, spread over the picture.
    std::vector<QPoint> hits;
    std::mt19937 rng(3);
    while (hits.size() < 64) {
        const QPoint p(std::uniform_int_distribution<int>(0, 879)(rng),
                       std::uniform_int_distribution<int>(0, 439)(rng));
        if (editor.areaAt(p) >= 0)
            hits.push_back(p);
    }

    std::printf("%d areas on an 880x440 picture, %d runs each\n", count, runs);
    // The window system paints at its own pace, so each step below paints at once
    // what it changed: the part of the picture around the area (the areas are at
    // most 40 pixels across and move by up to 20) and the list's visible rows.
    QTableView* table = editor.window()->Table;
    auto paintNow = [&](QPoint around) {
        editor.Overlay->repaint(QRect(around - QPoint(70, 70), QSize(140, 140)));
        table->viewport()->repaint();
        QApplication::processEvents();
    };
    report("click", medianMs(runs, [&](int i) {
               const QPoint p = hits[i % hits.size()];
               mouse(f.Image1, QEvent::MouseButtonPress, p, Qt::LeftButton);
               mouse(f.Image1, QEvent::MouseButtonRelease, p, Qt::NoButton);
               paintNow(p);
           }));

    // A drag of the last area hit, one step per run.
    const QPoint grip = hits[0];
    mouse(f.Image1, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    PaintCounter counter;
    editor.Overlay->installEventFilter(&counter);
    // The drag changes only the picture; the list follows at the release.
    report("drag", medianMs(runs, [&](int i) {
               mouse(f.Image1, QEvent::MouseMove, grip + QPoint(1 + i % 20, i % 7), Qt::LeftButton);
               editor.Overlay->repaint(QRect(grip - QPoint(70, 70), QSize(140, 140)));
               QApplication::processEvents();
           }));
    editor.Overlay->removeEventFilter(&counter);
    if (counter.paints < runs)
        std::printf("(the outlines were painted %d times in %d drag steps)\n", counter.paints, runs);
    mouse(f.Image1, QEvent::MouseButtonRelease, grip, Qt::NoButton);
    QApplication::processEvents();

    // A move: press, one step, release; the release's update is timed.
    report("update", medianMs(
                         runs,
                         [&](int i) {
                             const QPoint p = hits[i % hits.size()] + QPoint(3, 2);
                             mouse(f.Image1, QEvent::MouseButtonRelease, p, Qt::NoButton);
                             paintNow(p);
                         },
                         [&](int i) {
                             const QPoint p = hits[i % hits.size()];
                             mouse(f.Image1, QEvent::MouseButtonPress, p, Qt::LeftButton);
                             mouse(f.Image1, QEvent::MouseMove, p + QPoint(3, 2), Qt::LeftButton);
                             QApplication::processEvents();
                         }));
    const int steps = int(editor.history().count());
    if (steps < runs)
        std::printf("(only %d of the %d moves were written)\n", steps, runs);

    // The check alone, on layouts of 500 and of the areas above.
    double hidden[2] = {};
    const int sizes[2] = {500, count};
    for (int k = 0; k < 2; ++k) {
        QList<std::optional<AreaGeometry>> shapes;
        for (const QByteArray& l : spreadAreaLines(sizes[k], 1, QSize(880, 440), 8, 40, true))
            shapes << AreaGeometry::of(*parseAreaLine(l));
        hidden[k] = medianMs(runs, [&](int) { findHiddenAreas(shapes, QSize(880, 440)); });
        // The pixels the areas cover on the picture, each counted once per area.
        qint64 pixels = 0;
        std::vector<PixelSpan> spans;
        for (const std::optional<AreaGeometry>& g : shapes) {
            SpanScanner scanner(*g, 880);
            const QRect box = g->pixelBounds().intersected(QRect(0, 0, 880, 440));
            for (int y = box.top(); y <= box.bottom(); ++y) {
                scanner.row(y, spans);
                for (const PixelSpan& s : spans)
                    pixels += s.x1 - s.x0;
            }
        }
        std::printf(
            "hidden   median %8.3f ms at %5d areas   ratio to %.0f ms: %.3f   %.2f ns per pixel covered "
            "(%lld pixels, %d hidden)\n",
            hidden[k], sizes[k], budgetMs, hidden[k] / budgetMs, hidden[k] * 1e6 / double(pixels), pixels,
            int(findHiddenAreas(shapes, QSize(880, 440)).size()));
    }
    std::printf("hidden   %d areas take %.1f times as long as 500\n", count, hidden[1] / hidden[0]);
    slowCheckPage(f, runs > 5 ? 5 : runs);
    return 0;
}
