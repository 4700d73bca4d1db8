/*
 * Looks over the areas of a page before publishing and keeps, for each row, the findings a list
 * and a summary can show. The run on a document reads the areas and their shapes itself, then
 * hands them to the run on prepared lists, which callers with that data at hand can use directly.
 * That run starts the findings afresh and calls the size and link checks row by row. The text
 * methods read only what the last run left.
 */
#include "links/AreaChecks.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include "document/PageDocument.h"
#include "links/HiddenAreas.h"

namespace {

// An area's width and height as written, in picture pixels.
QSizeF extentOf(const AreaGeometry& shape) {
    // A rectangle holds two corners in either order, hence the absolute differences; a circle
    // holds its radius third, so its extent is twice that. Polygons keep their corners in points()
    // instead and are measured by their bounding box.
    const QList<qint64>& n = shape.numbers();
    switch (shape.shape()) {
        case AreaFields::Shape::Rect:
            return QSizeF(std::abs(double(n[2] - n[0])), std::abs(double(n[3] - n[1])));
        case AreaFields::Shape::Circle:
            return QSizeF(2.0 * double(n[2]), 2.0 * double(n[2]));
        case AreaFields::Shape::Poly:
            break;
    }
    const QList<QPoint>& p = shape.points();
    if (p.isEmpty())
        return QSizeF();
    int left = p[0].x(), right = left, top = p[0].y(), bottom = top;
    for (const QPoint& q : p) {
        left = std::min(left, q.x());
        right = std::max(right, q.x());
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
    }
    // One side is made a double before subtracting, so corners at opposite ends of the int range
    // do not overflow.
    return QSizeF(double(right) - left, double(bottom) - top);
}

// The same key for areas a browser reads as the same shape at the same place.
QString shapeKey(const AreaGeometry& shape) {
    QStringList parts{QString::number(int(shape.shape()))};
    QList<qint64> n = shape.numbers();
    // Corners are put in rising order, so 10,10,0,0 and 0,0,10,10 give one key. Polygon corners
    // are not reordered: the same outline begun at another corner gets a different key.
    if (shape.shape() == AreaFields::Shape::Rect)
        n = {std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]), std::max(n[1], n[3])};
    for (qint64 v : n)
        parts << QString::number(v);
    for (const QPoint& p : shape.points())
        parts << QString::number(p.x()) << QString::number(p.y());
    return parts.join(u',');
}

// Rounded for display only; an area 23.6 wide is shown as 24 and may still have been found too
// small.
QString sizeText(double w, double h) {
    return QStringLiteral("%1x%2 px").arg(std::round(w)).arg(std::round(h));
}

// Indexed by the number of a finding's Kind, with the singular first and the plural second. The
// rows must therefore stay in the order of the Kind values, and a new Kind needs a row here, or
// summary() would index past its arrays.
const char* const kPhrases[][2] = {
    {"area has no ALT text", "areas have no ALT text"},
    {"area is hidden by areas in front", "areas are hidden by areas in front"},
    {"area is smaller than 24x24 px", "areas are smaller than 24x24 px"},
    {"area links to a missing file", "areas link to missing files"},
    {"area is the same as an earlier one", "areas are the same as earlier ones"},
    {"area links to an address on this computer only", "areas link to addresses on this computer only"},
};

}  // namespace

void AreaChecks::add(int row, Kind kind, const QString& text, const QString& reason) {
    findings_[row].append(Finding{kind, text, reason});
}

void AreaChecks::run(const QList<AreaEntry>& entries, const QList<std::optional<AreaGeometry>>& shapes,
                     const QList<int>& hiddenRows) {
    // One list for each entry, also for unreadable ones, so that row numbers here match the
    // caller's.
    findings_ = QList<QList<Finding>>(entries.size());
    QHash<QString, int> firstOfShape;
    for (int row = 0; row < entries.size(); ++row) {
        const std::optional<ParsedArea>& area = entries[row].area;
        if (!area)
            continue;
        if (area->alt.isEmpty())
            add(row, Kind::NoAlt, QStringLiteral("No ALT text"),
                QStringLiteral("This area has no ALT text: screen readers will announce only its address."));
        if (hiddenRows.contains(row))
            add(row, Kind::Hidden, QStringLiteral("Hidden by areas in front"),
                QStringLiteral("No click reaches this area: the areas in front of it cover every one of its "
                               "pixels."));
        // shapes may be shorter than entries; a row without a shape skips the size and duplicate
        // checks but still has its link checked.
        const std::optional<AreaGeometry>& shape = row < shapes.size() ? shapes[row] : std::nullopt;
        if (shape && !area->wholePicture)
            checkSize(row, *shape);
        checkLink(row, decodeHtmlText(area->url).trimmed());
        if (shape) {
            const QString key = shapeKey(*shape);
            const auto at = firstOfShape.constFind(key);
            // Only the first row of a key is stored, so a third copy also names the first one.
            // Rows count from 0 and the texts from 1.
            if (at == firstOfShape.cend())
                firstOfShape.insert(key, row);
            else
                add(row, Kind::SameAs, QStringLiteral("Same as area %1").arg(*at + 1),
                    QStringLiteral("This area has the same shape and coordinates as area %1, which takes "
                                   "every click on it.")
                        .arg(*at + 1));
        }
    }
}

void AreaChecks::run(const PageDocument& document) {
    const QList<AreaEntry> entries = findAreaLines(document);
    QList<std::optional<AreaGeometry>> shapes;
    for (const AreaEntry& entry : entries) {
        std::optional<ParsedArea> area = entry.area;
        // An area for the whole picture gets the picture's rectangle as its numbers, so that it
        // takes part in the hidden and duplicate checks as a shape.
        if (area && area->wholePicture)
            area->numbers = {0, 0, page_.picture.width(), page_.picture.height()};
        shapes << (area ? AreaGeometry::of(*area) : std::nullopt);
    }
    run(entries, shapes, findHiddenAreas(shapes, page_.picture));
}

void AreaChecks::checkSize(int row, const AreaGeometry& shape) {
    const QSizeF size = extentOf(shape);
    const QString text = QStringLiteral("Smaller than 24x24 px");
    if (size.width() < kMinimumSize || size.height() < kMinimumSize) {
        add(row, Kind::Small, text,
            QStringLiteral("The area is %1 on the published page; a finger or pointer needs at least "
                           "24x24 px.")
                .arg(sizeText(size.width(), size.height())));
        // Leaving here keeps an area to one size finding: one too small at full size is not
        // reported again for small screens.
        return;
    }
    const int width = page_.picture.width();
    if (!page_.fitSmallScreens || width <= kSmallScreenRoom)
        return;
    // The picture shrinks to the room's width and keeps its proportions, so one factor serves both
    // directions. With a picture twice as wide as the room, a 40x40 area is measured as 20x20.
    const double scale = double(kSmallScreenRoom) / width;
    const double w = size.width() * scale;
    const double h = size.height() * scale;
    if (w < kMinimumSize || h < kMinimumSize)
        add(row, Kind::Small, text,
            QStringLiteral("On a 320-px-wide screen the picture is shown %1 px wide and the area %2; a "
                           "finger needs at least 24x24 px.")
                .arg(kSmallScreenRoom)
                .arg(sizeText(w, h)));
}

void AreaChecks::checkLink(int row, const QString& href) {
    // Tested before the scheme pattern below, which matches file: too and would pass the address
    // over.
    if (href.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        add(row, Kind::LocalAddress, QStringLiteral("Address on this computer only"),
            QStringLiteral("This address leads to a file on this computer and to nothing once the page is "
                           "uploaded. Use the relative address %1 instead.")
                .arg(relativeAddress(href, page_.folder)));
        return;
    }
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // Addresses of the page itself, of other sites, and of the site's root (which
    // the page's folder cannot tell) are not looked for.
    if (page_.folder.isEmpty() || href.isEmpty() || href.startsWith(u'#') || href.startsWith(u'/') ||
        href.startsWith(u'\\') || scheme.match(href).hasMatch())
        return;
    const qsizetype end = href.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    // The query and fragment are cut off before decoding, so an encoded # stays part of the name:
    // a%23b.htm#top is looked for as a#b.htm.
    const QString path = QUrl::fromPercentEncoding(href.left(end < 0 ? href.size() : end).toUtf8());
    // An address that is only a query leaves no path, as it points at the page itself. An existing
    // folder counts as found, just as a file does.
    if (path.isEmpty() || QFileInfo::exists(QDir(page_.folder).filePath(path)))
        return;
    // Both values go into one arg call, which fills the places in a single pass; a path that
    // itself contains %2 is not filled in again.
    add(row, Kind::LinkMissing, QStringLiteral("Link target missing"),
        QStringLiteral("There is no file %1 in %2, the folder of the published page.")
            .arg(path, QDir::toNativeSeparators(page_.folder)));
}

QString AreaChecks::relativeAddress(const QString& fileUrl, const QString& folder) {
    const QUrl url(fileUrl);
    const QString local = url.toLocalFile();
    if (local.isEmpty())
        return QString();
    const QString relative =
        folder.isEmpty() ? QFileInfo(local).fileName() : QDir(folder).relativeFilePath(local);
    // The slash is exempt from encoding, since it separates folders here.
    QString address = QString::fromUtf8(QUrl::toPercentEncoding(relative, "/"));
    if (url.hasFragment())
        address += u'#' + url.fragment(QUrl::FullyEncoded);
    return address;
}

// A row outside the last run's findings gives an empty text, so callers need not check the range.
QString AreaChecks::columnText(int row) const {
    QStringList texts;
    if (row >= 0 && row < findings_.size())
        for (const Finding& f : findings_[row])
            texts << f.text;
    return texts.join(QStringLiteral("; "));
}

QString AreaChecks::reasons(int row) const {
    QStringList texts;
    if (row >= 0 && row < findings_.size())
        for (const Finding& f : findings_[row])
            texts << f.reason;
    return texts.join(u'\n');
}

// Counts areas, not findings: seen marks each kind at most once for a row. Two areas without ALT
// text and one missing file give " - 2 areas have no ALT text - 1 area links to a missing file";
// each part brings its own separator, so the result can follow other text directly.
QString AreaChecks::summary() const {
    int counts[std::size(kPhrases)] = {};
    for (const QList<Finding>& row : findings_) {
        bool seen[std::size(kPhrases)] = {};
        for (const Finding& f : row)
            seen[int(f.kind)] = true;
        for (size_t k = 0; k < std::size(kPhrases); ++k)
            counts[k] += seen[k] ? 1 : 0;
    }
    QString text;
    for (size_t k = 0; k < std::size(kPhrases); ++k)
        if (counts[k] > 0)
            text += counts[k] == 1
                        ? QStringLiteral(" - 1 %1").arg(QLatin1String(kPhrases[k][0]))
                        : QStringLiteral(" - %1 %2").arg(counts[k]).arg(QLatin1String(kPhrases[k][1]));
    return text;
}
