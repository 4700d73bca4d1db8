// Benchmarks of the picture pipeline on an 880x440 picture and a 24-megapixel one,
// and of an emboss pass on the 880x440 picture.
//
//   zendolyn_bench --write-fixtures DIR   writes the pictures as PPM (for cjpeg) and
//                                         as our JPEG (read by both decoders), then exits
//   zendolyn_bench --fixtures=DIR [benchmark options]
//                                         runs the benchmarks on those files

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <benchmark/benchmark.h>

#include "imaging/Emboss.h"
#include "imaging/JpegCodec.h"
#include "imaging/PictureReader.h"
#include "imaging/Stretch.h"

namespace {

QString fixtureDir;

struct PictureSize {
    const char* name;
    int width;
    int height;
};

const PictureSize sizes[] = {{"880x440", 880, 440}, {"24MP", 6000, 4000}};

// The 24-megapixel picture as PNG and as WebP (Qt's writers at their defaults: PNG
// with deflate level 6 filters, lossy WebP at quality 75).
const struct {
    const char* name;
    const char* format;
    PictureKind kind;
} otherKinds[] = {{"png", "png", PictureKind::Png}, {"webp", "webp", PictureKind::Webp}};

// A smooth gradient with noise, like a photograph: flat colour would flatter the coder.
QImage realisticPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB888);
    unsigned state = 12345;
    for (int y = 0; y < height; ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>((state >> 24) % 17) - 8;
            const int r = x * 255 / (width - 1), g = y * 255 / (height - 1);
            const int b = ((x / 7 + y / 5) % 128) + 64;
            line[x * 3 + 0] = static_cast<uchar>(std::clamp(r + noise, 0, 255));
            line[x * 3 + 1] = static_cast<uchar>(std::clamp(g + noise / 2, 0, 255));
            line[x * 3 + 2] = static_cast<uchar>(std::clamp(b - noise, 0, 255));
        }
    }
    return picture;
}

QString ppmPath(const PictureSize& s) {
    return fixtureDir + "/" + s.name + ".ppm";
}
QString jpegPath(const PictureSize& s) {
    return fixtureDir + "/" + s.name + ".jpg";
}

QImage loadFixture(const PictureSize& s) {
    QImage picture(ppmPath(s), "PPM");
    return picture.convertToFormat(QImage::Format_RGB888);
}

// saveasjpg's work: encode at quality 100 and write the file safely.
void BM_saveasjpg(benchmark::State& state) {
    const PictureSize& s = sizes[state.range(0)];
    const QImage picture = loadFixture(s);
    const QString out = fixtureDir + "/ours_" + s.name + ".jpg";
    for (auto _ : state)
        JpegCodec::saveToFile(picture, out);
    state.SetLabel(s.name);
}

// The encoder alone, into memory.
void BM_saveasjpg_encode(benchmark::State& state) {
    const PictureSize& s = sizes[state.range(0)];
    const QImage picture = loadFixture(s);
    for (auto _ : state) {
        QByteArray data = JpegCodec::encode(picture);
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetLabel(s.name);
}

// OpenJpegFile's work: read the file and its header, then decode.
void openJpeg(benchmark::State& state, bool half) {
    const PictureSize& s = sizes[state.range(0)];
    for (auto _ : state) {
        JpegCodec codec;
        codec.loadFromFile(jpegPath(s));
        codec.setHalfScale(half);
        QImage picture = codec.decode();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetLabel(s.name);
}

void BM_OpenJpegFile_full(benchmark::State& state) {
    openJpeg(state, false);
}

void BM_OpenJpegFile_half(benchmark::State& state) {
    openJpeg(state, true);
}

QString otherKindPath(int kind) {
    return fixtureDir + "/24MP." + otherKinds[kind].format;
}

// "Open image file from disk" on a PNG or a WebP file: the judged header, Qt's
// reader, and the picture as 24 bits without transparency.
void BM_readPictureFile(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QImage picture = readPictureFile(otherKindPath(kind), otherKinds[kind].kind);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetLabel(otherKinds[kind].name);
}

// Qt's own reader alone on the same file.
void BM_QImageReader_read(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QImageReader reader(otherKindPath(kind), otherKinds[kind].format);
        QImage picture = reader.read();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetLabel(otherKinds[kind].name);
}

// resize_jpg's work: stretch to 880x440, write the temporary JPEG, read it back at half size.
void BM_resize_jpg(benchmark::State& state) {
    const PictureSize& s = sizes[state.range(0)];
    const QImage picture = loadFixture(s);
    const QString temporary = fixtureDir + "/temp_" + s.name + ".jpg";
    for (auto _ : state) {
        JpegCodec::saveToFile(stretchColorOnColor(picture, QSize(880, 440)), temporary);
        JpegCodec codec;
        codec.loadFromFile(temporary);
        codec.setHalfScale(true);
        QImage result = codec.decode();
        benchmark::DoNotOptimize(result.constBits());
    }
    state.SetLabel(s.name);
}

// One emboss pass (imprintonit without the window): the text mask, the working copy,
// the shadow pass over the 200x50 mask and the copy put back onto the picture. The
// progress callback is there, empty: pumping the window's events is not timed.
void BM_imprint_pass(benchmark::State& state) {
    QImage picture = loadFixture(sizes[0]);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(9);
    const QString text = QStringLiteral("Copyright (c) Year -Your Name Here - optional");
    int rows = 0;
    for (auto _ : state) {
        const QImage mask = embossTextMask(text, font, Qt::black);
        QImage work = picture.copy();
        embossPass(work, mask, QPoint(240, 210), embossShadowAmount, false, [&rows](bool) { ++rows; });
        putBackAt00(picture, work);
        benchmark::DoNotOptimize(picture.constBits());
    }
    benchmark::DoNotOptimize(rows);
    state.SetLabel(sizes[0].name);
}

// The floor of a pass that works on a copy: copying the picture twice (into the
// working copy and back).
void BM_copy_picture_twice(benchmark::State& state) {
    const QImage picture = loadFixture(sizes[0]);
    for (auto _ : state) {
        QImage work = picture.copy();
        QImage back = work.copy();
        benchmark::DoNotOptimize(back.constBits());
    }
    state.SetLabel(sizes[0].name);
}

BENCHMARK(BM_saveasjpg)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_saveasjpg_encode)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenJpegFile_full)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenJpegFile_half)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_resize_jpg)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_readPictureFile)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QImageReader_read)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_imprint_pass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_copy_picture_twice)->Unit(benchmark::kMillisecond)->UseRealTime();

int writeFixtures(const QString& dir) {
    QDir().mkpath(dir);
    fixtureDir = dir;
    for (const PictureSize& s : sizes) {
        const QImage picture = realisticPicture(s.width, s.height);
        if (!picture.save(ppmPath(s), "PPM")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ppmPath(s)));
            return 1;
        }
        JpegCodec::saveToFile(picture, jpegPath(s));
        // The stretched page-size picture, for timing the external half of a resize.
        const QImage page = stretchColorOnColor(picture, QSize(880, 440));
        page.save(fixtureDir + "/page_" + s.name + ".ppm", "PPM");
    }
    const QImage large = realisticPicture(sizes[1].width, sizes[1].height);
    for (int kind = 0; kind < 2; ++kind) {
        QImageWriter writer(otherKindPath(kind), otherKinds[kind].format);
        if (!writer.write(large)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(otherKindPath(kind)));
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-fixtures") == 0)
        return writeFixtures(QString::fromLocal8Bit(argv[2]));
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--fixtures=", 11) == 0) {
            fixtureDir = QString::fromLocal8Bit(argv[i] + 11);
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    if (fixtureDir.isEmpty() || !QFile::exists(jpegPath(sizes[0]))) {
        std::fprintf(stderr, "usage: %s --write-fixtures DIR | --fixtures=DIR [benchmark options]\n",
                     argv[0]);
        return 2;
    }
    // The emboss mask draws text, which needs the fonts of a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
