// Pasting many areas at once, in the running main window (offscreen unless a display
// is given), on an 880x440 picture whose page already holds 5,000 areas, with the
// Areas list open. The page is put in place as one change, and then written anew
// line by line in one step of the work (timed once, both printed). Then:
//   paste   Paste with 1,000, 20,000 and 100,000 area lines on the clipboard: the
//           clipboard read, the lines written, the list, the outlines and the editor
//           updated, and the picture and the list painted;
//   undo    the paste undone, painted;
//   redo    the paste redone, painted.
// The check for areas no click reaches runs on a worker meanwhile; it is waited for
// (untimed) before the next step, and so are the checks before publishing. The time
// from the paste until the hidden marks are shown is printed too. Prints
// each median in ms, the cost per pasted area in us, and the ratio of the cost per
// area at the largest count to that at the smallest (1 is linear). Also prints the
// clipboard read alone (its tags read and cleaned) for each count.
//
//   zendolyn_paste_bench [RUNS [COUNT...]]   (default 5 runs; 1000 20000 100000)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>

#include "BenchPages.h"
#include "app/AppWindows.h"
#include "areas/AreaClipboard.h"
#include "areas/AreaListModel.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "links/AreasWindow.h"

namespace {

constexpr int pageAreas = 5000;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

struct Medians {
    double paste = 0;
    double undo = 0;
    double redo = 0;
    double read = 0;
    double marks = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1000, 20000, 100000};

    QTemporaryDir folder;
    NoDialogs dialogs;
    AppWindows windows(dialogs, folder.filePath(QStringLiteral("Zendolyn")));
    TForm1& f = windows.form1;
    f.show();
    f.Panel3->hide();
    QImage picture(880, 440, QImage::Format_RGB888);
    picture.fill(QColor(200, 210, 220));
    f.Work.setPicture(picture);

    // The page of 5,000 areas, put in place as one change of the window's page.
    PageDocument page;
    initmemo(page);
    QList<QByteArray> lines = page.lines();
    const qsizetype marker = page.indexOfContaining(areaMarker);
    lines.insert(marker + 1, pageAreas, QByteArray());
    const QList<QByteArray> areas = spreadAreaLines(pageAreas, 1, QSize(880, 440), 8, 40, true);
    std::copy(areas.begin(), areas.end(), lines.begin() + marker + 1);
    const auto setUp = std::chrono::steady_clock::now();
    f.Memo1.setLines(lines);
    QApplication::processEvents();
    const double setUpMs = msSince(setUp);

    // The same page written anew line by line in one step of the work, as an import
    // writes its page: one change of the window's page as well.
    const auto fill = std::chrono::steady_clock::now();
    f.Work.edit(QStringLiteral("Fill"), [&] {
        f.Memo1.clear();
        for (const QByteArray& line : lines)
            f.Memo1.append(line);
    });
    QApplication::processEvents();
    const double fillMs = msSince(fill);

    AreaEditor& editor = *f.Areas;
    editor.openList();
    QTableView* table = editor.window()->Table;
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto commandStart = std::chrono::steady_clock::now();
    const auto paint = [&] {
        f.Image1->repaint();
        table->viewport()->repaint();
    };
    // The worker's check and the checks before publishing (a moment after a change)
    // are let finish before the next step, untimed.
    const auto settle = [&] {
        while (!editor.hiddenCheckSettled())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double marks = msSince(commandStart);
        const auto start = std::chrono::steady_clock::now();
        while (msSince(start) < 200)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return marks;
    };
    settle();
    std::printf(
        "%d areas on an 880x440 picture, the Areas list open; page set up in %.1f ms, written anew line by "
        "line in one step in %.1f ms; %d runs each\n",
        pageAreas, setUpMs, fillMs, runs);

    std::vector<Medians> results;
    for (const int count : counts) {
        const QString text =
            areaClipboardText(spreadAreaLines(count, 7 + unsigned(count), QSize(880, 440), 8, 40, true));
        clipboard->setText(text);
        std::vector<double> paste, undo, redo, read, marks;
        for (int run = 0; run < runs; ++run) {
            auto start = std::chrono::steady_clock::now();
            const QList<QByteArray> pasted = areaLinesFromClipboard(clipboard->text());
            read.push_back(msSince(start));
            if (pasted.size() != count) {
                std::fprintf(stderr, "the clipboard gave %lld lines of %d\n", qlonglong(pasted.size()),
                             count);
                return 1;
            }

            const int rowsBefore = editor.model().rowCount();
            start = commandStart = std::chrono::steady_clock::now();
            editor.paste();
            QApplication::processEvents();
            paint();
            paste.push_back(msSince(start));
            if (editor.model().rowCount() != rowsBefore + count) {
                std::fprintf(stderr, "the list shows %d rows after the paste, not %d\n",
                             editor.model().rowCount(), rowsBefore + count);
                return 1;
            }
            marks.push_back(settle());

            start = commandStart = std::chrono::steady_clock::now();
            editor.history().undo();
            QApplication::processEvents();
            paint();
            undo.push_back(msSince(start));
            settle();

            start = commandStart = std::chrono::steady_clock::now();
            editor.history().redo();
            QApplication::processEvents();
            paint();
            redo.push_back(msSince(start));
            settle();
            // Back to the page of 5,000 for the next run.
            editor.history().undo();
            settle();
            if (editor.model().rowCount() != rowsBefore) {
                std::fprintf(stderr, "the list shows %d rows after the undo, not %d\n",
                             editor.model().rowCount(), rowsBefore);
                return 1;
            }
        }
        const Medians m{median(paste), median(undo), median(redo), median(read), median(marks)};
        results.push_back(m);
        std::printf(
            "%6d areas  paste %9.1f ms (%6.2f us/area)  undo %9.1f ms (%6.2f us/area)  redo %9.1f ms "
            "(%6.2f us/area)  clipboard read %7.1f ms  hidden marks after the paste %7.1f ms\n",
            count, m.paste, m.paste * 1e3 / count, m.undo, m.undo * 1e3 / count, m.redo, m.redo * 1e3 / count,
            m.read, m.marks);
        std::fflush(stdout);
    }
    if (results.size() > 1) {
        const double first = counts.front();
        const double last = counts.back();
        const Medians& a = results.front();
        const Medians& b = results.back();
        std::printf("cost per area at %d / at %d: paste %.2f  undo %.2f  redo %.2f (goal: at most 1.5)\n",
                    counts.back(), counts.front(), (b.paste / last) / (a.paste / first),
                    (b.undo / last) / (a.undo / first), (b.redo / last) / (a.redo / first));
    }
    return 0;
}
