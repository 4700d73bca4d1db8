// A whole save of a project with a 24-megapixel picture and 1,000 areas through the
// project store (every file written to a temporary file and synced, the old files
// kept under second names, the renames, the journal), beside its anchor: the same
// three files written once, straight into place, without the transaction. Also the
// save as it was before the store (each file through its own QSaveFile, one after
// the other), and both again with the picture kept as its JPEG bytes (an unchanged
// picture is copied, not encoded).
//
//   zendolyn_save_bench [RUNS [FOLDER]]
//
// The runs of the kinds alternate. Prints the median of RUNS runs (default 9) in ms
// of wall time (a save waits for the disk) and of processor time, and the ratio of
// the whole save to its anchor. FOLDER (default: a temporary folder in the current
// one) should lie on the disk the projects lie on.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchPages.h"
#include "imaging/JpegCodec.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectStore.h"

namespace {

struct Times {
    std::vector<double> cpu;
    std::vector<double> wall;
    void time(const std::function<void()>& run) {
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        run();
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double wallMs() const { return median(wall); }
    double cpuMs() const { return median(cpu); }
};

void writePlain(const QString& path, const std::function<void(QIODevice&)>& write) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "save_bench: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    write(file);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir temporary(QDir::currentPath() + QStringLiteral("/save-bench-XXXXXX"));
    const QString folder = (argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path()) + QLatin1Char('/');
    QDir().mkpath(folder);

    const QImage picture = photoLikePicture(QSize(6000, 4000));
    const QByteArray jpeg = JpegCodec::encode(picture);
    const QByteArray document = thousandAreasPage().toBytes();
    const QString project = folder + QStringLiteral("site.zdlp");
    const QString documentFile = folder + QStringLiteral("site.iicr");
    const QString pictureFile = folder + QStringLiteral("site.jpg");
    PageInfoTexts info;
    info.title = QStringLiteral("Bench");
    const QStringList lines = ProjectFile::linesFor(documentFile, info, QStringLiteral("site.jpg"));
    const QByteArray projectBytes = ProjectFile::encode(lines);

    const auto encoded = [&picture](QIODevice& device) { JpegCodec::encodeTo(picture, device, QString()); };
    const auto copied = [&jpeg](QIODevice& device) {
        for (qsizetype at = 0; at < jpeg.size(); at += qsizetype(1) << 20)
            device.write(jpeg.constData() + at, std::min(qsizetype(1) << 20, jpeg.size() - at));
    };
    const auto bytes = [](const QByteArray& data) {
        return [&data](QIODevice& device) { device.write(data); };
    };
    const auto once = [&](const std::function<void(QIODevice&)>& writePicture) {
        writePlain(pictureFile, writePicture);
        writePlain(documentFile, bytes(document));
        writePlain(project, bytes(projectBytes));
    };
    const auto whole = [&](const std::function<void(QIODevice&)>& writePicture) {
        ProjectStore::save({project, lines, document, pictureFile, writePicture});
    };
    const auto before = [&] {
        JpegCodec::saveToFile(picture, pictureFile);
        PageDocument page;
        page.setLines(PageDocument::splitLines(document));
        page.saveToFile(documentFile);
        ProjectFile::write(project, lines);
    };

    whole(encoded);  // the files exist, as they do when a project is saved again
    Times onceEncoded, wholeEncoded, beforeEncoded, onceCopied, wholeCopied;
    for (int i = 0; i < runs; ++i) {
        onceEncoded.time([&] { once(encoded); });
        wholeEncoded.time([&] { whole(encoded); });
        beforeEncoded.time(before);
        onceCopied.time([&] { once(copied); });
        wholeCopied.time([&] { whole(copied); });
    }
    if (QFile(project).size() != projectBytes.size() || QFile(documentFile).size() != document.size()) {
        std::fprintf(stderr, "save_bench: the project was not saved whole\n");
        return 1;
    }

    std::printf(
        "Saving a project: 6000x4000 picture (JPEG %lld KiB), page of 1,000 areas (%lld KiB), "
        "medians of %d runs, in %s\n",
        static_cast<long long>(jpeg.size() / 1024), static_cast<long long>(document.size() / 1024), runs,
        qPrintable(folder));
    const auto line = [](const char* what, const Times& t) {
        std::printf("  %-52s wall %9.2f ms  cpu %9.2f ms\n", what, t.wallMs(), t.cpuMs());
    };
    std::printf("picture encoded\n");
    line("three files written once, no transaction (anchor)", onceEncoded);
    line("whole save through the project store", wholeEncoded);
    line("the save before the store (three QSaveFiles)", beforeEncoded);
    std::printf("  whole save / anchor: %.3f (goal 1.2)\n", wholeEncoded.wallMs() / onceEncoded.wallMs());
    std::printf("picture kept as its JPEG bytes\n");
    line("three files written once, no transaction (anchor)", onceCopied);
    line("whole save through the project store", wholeCopied);
    std::printf("  whole save / anchor: %.3f\n", wholeCopied.wallMs() / onceCopied.wallMs());
    return 0;
}
