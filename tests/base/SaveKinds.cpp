#include "SaveKinds.h"

#include <QImage>

#include "areas/AreaTag.h"
#include "base/AppError.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegCodec.h"
#include "project/ProjectFile.h"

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
// picture streams from the encoder into the temporary file, as the JPEG writer does.
void saveJpeg(const QString& path, int version) {
    static const QImage pictures[2] = {picture(880, 440, 0), picture(880, 440, 1)};
    JpegCodec::saveToFile(pictures[version], path);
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

// A page of the usual size, smaller than the file's write buffer: its bytes reach the
// disk only when the save is committed.
void saveSmallPageDocument(const QString& path, int version) {
    static const PageDocument documents[2] = {pageDocument(0), pageDocument(60)};
    documents[version].saveToFile(path);
}

// A project file; its writer reports failure by its result, which the project
// commands turn into their own message.
void saveProjectFile(const QString& path, int version) {
    QStringList lines = {QStringLiteral("/home/user/Projects/site.iicr"), QStringLiteral("Author")};
    for (int i = 0; i < 7 + version * 200; ++i)
        lines << QStringLiteral("Text line %1 of version %2").arg(i).arg(version);
    if (!ProjectFile::write(path, lines))
        throw AppError::cannotCreateFile(path);
}

}  // namespace

const std::vector<SaveKind>& saveKinds() {
    static const std::vector<SaveKind> kinds = {
        {"jpeg", saveJpeg},
        {"bmp", saveBmp},
        {"page_document", savePageDocument},
        {"small_page_document", saveSmallPageDocument},
        {"project_file", saveProjectFile},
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
