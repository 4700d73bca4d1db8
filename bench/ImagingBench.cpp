// Benchmarks of the picture pipeline on an 880x440 picture and a 24-megapixel one,
// and of an emboss pass on the 880x440 picture beside its floor.
//
//   zendolyn_bench --write-fixtures DIR   writes the pictures as PPM (for cjpeg) and
//                                         as our JPEG (read by both decoders), then exits
//   zendolyn_bench --fixtures=DIR [benchmark options]
//                                         runs the benchmarks on those files
//
// A benchmark that cannot do its work (a fixture that does not load, a decode that
// gives no picture, a failed write) stops with an error instead of timing nothing:
// Google Benchmark reports the error in its output, and the program ends with 1.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>

#include "imaging/Emboss.h"
#include "imaging/JpegCodec.h"
#include "imaging/Stretch.h"

namespace {

QString fixtureDir;
bool anyBenchmarkFailed = false;

// The fastest of the repetitions, reported as the aggregate "min" beside Google
// Benchmark's own median.
double fastest(const std::vector<double>& runs) {
    return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end());
}

// Stops the benchmark with the reason; the caller leaves its timing loop.
void fail(benchmark::State& state, const QString& why) {
    anyBenchmarkFailed = true;
    state.SkipWithError(qPrintable(why));
}

struct PictureSize {
    const char* name;
    int width;
    int height;
};

const PictureSize sizes[] = {{"880x440", 880, 440}, {"24MP", 6000, 4000}};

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

// The fixture picture of size s in 24-bit RGB; a null picture, with the benchmark
// stopped, when it does not load or is not of its size.
QImage loadFixture(benchmark::State& state, const PictureSize& s) {
    const QImage picture = QImage(ppmPath(s), "PPM").convertToFormat(QImage::Format_RGB888);
    if (picture.size() != QSize(s.width, s.height)) {
        fail(state, QStringLiteral("fixture %1 did not load as a %2x%3 picture")
                        .arg(ppmPath(s))
                        .arg(s.width)
                        .arg(s.height));
        return QImage();
    }
    return picture;
}

// The JPEG file read and decoded as OpenJpegFile does; a null picture, with the
// benchmark stopped, when that fails or gives a picture of another size.
QImage decodeJpeg(benchmark::State& state, const QString& path, bool half, QSize expected) {
    try {
        JpegCodec codec;
        if (!codec.loadFromFile(path)) {
            fail(state, QStringLiteral("%1 is no JPEG picture").arg(path));
            return QImage();
        }
        codec.setHalfScale(half);
        QImage picture = codec.decode();
        if (picture.size() != expected) {
            fail(state, QStringLiteral("%1 decoded to %2x%3, not %4x%5")
                            .arg(path)
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(expected.width())
                            .arg(expected.height()));
            return QImage();
        }
        return picture;
    } catch (const std::exception& e) {
        fail(state, QString::fromLocal8Bit(e.what()));
        return QImage();
    }
}

// saveasjpg's work: encode at quality 100 and write the file safely.
void BM_saveasjpg(benchmark::State& state) {
    const PictureSize& s = sizes[state.range(0)];
    const QImage picture = loadFixture(state, s);
    const QString out = fixtureDir + "/ours_" + s.name + ".jpg";
    for (auto _ : state) {
        try {
            JpegCodec::saveToFile(picture, out);
        } catch (const std::exception& e) {
            fail(state, QString::fromLocal8Bit(e.what()));
            break;
        }
    }
    state.SetLabel(s.name);
}

// The encoder alone, into memory.
void BM_saveasjpg_encode(benchmark::State& state) {
    const PictureSize& s = sizes[state.range(0)];
    const QImage picture = loadFixture(state, s);
    for (auto _ : state) {
        try {
            QByteArray data = JpegCodec::encode(picture);
            benchmark::DoNotOptimize(data.constData());
        } catch (const std::exception& e) {
            fail(state, QString::fromLocal8Bit(e.what()));
            break;
        }
    }
    state.SetLabel(s.name);
}

// OpenJpegFile's work: read the file and its header, then decode.
void openJpeg(benchmark::State& state, bool half) {
    const PictureSize& s = sizes[state.range(0)];
    const QSize expected = half ? QSize((s.width + 1) / 2, (s.height + 1) / 2) : QSize(s.width, s.height);
    for (auto _ : state) {
        const QImage picture = decodeJpeg(state, jpegPath(s), half, expected);
        if (picture.isNull())
            break;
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

// resize_jpg's work: stretch to 880x440, write the temporary JPEG, read it back at half size.
void BM_resize_jpg(benchmark::State& state) {
    const PictureSize& s = sizes[state.range(0)];
    const QImage picture = loadFixture(state, s);
    const QString temporary = fixtureDir + "/temp_" + s.name + ".jpg";
    for (auto _ : state) {
        try {
            JpegCodec::saveToFile(stretchColorOnColor(picture, QSize(880, 440)), temporary);
        } catch (const std::exception& e) {
            fail(state, QString::fromLocal8Bit(e.what()));
            break;
        }
        const QImage result = decodeJpeg(state, temporary, true, QSize(440, 220));
        if (result.isNull())
            break;
        benchmark::DoNotOptimize(result.constBits());
    }
    state.SetLabel(s.name);
}

// The copyright line as the copyright box embosses it by default.
QFont copyrightFont() {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(9);
    return font;
}

const QString copyrightText = QStringLiteral("Copyright (c) Year -Your Name Here - optional");
const QPoint copyrightAnchor(240, 210);

// The text mask of the copyright line; a null image, with the benchmark stopped,
// when the text draws no pixel (no font, no text: the pass would change nothing).
QImage copyrightMask(benchmark::State& state) {
    const QImage mask = embossTextMask(copyrightText, copyrightFont(), Qt::black);
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            if ((row[x] & 0xFFFFFFu) != 0xFFFFFFu)
                return mask;
        }
    }
    fail(state, QStringLiteral("the copyright line drew no pixel into the text mask"));
    return QImage();
}

// One emboss pass (imprintonit without the window): the text mask, the working copy,
// the shadow pass over the 200x50 mask and the copy put back onto the picture. The
// progress callback is there, empty: pumping the window's events is not timed.
void BM_imprint_pass(benchmark::State& state) {
    QImage picture = loadFixture(state, sizes[0]);
    const QFont font = copyrightFont();
    const QString text = copyrightText;
    if (picture.isNull() || copyrightMask(state).isNull())
        return;
    int rows = 0;
    for (auto _ : state) {
        const QImage mask = embossTextMask(text, font, Qt::black);
        QImage work = picture.copy();
        embossPass(work, mask, copyrightAnchor, embossShadowAmount, false, [&rows](bool) { ++rows; });
        putBackAt00(picture, work);
        benchmark::DoNotOptimize(picture.constBits());
    }
    benchmark::DoNotOptimize(rows);
    state.SetLabel(sizes[0].name);
}

// The floor of a pass that works on a copy, the least such a pass can do: one copy of
// the picture (the working copy; putting it back onto a picture of the same size
// copies nothing), then one pass over the 200x50 pixels under the mask, each text
// pixel's channels darkened through a table. The mask is drawn once, outside the
// timing: drawing the text is part of the pass's own cost, which the ratio shows.
void BM_emboss_floor(benchmark::State& state) {
    QImage picture = loadFixture(state, sizes[0]);
    const QImage mask = copyrightMask(state);
    if (picture.isNull() || mask.isNull())
        return;
    uchar darker[256];
    for (int c = 0; c < 256; ++c)
        darker[c] = static_cast<uchar>(std::max(c - embossShadowAmount, 0));
    for (auto _ : state) {
        QImage work = picture.copy();
        for (int y = 0; y < mask.height(); ++y) {
            const auto* maskRow = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            uchar* line = work.scanLine(copyrightAnchor.y() + y) + copyrightAnchor.x() * 3;
            for (int x = 0; x < mask.width(); ++x) {
                if ((maskRow[x] & 0xFFFFFFu) == 0xFFFFFFu)
                    continue;
                uchar* p = line + x * 3;
                p[0] = darker[p[0]];
                p[1] = darker[p[1]];
                p[2] = darker[p[2]];
            }
        }
        picture = work;
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetLabel(sizes[0].name);
}

// Every benchmark: wall time in milliseconds, and the fastest run among the aggregates.
void timedInMilliseconds(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", fastest);
}

BENCHMARK(BM_saveasjpg)->DenseRange(0, 1)->Apply(timedInMilliseconds);
BENCHMARK(BM_saveasjpg_encode)->DenseRange(0, 1)->Apply(timedInMilliseconds);
BENCHMARK(BM_OpenJpegFile_full)->DenseRange(0, 1)->Apply(timedInMilliseconds);
BENCHMARK(BM_OpenJpegFile_half)->DenseRange(0, 1)->Apply(timedInMilliseconds);
BENCHMARK(BM_resize_jpg)->DenseRange(0, 1)->Apply(timedInMilliseconds);
BENCHMARK(BM_imprint_pass)->Apply(timedInMilliseconds);
BENCHMARK(BM_emboss_floor)->Apply(timedInMilliseconds);

int writeFixtures(const QString& dir) {
    QDir().mkpath(dir);
    fixtureDir = dir;
    for (const PictureSize& s : sizes) {
        const QImage picture = realisticPicture(s.width, s.height);
        if (!picture.save(ppmPath(s), "PPM")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ppmPath(s)));
            return 1;
        }
        try {
            JpegCodec::saveToFile(picture, jpegPath(s));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        // The stretched page-size picture, for timing the external half of a resize.
        const QImage page = stretchColorOnColor(picture, QSize(880, 440));
        const QString pagePath = fixtureDir + "/page_" + s.name + ".ppm";
        if (!page.save(pagePath, "PPM")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pagePath));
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
    return anyBenchmarkFailed ? 1 : 0;
}
