#include "SaveKinds.h"

#include <QImage>

#include "document/PageDocument.h"
#include "document/memoinit.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegCodec.h"
#include "links/AreaTag.h"

namespace {

// A page picture whose two versions differ in every pixel and in encoded size.
QImage picture(int width, int height, int version) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            line[3 * x] = uchar(x * (version + 1));
            line[3 * x + 1] = uchar(y * (3 - version));
            line[3 * x + 2] = uchar((x ^ y) * (version + 5));
        }
    }
    return image;
}

// The contents are made once; a save is what the program does with them. A JPEG
// picture is encoded first and then written (as the JPEG writer does): the write is
// what may be cut short.
void saveJpeg(const QString& path, int version) {
    static const QByteArray encoded[2] = {JpegCodec::encode(picture(880, 440, 0)),
                                          JpegCodec::encode(picture(880, 440, 1))};
    JpegCodec::writeEncoded(encoded[version], path);
}

void saveBmp(const QString& path, int version) {
    static const QImage pictures[2] = {picture(440, 220, 0), picture(480, 220, 1)};
    writeBmpFile(pictures[version], path);
}

// The page template with some hundreds (or thousands) of AREA lines.
PageDocument pageDocument(int areas) {
    PageDocument document;
    initmemo(document);
    const qsizetype below = document.indexOfContaining(areaMarker) + 1;
    AreaFields area;
    area.alt = "Area";
    for (int i = 0; i < areas; ++i) {
        area.left = i;
        area.url = "page" + QByteArray::number(i) + ".html";
        document.insert(below, areaLine(area));
    }
    return document;
}

void savePageDocument(const QString& path, int version) {
    static const PageDocument documents[2] = {pageDocument(500), pageDocument(3000)};
    documents[version].saveToFile(path);
}

}  // namespace

const std::vector<SaveKind>& saveKinds() {
    static const std::vector<SaveKind> kinds = {
        {"jpeg", saveJpeg},
        {"bmp", saveBmp},
        {"page_document", savePageDocument},
    };
    return kinds;
}

const SaveKind* findSaveKind(const QString& name) {
    for (const SaveKind& kind : saveKinds()) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}
