/*
 * Turns the HTML of a page into AREA lines for the one image map its picture uses, together with
 * the picture's address and the page's texts. A single pass hands the nodes to a PageScan, which
 * gathers areas, maps and pictures without choosing among them, as a picture may stand before or
 * after its map. When the pass is over, the map is chosen or an AppError thrown, the picture is
 * located, and the map's areas become lines while counters note what was skipped or stripped.
 * Those counters feed the summary text, and the lines are put into a document in a separate step.
 */
#include "areas/ImageMapImport.h"

#include <optional>

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include "areas/AreaMarkup.h"
#include "areas/AreaTag.h"
#include "document/PageDocument.h"

namespace {

// What is kept of the page's areas beyond one map's worth: a page may hold other
// maps besides the one its picture uses, but no more than this in all.
constexpr qsizetype keptAreas = 2 * qsizetype(ImageMapImport::maxAreas);

// What areaOfElement made of one AREA element. An element that gave no area still takes its place
// in the list: the ranges in MapRead count it, and takeAreas reports it as unreadable.
struct AreaRead {
    std::optional<ParsedArea> area;
    AreaProblem problem = AreaProblem::None;
    AreaCleaning cleaning;
};

// The range is half open and uses page-wide area numbers, so maps can nest: an outer map with 2
// areas followed by an inner one with 3 gives 0..5 for the outer and 2..5 for the inner.
struct MapRead {
    int depth = 0;
    qsizetype first = 0;  // its areas: the page's areas first..end, in page order
    qsizetype end = 0;
};

struct PictureRead {
    QByteArray mapName;
    QByteArray source;
};

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Text as a browser shows a title: white space runs become one space, none at the ends.
QString collapsed(QByteArrayView utf8) {
    QByteArray out;
    out.reserve(utf8.size());
    // A space is only noted here and written when a further character follows, which drops
    // trailing runs; a run before the first character is not noted at all. "  a \n b " gives "a
    // b".
    bool space = false;
    for (const char c : utf8) {
        if (isAsciiSpace(c)) {
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return QString::fromUtf8(out);
}

// The result is a view into the caller's bytes, so whoever keeps it longer than those bytes must
// copy it.
QByteArrayView trimmedSpace(QByteArrayView text) {
    while (!text.isEmpty() && isAsciiSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isAsciiSpace(text.back()))
        text.chop(1);
    return text;
}

// The text for one is the whole phrase, with its own number or article; the text for many is only
// the noun, which gets the number put before it. Zero takes the plural: "0 areas".
QString count(qsizetype n, const QString& one, const QString& many) {
    return n == 1 ? one : QStringLiteral("%1 %2").arg(n).arg(many);
}

// What one pass over the page collects: its areas (inside any map), its maps, the
// pictures that name a map, the BASE address and the page's texts.
struct PageScan {
    QList<AreaRead> areas;
    // Counts the areas inside maps even after the list above has stopped growing at keptAreas. A
    // map whose end exceeds the list's size therefore has areas that were not stored.
    qsizetype areaCount = 0;
    QList<MapRead> maps;
    // Indices into maps, outermost first. Their depths rise strictly, because a new map is added
    // only after those at its depth or deeper were closed.
    QList<int> openMaps;
    // The first map of the page under each NAME and ID.
    QHash<QByteArray, int> mapByKey;
    QList<PictureRead> pictures;
    std::optional<QByteArray> base;
    // Being set, not being non-empty, marks a text as found: an empty first TITLE still keeps a
    // later one from being taken.
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> description;
    std::optional<QString> keywords;

    // A node at some depth ends the open maps at that depth or deeper. With a map at depth 3, a
    // node at depth 4 leaves it open and the next one at depth 3 closes it. Looking at the last
    // open map is enough, as it is the deepest.
    void closeMapsAt(int depth) {
        while (!openMaps.isEmpty() && maps[openMaps.last()].depth >= depth)
            maps[openMaps.takeLast()].end = areaCount;
    }

    void visit(const HtmlNode& node) {
        // Comes before the test of the node's kind, since text or a comment after a map ends it
        // too, and before addArea, which would otherwise count an area behind the map as part of
        // it.
        closeMapsAt(node.depth());
        if (node.kind() != HtmlNode::Kind::Element)
            return;
        const QByteArrayView tag = node.tag();
        if (tag == "area")
            addArea(node);
        else if (tag == "map")
            addMap(node);
        else if (tag == "img")
            addPicture(node);
        else if (tag == "title") {
            if (!title)
                title = collapsed(node.childText());
        } else if (tag == "base") {
            if (!base)
                if (const std::optional<QByteArrayView> href = node.attribute("href"))
                    base = trimmedSpace(*href).toByteArray();
        } else if (tag == "meta")
            addMeta(node);
    }

    void addArea(const HtmlNode& node) {
        if (openMaps.isEmpty())
            return;
        if (areas.size() < keptAreas) {
            AreaRead read;
            read.area = areaOfElement(node, &read.problem, &read.cleaning);
            areas.append(std::move(read));
        }
        ++areaCount;
    }

    void addMap(const HtmlNode& node) {
        const int index = int(maps.size());
        // The end is provisional and equals the start until closeMapsAt sets it.
        maps.append({node.depth(), areaCount, areaCount});
        openMaps.append(index);
        // insert replaces an existing entry, so the smaller index is written back: when maps 0 and
        // 2 share a name, min(2, 0) keeps map 0.
        for (const char* key : {"id", "name"})
            if (const std::optional<QByteArrayView> value = node.attribute(key); value && !value->isEmpty())
                mapByKey.insert(value->toByteArray(),
                                std::min(index, mapByKey.value(value->toByteArray(), index)));
    }

    void addPicture(const HtmlNode& node) {
        // A USEMAP names its map after the first "#"; without one it names none.
        const QByteArrayView usemap = node.attribute("usemap").value_or(QByteArrayView());
        // "page.html#nav" gives "nav"; a "#" at the very end names no map. The name is not
        // trimmed, and neither are the keys it is looked up under.
        const qsizetype hash = usemap.indexOf('#');
        if (hash >= 0 && hash + 1 < usemap.size())
            pictures.append({usemap.sliced(hash + 1).toByteArray(),
                             trimmedSpace(node.attribute("src").value_or(QByteArrayView())).toByteArray()});
    }

    void addMeta(const HtmlNode& node) {
        const QByteArrayView name = trimmedSpace(node.attribute("name").value_or(QByteArrayView()));
        const QString content = collapsed(node.attribute("content").value_or(QByteArrayView()));
        // The first META of each name wins, whatever the case of the name and even if its content
        // is empty.
        for (auto [word, value] : {std::pair{"author", &author}, std::pair{"description", &description},
                                   std::pair{"keywords", &keywords}})
            if (!*value && name.compare(word, Qt::CaseInsensitive) == 0)
                *value = content;
    }
};

// Fixed to English so that digits are grouped alike under every user locale: 20000 becomes
// "20,000".
QString english(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

// The first picture whose USEMAP names a map of the page, and that map; refused
// when there is none or the map holds more areas than are imported.
std::pair<const PictureRead*, const MapRead*> chosenMap(const PageScan& scan) {
    // Both pointers lead into the lists of scan, so the result may be used only while scan lives
    // and its lists are not changed.
    const PictureRead* picture = nullptr;
    const MapRead* map = nullptr;
    for (const PictureRead& p : scan.pictures) {
        const auto found = scan.mapByKey.constFind(p.mapName);
        if (found != scan.mapByKey.constEnd()) {
            picture = &p;
            map = &scan.maps[*found];
            break;
        }
    }
    if (!map)
        throw AppError(QStringLiteral(
            "The page has no image map: no picture with a USEMAP that names a MAP of the page."));
    if (map->end - map->first > ImageMapImport::maxAreas)
        throw AppError(QStringLiteral("Its image map has %1 areas; at most %2 can be imported.")
                           .arg(english(map->end - map->first), english(ImageMapImport::maxAreas)));
    // Part of this map was not stored, and takeAreas would index past the end of the list. Areas
    // of other maps ahead of it count here as well, so a small map late in a crowded page is
    // refused, while one that ends within the stored areas passes.
    if (map->end > scan.areas.size())
        throw AppError(
            QStringLiteral("The page holds more than %1 areas in its image maps; at most %2 can be "
                           "imported.")
                .arg(english(keptAreas), english(ImageMapImport::maxAreas)));
    return {picture, map};
}

// The picture's address as the page gives it, and its file when the address,
// resolved against the page's BASE and file, names a local one.
void locatePicture(ImportedPage& page, const PictureRead& picture, const std::optional<QByteArray>& base,
                   const QString& pageFile) {
    page.pictureAddress = QString::fromUtf8(picture.source);
    QUrl baseUrl = QUrl::fromLocalFile(pageFile);
    // The BASE address may itself be relative, in which case it is resolved against the page's
    // file first.
    if (base)
        baseUrl = baseUrl.resolved(QUrl(QString::fromUtf8(*base)));
    const QUrl pictureUrl = baseUrl.resolved(QUrl(page.pictureAddress));
    // An empty address resolves to the base itself, so without the first test the page's own file
    // could be taken for the picture.
    if (!picture.source.isEmpty() && pictureUrl.isLocalFile())
        page.picturePath = pictureUrl.toLocalFile();
}

// The map's areas as AREA lines, counting those left out and what the others lost.
void takeAreas(ImportedPage& page, const QList<AreaRead>& areas, const MapRead& map) {
    page.areaLines.reserve(map.end - map.first);
    for (qsizetype i = map.first; i < map.end; ++i) {
        const AreaRead& read = areas[i];
        if (!read.area) {
            ++page.unreadableAreas;
            continue;
        }
        if (read.area->wholePicture) {
            ++page.defaultAreas;
            continue;
        }
        QByteArray line = areaLine(areaFieldsOf(*read.area));
        // A line the page would not read back as an area is not imported.
        if (!readsBackAsOneLine(line)) {
            ++page.tooLongAreas;
            continue;
        }
        // Counted only after the last test that can skip an area, so these figures speak of
        // imported areas alone.
        if (read.area->url.isEmpty())
            ++page.withoutLink;
        page.withoutHandlers += read.cleaning.handlers;
        page.withoutScriptLink += read.cleaning.scriptLink;
        page.withoutStyle += read.cleaning.style;
        page.withoutOtherAttributes += read.cleaning.otherAttributes;
        page.areaLines.append(std::move(line));
    }
}

}  // namespace

ImageMapImport::ImageMapImport(HtmlReader::Limits limits) : reader_(limits) {}

ImportedPage ImageMapImport::read(QByteArrayView html, const QString& pageFile) {
    PageScan scan;
    reader_.read(html, HtmlReader::Mode::Page, [&scan](const HtmlNode& node) {
        scan.visit(node);
        return true;
    });
    // Maps still open when the page ends meet no further node to close them; without this they
    // would keep their provisional end and seem to hold no areas. It must run before the map is
    // chosen.
    scan.closeMapsAt(0);

    const auto [picture, map] = chosenMap(scan);
    ImportedPage page;
    locatePicture(page, *picture, scan.base, pageFile);
    takeAreas(page, scan.areas, *map);
    page.title = scan.title.value_or(QString());
    page.author = scan.author.value_or(QString());
    page.description = scan.description.value_or(QString());
    page.keywords = scan.keywords.value_or(QString());
    return page;
}

// With 3 lines, one of them without a link, one DEFAULT area and styles removed from 2 areas, the
// text reads "3 areas imported (1 without a link); 1 skipped: a DEFAULT area; removed: styles from
// 2 areas". Parts whose counts are zero are left out.
QString importSummary(const ImportedPage& page) {
    QString text = count(page.areaLines.size(), QStringLiteral("1 area"), QStringLiteral("areas")) +
                   QStringLiteral(" imported");
    if (page.withoutLink > 0)
        text += QStringLiteral(" (%1 without a link)").arg(page.withoutLink);
    QStringList skipped;
    if (page.defaultAreas > 0)
        skipped << count(page.defaultAreas, QStringLiteral("a DEFAULT area"),
                         QStringLiteral("DEFAULT areas"));
    if (page.unreadableAreas > 0)
        skipped << count(page.unreadableAreas, QStringLiteral("an area whose coordinates make no shape"),
                         QStringLiteral("areas whose coordinates make no shape"));
    if (page.tooLongAreas > 0)
        skipped << count(page.tooLongAreas, QStringLiteral("an area too long for one line of the page"),
                         QStringLiteral("areas too long for one line of the page"));
    if (!skipped.isEmpty())
        text += QStringLiteral("; %1 skipped: %2")
                    .arg(page.defaultAreas + page.unreadableAreas + page.tooLongAreas)
                    .arg(skipped.join(u", "));
    const auto areas = [](int n) { return count(n, QStringLiteral("1 area"), QStringLiteral("areas")); };
    // An area that lost several kinds of things is counted under each, so these figures may
    // overlap and no total is given, unlike for the skipped areas, which fall under one reason
    // each.
    QStringList removed;
    if (page.withoutHandlers > 0)
        removed << QStringLiteral("event handlers from %1").arg(areas(page.withoutHandlers));
    if (page.withoutScriptLink > 0)
        removed << QStringLiteral("a script link (javascript:, vbscript: or data:) from %1")
                       .arg(areas(page.withoutScriptLink));
    if (page.withoutStyle > 0)
        removed << QStringLiteral("styles from %1").arg(areas(page.withoutStyle));
    if (page.withoutOtherAttributes > 0)
        removed << QStringLiteral("other attributes from %1").arg(areas(page.withoutOtherAttributes));
    if (!removed.isEmpty())
        text += QStringLiteral("; removed: ") + removed.join(u", ");
    return text;
}

// The marker line stays, and the new lines go directly below it, ahead of what followed. The list
// is built apart from the document and handed over in one call, so the document is not changed
// while its lines are being walked.
void writeImportedAreas(PageDocument& document, const QList<QByteArray>& areaLines) {
    QList<QByteArray> lines;
    lines.reserve(document.count() + areaLines.size());
    for (const QByteArray& line : document.lines()) {
        lines.append(line);
        if (line.contains(areaMarker))
            lines.append(areaLines);
    }
    document.setLines(lines);
}
