// Opening a 24-megapixel JPEG in the running main window (offscreen unless a display
// is given), from the file name to the picture shown: the window's own open command
// (PictureFiles::openPicture, as "Open image file from disk" calls it once its dialog
// is answered: the file read, judged and decoded, the picture put into the work as a
// step of its history) and one paint of the picture view. Its anchor is libjpeg-turbo's
// djpeg decoding the same file to /dev/null (process start included), run in turn
// with ours, round by round, so that a change of the machine's load falls on both.
// Also timed in the same rounds: the decoder alone (JpegCodec, file to pixels).
//
// The rounds run twice: back to back, and with a pause before each round, as a user
// opens pictures. The pause matters on a virtual machine that hands memory freed for
// a while back to its host (free page reporting): the next large picture then lies
// in memory the host backs anew on first touch, which costs about as much as the
// decoding itself.
//
//   zendolyn_open_bench [ROUNDS [PAUSE_MS]]
//
// Prints the fastest and the median of ROUNDS rounds (default 15, pause 3000 ms) in
// ms, and the ratio of our medians to djpeg's (goal: open and paint within 1.2
// times).

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "BenchPages.h"
#include "app/AppWindows.h"
#include "app/PictureFiles.h"
#include "base/PictureView.h"
#include "imaging/JpegCodec.h"

extern char** environ;

namespace {

const QSize pictureSize(6000, 4000);

struct Times {
    std::vector<double> ms;
    double fastest() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

// One run of djpeg on the file, its output thrown away; the wall time in ms.
double djpegRun(const QByteArray& djpeg, const QByteArray& file) {
    const char* args[] = {djpeg.constData(), "-ppm", "-outfile", "/dev/null", file.constData(), nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, djpeg.constData(), nullptr, nullptr, const_cast<char**>(args), environ) != 0) {
        std::fprintf(stderr, "zendolyn_open_bench: djpeg cannot be started\n");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "zendolyn_open_bench: djpeg failed on %s\n", file.constData());
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    if (djpeg.isEmpty()) {
        std::fprintf(stderr, "zendolyn_open_bench: djpeg not found: install libjpeg-turbo-progs\n");
        return 1;
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.jpg"));
    JpegCodec::saveToFile(photoLikePicture(pictureSize), path);

    NoDialogs dialogs;
    AppWindows windows(dialogs, folder.filePath(QStringLiteral("Zendolyn")));
    TForm1& f = windows.form1;
    f.resize(1280, 960);
    f.show();
    QApplication::processEvents();
    QWidget* viewport = f.ScrollBox1->viewport();

    // From the file name to the picture shown: the open command, then one paint (its
    // share kept apart).
    double paintMs = 0;
    const auto openAndPaint = [&] {
        f.Pictures->openPicture(path);
        QElapsedTimer paint;
        paint.start();
        viewport->repaint();
        paintMs = paint.nsecsElapsed() / 1e6;
    };
    const auto decodeAlone = [&] {
        JpegCodec codec;
        codec.loadFromFile(path);
        return codec.decode().size();
    };
    // Once each before timing: the file in the page cache, the libraries loaded.
    openAndPaint();
    if (f.Work.picture().size() != pictureSize) {
        std::fprintf(stderr, "zendolyn_open_bench: the picture did not open\n");
        return 1;
    }
    decodeAlone();
    djpegRun(djpeg.toLocal8Bit(), path.toLocal8Bit());

    const int pauseMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3000;
    std::printf("Opening a %dx%d JPEG (quality 100), %d rounds\n", pictureSize.width(), pictureSize.height(),
                rounds);
    bool met = true;
    for (const int pause : {0, pauseMs}) {
        Times ours, paints, decoder, theirs;
        for (int i = 0; i < rounds; ++i) {
            QThread::msleep(pause);
            QElapsedTimer timer;
            timer.start();
            openAndPaint();
            ours.ms.push_back(timer.nsecsElapsed() / 1e6);
            paints.ms.push_back(paintMs);
            QThread::msleep(pause);
            timer.restart();
            if (decodeAlone() != pictureSize)
                return 1;
            decoder.ms.push_back(timer.nsecsElapsed() / 1e6);
            QThread::msleep(pause);
            theirs.ms.push_back(djpegRun(djpeg.toLocal8Bit(), path.toLocal8Bit()));
        }
        std::printf("\n%s\n", pause == 0 ? "back to back"
                                         : qPrintable(QStringLiteral("after a pause of %1 ms").arg(pause)));
        std::printf("%-34s %10s %10s %8s\n", "", "fastest", "median", "ratio");
        const auto row = [&theirs](const char* name, const Times& t) {
            std::printf("%-34s %10.1f %10.1f %8.2f\n", name, t.fastest(), t.median(),
                        t.median() / theirs.median());
        };
        row("open command and paint (window)", ours);
        row("  of which the paint", paints);
        row("decoder alone (JpegCodec)", decoder);
        row("djpeg -ppm to /dev/null (anchor)", theirs);
        met = met && ours.median() <= 1.2 * theirs.median();
        if (pause == pauseMs)
            break;
    }
    std::printf("\ngoal: open and paint within 1.20 of djpeg (median), both ways: %s\n",
                met ? "met" : "not met");
    return 0;
}
