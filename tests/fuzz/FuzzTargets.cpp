/*
 * Feeds one block of arbitrary bytes at a time to the program's readers and writers and aborts
 * when a result breaks a rule those readers and writers must keep. Loaders that need a path get
 * the bytes through a scratch file, the others straight from memory. Where a loader can refuse its
 * input with an AppError, that counts as a normal end. What was accepted is then held to stronger
 * rules, mostly round trips: written out, read again and compared. Those second steps mostly run
 * outside the guard, so a refusal there ends the run.
 */
#include "FuzzTargets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "areas/AreaMarkup.h"
#include "areas/AreaParser.h"
#include "areas/AreaTag.h"
#include "areas/ImageMapImport.h"
#include "areas/MapAreas.h"
#include "areas/MapSnippet.h"
#include "areas/MapSvg.h"
#include "base/AppError.h"
#include "document/HtmlAllowList.h"
#include "document/PageDocument.h"
#include "document/PageText.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegCodec.h"
#include "imaging/PictureReader.h"
#include "project/ProjectFile.h"
#include "web/SkinFile.h"

namespace fuzz {

namespace {

// A broken promise of the code under test: reported like a sanitizer finding.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// Makes a deep copy, so the code under test works on its own bytes and not on the caller's buffer.
QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Loaders that take a path get the input through a file in a folder of this process,
// in memory where the system offers one.
QString scratchFile(const char* name) {
    // Made on the first call and shared by all targets of the process. The same name gives the
    // same path each time, so a later input replaces the earlier one.
    static QTemporaryDir* dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        auto* d = QDir(shm).exists() ? new QTemporaryDir(shm + QStringLiteral("/zendolyn-fuzz-XXXXXX"))
                                     : new QTemporaryDir;
        FUZZ_CHECK(d->isValid());
        return d;
    }();
    return dir->filePath(QString::fromLatin1(name));
}

// The file is closed when it goes out of scope, which flushes it before the caller hands the path
// to a loader. Truncating matters because names are reused: a short input after a long one would
// otherwise keep the old tail.
QString writeScratch(const char* name, const QByteArray& bytes) {
    const QString path = scratchFile(name);
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    return path;
}

// The failures the loaders promise; anything else escapes and ends the run.
template <class F>
bool refusedOrDone(F f) {
    // True means f ran to its end, false that it threw an AppError. Callers that go on to use what
    // f loaded must test the result; the others may drop it.
    try {
        f();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

}  // namespace

int jpeg(const uint8_t* data, size_t size) {
    JpegCodec codec;
    if (!codec.loadFromData(bytesOf(data, size), QStringLiteral("fuzz.jpg")))
        return 0;
    // The same loaded codec decodes twice, so switching the scale after a decode is covered too. A
    // refusal at full scale does not skip the half-scale try.
    for (bool half : {false, true}) {
        codec.setHalfScale(half);
        refusedOrDone([&] {
            const QImage picture = codec.decode();
            FUZZ_CHECK(picture.size() == codec.size());
            FUZZ_CHECK(picture.format() == QImage::Format_RGB888);
        });
    }
    return 0;
}

int bmp(const uint8_t* data, size_t size) {
    const QString path = writeScratch("in.bmp", bytesOf(data, size));
    refusedOrDone([&] {
        const QImage picture = readBmpFile(path);
        FUZZ_CHECK(!picture.isNull());
        FUZZ_CHECK(picture.format() == QImage::Format_RGB888);
    });
    return 0;
}

int picture(const uint8_t* data, size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    const struct {
        const char* name;
        PictureKind kind;
    } kinds[] = {{"in.png", PictureKind::Png},
                 {"in.gif", PictureKind::Gif},
                 {"in.webp", PictureKind::Webp},
                 {"in.tif", PictureKind::Tiff}};
    // Each kind has its own guard, so the usual case, bytes that fit at most one format, still
    // reaches all four readers.
    for (const auto& k : kinds) {
        const QString path = writeScratch(k.name, bytes);
        refusedOrDone([&] {
            const QImage read = readPictureFile(path, k.kind);
            FUZZ_CHECK(!read.isNull());
            FUZZ_CHECK(read.format() == QImage::Format_RGB888);
            // Widened before multiplying: 65536 by 65536 is 4294967296, which does not fit a
            // 32-bit int and could slip under the limit after wrapping.
            FUZZ_CHECK(qint64(read.width()) * read.height() <= JpegCodec::maxPixels);
        });
    }
    return 0;
}

int pageDocument(const uint8_t* data, size_t size) {
    const QString path = writeScratch("in.iicr", bytesOf(data, size));
    PageDocument document;
    if (!refusedOrDone([&] { document.loadFromFile(path); }))
        return 0;
    const QString saved = scratchFile("saved.iicr");
    // Saving and reloading are unguarded on purpose of the check: a document that loaded once has
    // to be saved and loaded again without an AppError.
    document.saveToFile(saved);
    PageDocument back;
    back.loadFromFile(saved);
    FUZZ_CHECK(back.lines() == document.lines());
    return 0;
}

int pageText(const uint8_t* data, size_t size) {
    const QByteArray typed = bytesOf(data, size);
    const QByteArray text = pageTextFromLocal8Bit(typed);
    for (const char c : text) {
        // Plain char may be signed, and then byte 0xE9 is -23 and would pass as below 0x80. The
        // cast compares it as 233.
        FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
        FUZZ_CHECK(c != '\r' && c != '\n' && c != '<' && c != '>' && c != '"');
    }
    // The area gets the raw typed bytes, not the converted text above, so areaLine itself has to
    // cope with quotes and line breaks in each field.
    AreaFields area;
    area.shape = AreaFields::Shape::Poly;
    area.alt = typed;
    area.url = typed;
    area.points = typed;
    PageDocument document;
    document.append(areaMarker);
    // The document holds a single marker, so one insertion must be reported. If the area line
    // carried a line break, splitting the saved bytes would give more lines than the document has.
    FUZZ_CHECK(insertBelowAreaMarkers(document, areaLine(area)) == 1);
    FUZZ_CHECK(PageDocument::splitLines(document.toBytes()) == document.lines());
    return 0;
}

int skin(const uint8_t* data, size_t size) {
    const QString path = writeScratch("skin.bmp", bytesOf(data, size));
    QImage picture;
    if (!refusedOrDone([&] { picture = readSkin(path); }))
        return 0;
    const QString kept = scratchFile("kept.bmp");
    // The picture is written and read back outside the guard: a skin accepted once must be
    // accepted again from its kept copy.
    writeBmpFile(picture, kept);
    const QImage back = readSkin(kept);
    FUZZ_CHECK(back == picture);
    return 0;
}

int projectFile(const uint8_t* data, size_t size) {
    const QString path = writeScratch("in.zdlp", bytesOf(data, size));
    QStringList lines;
    // A refusal is reported here by the return value. There is no guard around the call, so an
    // AppError thrown from it would end the run.
    if (!ProjectFile::read(path, lines))
        return 0;
    for (const QString& line : lines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    // What the reader took in is written back and read again unchanged.
    FUZZ_CHECK(ProjectFile::decode(ProjectFile::encode(lines)) == lines);
    // value(0) gives an empty string when the project has no lines, where indexing would be out of
    // range. The result is dropped; the call is made only to see that it returns.
    ProjectFile::findDocument(lines.value(0), path);
    return 0;
}

int areaLineParser(const uint8_t* data, size_t size) {
    const QByteArray line = bytesOf(data, size);
    const std::optional<ParsedArea> parsed = parseAreaLine(line);
    if (parsed) {
        // An area read back and written again is read as the same area and written
        // the same way from then on.
        const QByteArray written = areaLine(areaFieldsOf(*parsed));
        // The first written line is the reference, not the input, which may spell the same area
        // differently. Input gives the line written, that gives again, and again must give the
        // same line.
        FUZZ_CHECK(!written.contains('\r') && !written.contains('\n'));
        const std::optional<ParsedArea> again = parseAreaLine(written);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(areaLine(areaFieldsOf(*again)) == written);
        // These results are dropped; the calls only have to get through whatever text and points
        // the parser let in.
        decodeHtmlText(parsed->alt);
        decodeHtmlText(parsed->url);
        polygonPoints(*parsed);
    }
    // The parser above got the input whole, line breaks included. Here it is split, so the page
    // searches see a document of several lines.
    PageDocument document;
    for (const QByteArray& l : PageDocument::splitLines(line))
        document.append(l);
    findAreaLines(document);
    countAreasWithoutAlt(document);
    return 0;
}

namespace {

// An area line the writer wrote reads back as the area it was written from, and
// writes the same line again.
void checkWrittenLine(const QByteArray& written) {
    // Checked first, since a line break would split the area in two once it stands in a page.
    FUZZ_CHECK(!written.contains('\r') && !written.contains('\n'));
    const std::optional<ParsedArea> again = readAreaLine(written);
    if (!again) {
        // Whether the line is refused for good or only this once (a limit of the
        // reader passed), and what it is.
        std::fprintf(stderr, "written line (%lld bytes) not read back; on a second try: %s\n%.*s\n",
                     static_cast<long long>(written.size()), readAreaLine(written) ? "read" : "refused",
                     static_cast<int>(std::min<qsizetype>(written.size(), 2000)), written.constData());
    }
    // Comes after the report above because a failed check aborts at once, and before the next
    // line, which dereferences the result.
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(areaLine(areaFieldsOf(*again)) == written);
}

}  // namespace

int htmlAreaLine(const uint8_t* data, size_t size) {
    const QByteArray line = bytesOf(data, size);
    const std::optional<ParsedArea> parsed = parseHtmlAreaLine(line);
    if (parsed) {
        // Other shapes pass without looking at points; an accepted polygon must have at least one
        // that can be read.
        FUZZ_CHECK(parsed->shape != AreaFields::Shape::Poly || !polygonPoints(*parsed).isEmpty());
        checkWrittenLine(areaLine(areaFieldsOf(*parsed)));
        decodeHtmlText(parsed->alt);
        decodeHtmlText(parsed->url);
    }
    return 0;
}

int webPage(const uint8_t* data, size_t size) {
    ImageMapImport import;
    ImportedPage page;
    try {
        // The view points into the caller's buffer without a copy. Only AppError is caught, and a
        // refusal without a text for the user counts as a failure.
        page = import.read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
                           QStringLiteral("/fuzz/page.html"));
    } catch (const AppError& refused) {
        FUZZ_CHECK(!refused.text().isEmpty());
        return 0;
    }
    FUZZ_CHECK(page.areaLines.size() <= ImageMapImport::maxAreas);
    for (const QByteArray& line : page.areaLines)
        checkWrittenLine(line);
    FUZZ_CHECK(!importSummary(page).isEmpty());
    PageDocument document;
    document.append(areaMarker);
    writeImportedAreas(document, page.areaLines);
    // Each imported line must be found again as an area in the page, none lost and none split or
    // added.
    FUZZ_CHECK(findAreaLines(document).size() == page.areaLines.size());
    return 0;
}

int mapOutputs(const uint8_t* data, size_t size) {
    PageDocument page;
    // The input's lines stand inside the map, below the marker, where the writers look for areas.
    page.setLines(QList<QByteArray>{"<MAP NAME=\"DOC1\">", areaMarker} +
                  PageDocument::splitLines(bytesOf(data, size)) + QList<QByteArray>{"</MAP>"});
    const QByteArray name = "zendolyn-fuzz-0a1b2c";
    // The picture name holds a space and an ampersand, which XML needs escaped. The first 40 bytes
    // of input serve as free text; fromUtf8 replaces invalid sequences, including a character cut
    // at the end.
    MapSvg::Options svgOptions{name, QStringLiteral("a b&c.jpg"), QSize(440, 220),
                               QString::fromUtf8(bytesOf(data, std::min<size_t>(size, 40))),
                               QStringLiteral("en")};
    const QByteArray svg = MapSvg::write(page, svgOptions);
    QXmlStreamReader xml(svg);
    int links = 0;
    // atEnd also turns true on a parse error, so the loop stops at malformed XML and the hasError
    // check below reports it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        FUZZ_CHECK(xml.name() != QLatin1String("script") && xml.name() != QLatin1String("foreignObject"));
        links += xml.name() == QLatin1String("a") ? 1 : 0;
        // name() leaves out the namespace prefix, so an xlink:href is tested like a plain href.
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            FUZZ_CHECK(!a.name().startsWith(QLatin1String("on"), Qt::CaseInsensitive));
            if (a.name() == QLatin1String("id"))
                FUZZ_CHECK(a.value().startsWith(QLatin1String(name)));
            if (a.name() == QLatin1String("href"))
                FUZZ_CHECK(!HtmlAllowList::isScriptAddress(a.value()));
        }
    }
    FUZZ_CHECK(!xml.hasError());
    // An upper bound only: an area may come out without a link, but a link without an area is a
    // failure.
    FUZZ_CHECK(links <= readMapAreas(page).size());

    MapSnippet::Options snippetOptions;
    snippetOptions.name = name;
    snippetOptions.pictureName = QStringLiteral("a.jpg");
    snippetOptions.fitSmallScreens = snippetOptions.showAreas = snippetOptions.altTooltips = true;
    const QList<QByteArray> lines = MapSnippet::write(page, snippetOptions);
    for (const QByteArray& line : lines)
        for (const char c : line)
            FUZZ_CHECK(quint8(c) < 0x80);
    // The map, its areas, the picture, then the scripts.
    const QList<AreaEntry> entries = findAreaLines(page);
    const qsizetype areas =
        std::count_if(entries.cbegin(), entries.cend(), [](const AreaEntry& e) { return !!e.area; });
    FUZZ_CHECK(lines.size() > areas + 2);
    FUZZ_CHECK(lines[0].startsWith("<map name=\"" + name + '"'));
    FUZZ_CHECK(lines[areas + 1] == "</map>");
    FUZZ_CHECK(lines[areas + 2].startsWith("<img src=\"a.jpg\""));
    FUZZ_CHECK(lines[areas + 3] == MapSnippet::fitScriptStart);
    return 0;
}

// Built on the first call and kept for the life of the process, so the reference stays valid. A
// new target needs an entry here to be replayed by the test suite, with at least one seed file in
// its corpus folder. Names also become test names, so they must be unique and use only letters,
// digits and underscores.
const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"jpeg", jpeg},
        {"bmp", bmp},
        {"picture", picture},
        {"page_document", pageDocument},
        {"page_text", pageText},
        {"skin", skin},
        {"project_file", projectFile},
        {"area_line", areaLineParser},
        {"html_area_line", htmlAreaLine},
        {"web_page", webPage},
        {"map_outputs", mapOutputs},
    };
    return all;
}

}  // namespace fuzz
