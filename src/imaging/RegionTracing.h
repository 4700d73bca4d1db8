#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

// The region tracer as the program sees it. The tracer is OpenCV's work, and OpenCV
// is large, so the tracer lives in a shared library of its own ("zendolyn_trace"),
// loaded the first time a region is traced; the program sees only this interface.
class RegionTracing {
public:
    enum class Outcome { Traced, OutsidePicture, TooLarge, TooSmall };

    struct Result {
        Outcome outcome = Outcome::OutsidePicture;
        // The polygon's corners in picture coordinates (3 to 64 of them when traced).
        QList<QPoint> points;
        // The region's pixels, also when refused for its size.
        qint64 pixels = 0;
        // The simplification's allowed distance that gave the polygon.
        double epsilon = 0;
    };

    static constexpr int defaultTolerance = 24;

    virtual ~RegionTracing() = default;

    // The region around seed, a pixel of picture, of colours within tolerance (0 to
    // 100) of the seed's.
    virtual Result trace(const QImage& picture, QPoint seed, int tolerance = defaultTolerance) = 0;

    // What the hint label says for a refused trace; empty for a traced one.
    static QString refusalText(Outcome outcome) {
        switch (outcome) {
            case Outcome::Traced:
                return QString();
            case Outcome::OutsidePicture:
                return QStringLiteral("Click on the picture to trace a shape.");
            case Outcome::TooLarge:
                return QStringLiteral(
                    "This colour covers almost the whole picture: pick a smaller shape or lower the "
                    "tolerance.");
            case Outcome::TooSmall:
                return QStringLiteral(
                    "This shape has fewer than 9 pixels: pick a larger shape or raise the tolerance.");
        }
        return QString();
    }
};

// The factory the trace library exports under this name; the caller owns the tracer.
using RegionTracerFactory = RegionTracing* (*)();
inline constexpr const char* kRegionTracerFactory = "zendolyn_create_region_tracer";
