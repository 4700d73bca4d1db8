#include "areas/MapAreas.h"

#include <QStringDecoder>

#include "areas/AreaMarkup.h"
#include "areas/AreaParser.h"
#include "document/HtmlAllowList.h"
#include "document/HtmlReader.h"
#include "document/PageDocument.h"

namespace {

bool startsWith(QByteArrayView text, qsizetype at, QByteArrayView what) {
    return text.sliced(at).startsWith(what);
}

// Whether decodeHtmlText reads the text as a browser does: every "&" begins one of
// the five references it knows by name, or a numeric one.
bool plainReferences(QByteArrayView text) {
    for (qsizetype i = text.indexOf('&'); i >= 0; i = text.indexOf('&', i + 1)) {
        const bool known = startsWith(text, i + 1, "#") || startsWith(text, i + 1, "amp;") ||
                           startsWith(text, i + 1, "lt;") || startsWith(text, i + 1, "gt;") ||
                           startsWith(text, i + 1, "quot;") || startsWith(text, i + 1, "apos;");
        if (!known)
            return false;
    }
    return true;
}

HtmlReader::Limits lineLimits() {
    HtmlReader::Limits limits;
    limits.maxBytes = maxHtmlAreaLine;
    limits.maxDepth = 8;
    limits.baseMemory = qint64(1) << 20;
    limits.memoryPerByte = 64;
    limits.baseMilliseconds = 50;
    limits.millisecondsPerMiB = 1000;
    return limits;
}

// The link attributes of the one AREA element of a line in a form other than the
// writer's, decoded as a browser decodes them.
struct LinkAttributes {
    QString alt;
    std::optional<QString> href;
    QString target;
};

std::optional<LinkAttributes> linkAttributes(QByteArrayView line) {
    std::optional<LinkAttributes> found;
    try {
        HtmlReader(lineLimits()).read(line, HtmlReader::Mode::MapContent, [&found](const HtmlNode& node) {
            if (!node.isElement("area"))
                return true;
            LinkAttributes link;
            const auto text = [&node](QByteArrayView name) {
                const std::optional<QByteArrayView> value = node.attribute(name);
                return value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
            };
            link.alt = text("alt").value_or(QString());
            link.target = text("target").value_or(QString());
            if (!node.attribute("nohref"))
                link.href = text("href");
            found = link;
            return false;
        });
    } catch (const HtmlReader::Error&) {
        return std::nullopt;
    }
    return found;
}

// A line the AREA writer wrote: its start and end, and no attribute of its own
// (which a line read as HTML would keep as extra).
bool writersLine(const AreaEntry& entry) {
    return entry.area->extra.isEmpty() && entry.line.startsWith("<AREA SHAPE=\"") &&
           entry.line.endsWith("\" TARGET=\"_self\" >");
}

}  // namespace

QString pageLineText(QByteArrayView line) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252", QStringDecoder::Flag::Stateless);
    return cp1252.isValid() ? QString(cp1252.decode(line)) : QString::fromLatin1(line);
}

QString shownText(QByteArrayView pageText) {
    bool ascii = true;
    for (const char c : pageText)
        ascii = ascii && quint8(c) < 0x80;
    // decodeHtmlText reads the local 8-bit encoding, UTF-8 here.
    const QByteArray utf8 = ascii ? pageText.toByteArray() : pageLineText(pageText).toUtf8();
    if (plainReferences(utf8))
        return decodeHtmlText(utf8);
    // Named references beyond the five: the HTML parser knows them all. Page text
    // holds no double quote, so it stands in a quoted attribute as it is.
    const std::optional<LinkAttributes> link = linkAttributes("<area alt=\"" + utf8 + "\">");
    return link ? link->alt : decodeHtmlText(utf8);
}

QList<MapArea> readMapAreas(const PageDocument& page) {
    QList<MapArea> areas;
    for (const AreaEntry& entry : findAreaLines(page)) {
        if (!entry.area)
            continue;
        const std::optional<AreaGeometry> shape = AreaGeometry::of(*entry.area);
        if (!shape)
            continue;
        MapArea area;
        area.shape = *shape;
        area.wholePicture = entry.area->wholePicture;
        if (writersLine(entry)) {
            // The writer's own line: its texts are page text, its target "_self".
            area.alt = shownText(entry.area->alt);
            area.href = shownText(entry.area->url);
            area.target = QStringLiteral("_self");
        } else {
            const std::optional<LinkAttributes> link = linkAttributes(pageLineText(entry.line).toUtf8());
            if (!link)
                continue;
            area.alt = link->alt;
            area.href = link->href;
            area.target = link->target;
        }
        if (area.href && HtmlAllowList::isScriptAddress(QStringView(*area.href)))
            area.href.reset();
        areas.append(std::move(area));
    }
    return areas;
}
