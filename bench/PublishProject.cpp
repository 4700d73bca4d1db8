// Writes the project "zendolyn --publish" is timed on: the page template with 1,000
// link areas (rectangles, circles and polygons), an 880x440 photo-like JPEG and the
// project file naming both, with every page-information line filled in.
//
//   make_publish_project FOLDER
#include <cmath>
#include <cstdio>

#include <QDir>
#include <QImage>

#include "BenchPages.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "imaging/JpegCodec.h"
#include "project/ProjectFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_publish_project FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(folder);

    const PageDocument page = thousandAreasPage();
    page.saveToFile(folder + QStringLiteral("site.iicr"));

    JpegCodec::saveToFile(photoLikePicture(QSize(880, 440)), folder + QStringLiteral("photo.jpg"));

    const QStringList lines = {folder + QStringLiteral("site.iicr"),
                               QStringLiteral("Ann Example"),
                               QStringLiteral("Shop"),
                               QStringLiteral("The shop's window, every item linked"),
                               QStringLiteral("shop, items, window"),
                               QStringLiteral("The shop window"),
                               QStringLiteral("photo.jpg"),
                               QStringLiteral("Copyright (c) 2026 Ann Example"),
                               QStringLiteral("ann@example.com")};
    if (!ProjectFile::write(folder + QStringLiteral("site.zdlp"), lines)) {
        std::fprintf(stderr, "cannot write the project\n");
        return 1;
    }
    return 0;
}
