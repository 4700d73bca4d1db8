/*
 * Looks over a page's areas before publishing and turns what it finds into words for a list column
 * and a hint line. The run that takes a document works out each entry's shape and the hidden rows,
 * then hands them to the run that does the checking. That one first judges the page as a whole,
 * then walks the rows once and appends Finding records to findings_. columnText, reasons and
 * summary make their texts from these records on request, so they speak of the last run. The Page
 * given at construction holds what the checks measure against.
 */
#include "areas/AreaChecks.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QVarLengthArray>

#include "areas/HiddenAreas.h"
#include "document/LanguageTag.h"
#include "document/PageDocument.h"

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// An area's width and height as written, in picture pixels.
QSizeF extentOf(const AreaGeometry& shape) {
    const QList<qint64>& n = shape.numbers();
    switch (shape.shape()) {
        case AreaFields::Shape::Rect:
            // The corners may be written in either order, hence the absolute differences:
            // 30,40,10,20 is 20 by 20.
            return QSizeF(std::abs(double(n[2] - n[0])), std::abs(double(n[3] - n[1])));
        case AreaFields::Shape::Circle:
            // The third number is the radius, so the extent is twice that both ways: 50,50,10
            // gives 20 by 20.
            return QSizeF(2.0 * double(n[2]), 2.0 * double(n[2]));
        case AreaFields::Shape::Poly:
            break;
    }
    const QList<QPoint>& p = shape.points();
    if (p.isEmpty())
        return QSizeF();
    // The bounding box starts from the first point, not from 0,0, which would stretch a polygon
    // far from the picture's corner.
    int left = p[0].x(), right = left, top = p[0].y(), bottom = top;
    for (const QPoint& q : p) {
        left = std::min(left, q.x());
        right = std::max(right, q.x());
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
    }
    // Widened to double before subtracting, since the difference of two far-apart int values can
    // overflow int.
    return QSizeF(double(right) - left, double(bottom) - top);
}

// The numbers that make the same shape at the same place for a browser: a
// rectangle's corners in order, a circle's numbers, a polygon's points.
void shapeNumbers(const AreaGeometry& shape, QVarLengthArray<qint64, 16>& n) {
    n.clear();
    // The kind of shape goes first, so that shapes of different kinds with the same numbers after
    // it never compare equal.
    n.append(qint64(shape.shape()));
    const QList<qint64>& v = shape.numbers();
    if (shape.shape() == AreaFields::Shape::Rect) {
        // Both 30,40,10,20 and 10,20,30,40 become 10,20,30,40, so the order of the corners does
        // not keep two equal rectangles apart.
        for (qint64 x :
             {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])})
            n.append(x);
        return;
    }
    n.append(v.constData(), v.size());
    // The order of the points counts: a polygon written from another starting corner gives other
    // numbers and is not taken as the same.
    for (const QPoint& p : shape.points()) {
        n.append(p.x());
        n.append(p.y());
    }
}

// Where the scheme that text begins with at from ends (the index of its ":"), or -1
// when it begins with none: a letter, then letters, digits, "+", "." or "-".
template <class Text>
qsizetype schemeEnd(const Text& text, qsizetype from) {
    // Lets one scan serve both QString and raw bytes. A byte is read as unsigned, so values from
    // 128 up stay 128 to 255 and match none of the ASCII tests.
    const auto at = [&text](qsizetype i) -> char16_t {
        if constexpr (std::is_same_v<Text, QString>)
            return text[i].unicode();
        else
            return char16_t(static_cast<unsigned char>(text[i]));
    };
    if (from >= text.size() || !isAsciiLetter(QChar(at(from))))
        return -1;
    // "mailto:x" gives 6. "a/b:c" stops at the slash with -1, and "index.html" holds nothing but
    // allowed characters yet reaches the end without a colon, so it is no scheme either.
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        const char16_t c = at(i);
        if (c == u':')
            return i;
        if (!isAsciiLetter(QChar(c)) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'.' && c != u'-')
            return -1;
    }
    return -1;
}

// Whether the raw HREF, as it stands in the line, begins with a scheme other than
// "file:": such an address is neither looked for nor local, and needs no decoding.
bool otherSchemeRaw(const QByteArray& url) {
    // Leading blanks are stepped over because the raw value has not been trimmed yet; the caller
    // trims after decoding.
    qsizetype start = 0;
    while (start < url.size() && (url[start] == ' ' || url[start] == '\t'))
        ++start;
    const qsizetype end = schemeEnd(url, start);
    return end >= 0 && !(end - start == 4 && qstrnicmp(url.constData() + start, "file", 4) == 0);
}

// Whether an address begins with a scheme ("mailto:", "https:").
bool hasScheme(const QString& href) {
    return schemeEnd(href, 0) >= 0;
}

// Rounds to whole pixels for reading: 38 by 11.4 becomes "38x11 px".
QString sizeText(QSizeF size) {
    return QStringLiteral("%1x%2 px").arg(std::round(size.width())).arg(std::round(size.height()));
}

// Singular and plural wording for summary, indexed by the value of Kind. The rows must stay in the
// order of that enum, and a new Kind needs its row here, or counts are shown under the wrong
// words.
const char* const kPhrases[][2] = {
    {"area has no ALT text", "areas have no ALT text"},
    {"area is hidden by areas in front", "areas are hidden by areas in front"},
    {"area is smaller than 24x24 px", "areas are smaller than 24x24 px"},
    {"area links to a missing file", "areas link to missing files"},
    {"area is the same as an earlier one", "areas are the same as earlier ones"},
    {"area links to an address on this computer only", "areas link to addresses on this computer only"},
};

}  // namespace

// Rows are positions in entries, and shapes must follow the same order. The findings of a row
// stand in the order in which this loop adds them, which is also how columnText lists them;
// summary goes by Kind instead.
void AreaChecks::run(const QList<AreaEntry>& entries, const QList<std::optional<AreaGeometry>>& shapes,
                     const QList<int>& hiddenRows) {
    checkPage();
    // Starts afresh with one empty list per entry, so a second run keeps nothing of the first and
    // add can index by row without a check.
    findings_ = QList<QList<Finding>>(entries.size());
    // One flag per row makes the hidden test in the loop a plain lookup instead of a search
    // through hiddenRows; row numbers out of range are dropped.
    std::vector<char> hidden(entries.size(), 0);
    for (int row : hiddenRows)
        if (row >= 0 && row < entries.size())
            hidden[row] = 1;
    // Shapes by a hash of their numbers, each with the first row that has it.
    QMultiHash<size_t, int> firstOfShape;
    firstOfShape.reserve(entries.size());
    QVarLengthArray<qint64, 16> numbers, other;
    for (int row = 0; row < entries.size(); ++row) {
        // A line that could not be read as an area keeps its empty list, so the rows after it do
        // not shift.
        const std::optional<ParsedArea>& area = entries[row].area;
        if (!area)
            continue;
        if (area->alt.isEmpty())
            add(row, {Kind::NoAlt});
        if (hidden[row])
            add(row, {Kind::Hidden});
        // shapes may be shorter than entries; the rows beyond its end count as having no shape and
        // skip the size and duplicate checks.
        const std::optional<AreaGeometry>& shape = row < shapes.size() ? shapes[row] : std::nullopt;
        if (shape && !area->wholePicture)
            checkSize(row, *shape);
        // The raw test comes first to spare decoding for addresses with another scheme. A scheme
        // that shows only after decoding is caught by hasScheme in checkLink.
        if (!area->url.isEmpty() && !otherSchemeRaw(area->url))
            checkLink(row, decodeHtmlText(area->url).trimmed());
        if (shape) {
            shapeNumbers(*shape, numbers);
            const size_t key = qHashBits(numbers.constData(), size_t(numbers.size()) * sizeof(qint64));
            int earlier = -1;
            // Different shapes can share a hash, so each candidate's numbers are compared in full
            // before it counts as the same.
            for (auto it = firstOfShape.constFind(key); it != firstOfShape.cend() && it.key() == key; ++it) {
                shapeNumbers(*shapes[*it], other);
                if (other == numbers)
                    earlier = *it;
            }
            // A shape enters the table only at its first row. If rows 2, 5 and 9 are equal, 5 and
            // 9 both name row 2.
            if (earlier < 0)
                firstOfShape.insert(key, row);
            else
                add(row, {Kind::SameAs, earlier});
        }
    }
}

void AreaChecks::run(const PageDocument& document) {
    const QList<AreaEntry> entries = findAreaLines(document);
    QList<std::optional<AreaGeometry>> shapes;
    for (const AreaEntry& entry : entries) {
        // Works on a copy: an area for the whole picture is given the picture's corners, such as
        // 0,0,800,600, to make a shape from, while the entries passed on keep what was parsed.
        std::optional<ParsedArea> area = entry.area;
        if (area && area->wholePicture)
            area->numbers = {0, 0, page_.picture.width(), page_.picture.height()};
        // A line without an area still adds an empty shape, which keeps shapes and the hidden rows
        // in step with entries.
        shapes << (area ? AreaGeometry::of(*area) : std::nullopt);
    }
    run(entries, shapes, findHiddenAreas(shapes, page_.picture));
}

// A description of blanks alone counts as none.
void AreaChecks::Page::setAccessiblePage(const AccessiblePage& accessible) {
    accessiblePage = accessible.on;
    pictureDescribed = !accessible.pictureDescription.trimmed().isEmpty();
    languageTagged = isLanguageTag(QString::fromLatin1(accessible.language));
}

void AreaChecks::checkPage() {
    pageFindings_.clear();
    if (!page_.accessiblePage) {
        // Without the accessible page the other two flags are not looked at, so this finding
        // always stands alone.
        pageFindings_ << PageKind::PictureNoAlt;
        return;
    }
    if (!page_.pictureDescribed)
        pageFindings_ << PageKind::NoPictureDescription;
    if (!page_.languageTagged)
        pageFindings_ << PageKind::NoPageLanguage;
}

void AreaChecks::checkSize(int row, const AreaGeometry& shape) {
    const QSizeF size = extentOf(shape);
    // One side under the minimum is enough: 100 by 20 is small. Returning here keeps a row to a
    // single size finding, the one at full size.
    if (size.width() < kMinimumSize || size.height() < kMinimumSize) {
        add(row, {Kind::Small, 0, size});
        return;
    }
    const int width = page_.picture.width();
    // A picture that already fits the room is not shrunk. This also keeps a zero or negative width
    // away from the division below.
    if (!page_.fitSmallScreens || width <= kSmallScreenRoom)
        return;
    // With an 800 px wide picture the factor is 304/800 = 0.38, so an area of 100 by 30 is shown
    // at 38 by 11.4 and is reported for its height.
    const QSizeF shown = size * (double(kSmallScreenRoom) / width);
    if (shown.width() < kMinimumSize || shown.height() < kMinimumSize)
        add(row, {Kind::Small, 0, shown, true});
}

void AreaChecks::checkLink(int row, const QString& href) {
    // Must come before the tests below: "file:" is itself a scheme and would be passed over by
    // hasScheme, and a local address is worth reporting even when no folder is known.
    if (href.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        add(row, {Kind::LocalAddress, 0, {}, false, href});
        return;
    }
    // Addresses of the page itself, of other sites, and of the site's root (which
    // the page's folder cannot tell) are not looked for.
    if (page_.folder.isEmpty() || href.isEmpty() || href.startsWith(u'#') || href.startsWith(u'/') ||
        href.startsWith(u'\\') || hasScheme(href))
        return;
    qsizetype end = 0;
    while (end < href.size() && href[end] != u'?' && href[end] != u'#')
        ++end;
    // The query and fragment are cut off before decoding, so an encoded "%23" stays part of the
    // file name. "a%20b.html?x=1#top" is looked for as "a b.html".
    const QString path = QUrl::fromPercentEncoding(href.left(end).toUtf8());
    // An address that is only a query leaves an empty path and names no file to look for. A folder
    // of that name counts as existing too.
    if (path.isEmpty() || QFileInfo::exists(QDir(page_.folder).filePath(path)))
        return;
    add(row, {Kind::LinkMissing, 0, {}, false, path});
}

QString AreaChecks::text(const Finding& finding) {
    switch (finding.kind) {
        case Kind::NoAlt:
            return QStringLiteral("No ALT text");
        case Kind::Hidden:
            return QStringLiteral("Hidden by areas in front");
        case Kind::Small:
            return QStringLiteral("Smaller than 24x24 px");
        case Kind::LinkMissing:
            return QStringLiteral("Link target missing");
        case Kind::SameAs:
            // Rows count from 0 and the areas shown to the user from 1, so row 2 is named as area
            // 3.
            return QStringLiteral("Same as area %1").arg(finding.sameAs + 1);
        case Kind::LocalAddress:
            return QStringLiteral("Address on this computer only");
    }
    return QString();
}

// Unlike text, this needs the object, because two of the reasons name or use the page's folder.
QString AreaChecks::reason(const Finding& finding) const {
    switch (finding.kind) {
        case Kind::NoAlt:
            return QStringLiteral(
                "This area has no ALT text: screen readers will announce only its address.");
        case Kind::Hidden:
            return QStringLiteral(
                "No click reaches this area: the areas in front of it cover every one of its pixels.");
        case Kind::Small:
            if (finding.smallScreen)
                return QStringLiteral(
                           "On a 320-px-wide screen the picture is shown %1 px wide and the area %2; "
                           "a finger needs at least 24x24 px.")
                    .arg(kSmallScreenRoom)
                    .arg(sizeText(finding.size));
            return QStringLiteral(
                       "The area is %1 on the published page; a finger or pointer needs at least 24x24 px.")
                .arg(sizeText(finding.size));
        case Kind::LinkMissing:
            // Both values go in with one arg call, so a "%2" inside a file name is not taken for
            // the second placeholder.
            return QStringLiteral("There is no file %1 in %2, the folder of the published page.")
                .arg(finding.address, QDir::toNativeSeparators(page_.folder));
        case Kind::SameAs:
            return QStringLiteral(
                       "This area has the same shape and coordinates as area %1, which takes every click on "
                       "it.")
                .arg(finding.sameAs + 1);
        case Kind::LocalAddress:
            return QStringLiteral(
                       "This address leads to a file on this computer and to nothing once the page is "
                       "uploaded. "
                       "Use the relative address %1 instead.")
                .arg(relativeAddress(finding.address, page_.folder));
    }
    return QString();
}

QString AreaChecks::pageText(PageKind kind) {
    switch (kind) {
        case PageKind::PictureNoAlt:
            return QStringLiteral("Picture has no ALT");
        case PageKind::NoPictureDescription:
            return QStringLiteral("Picture has no description");
        case PageKind::NoPageLanguage:
            return QStringLiteral("No page language");
    }
    return QString();
}

QString AreaChecks::pageReason(PageKind kind) {
    switch (kind) {
        case PageKind::PictureNoAlt:
            return QStringLiteral(
                "The page's picture has no ALT text: screen readers announce it as an unnamed image. Tick "
                "\"Page for screen readers and validators\" in the HTML Menu to describe it.");
        case PageKind::NoPictureDescription:
            return QStringLiteral(
                "The picture description in the HTML Menu is empty: the picture's ALT text says nothing.");
        case PageKind::NoPageLanguage:
            return QStringLiteral(
                "The page language in the HTML Menu is not a language tag such as en, de or pt-BR: the page "
                "says no language.");
    }
    return QString();
}

QString AreaChecks::pageColumnText() const {
    QStringList texts;
    for (PageKind kind : pageFindings_)
        texts << pageText(kind);
    return texts.join(QStringLiteral("; "));
}

QString AreaChecks::pageReasons() const {
    QStringList texts;
    for (PageKind kind : pageFindings_)
        texts << pageReason(kind);
    return texts.join(u'\n');
}

QString AreaChecks::relativeAddress(const QString& fileUrl, const QString& folder) {
    const QUrl url(fileUrl);
    const QString local = url.toLocalFile();
    // toLocalFile gives an empty string for an address that is not "file:", which is how such
    // addresses are told apart.
    if (local.isEmpty())
        return QString();
    // Without a folder there is nothing to be relative to, so the bare file name is offered, as if
    // the file lay beside the page.
    const QString relative =
        folder.isEmpty() ? QFileInfo(local).fileName() : QDir(folder).relativeFilePath(local);
    QString address = QString::fromUtf8(QUrl::toPercentEncoding(relative, "/"));
    // The local path does not include the fragment, so it is put back in encoded form to keep a
    // link to a place within the file.
    if (url.hasFragment())
        address += u'#' + url.fragment(QUrl::FullyEncoded);
    return address;
}

// A row out of range, or any row before the first run, gives an empty text.
QString AreaChecks::columnText(int row) const {
    QStringList texts;
    if (row >= 0 && row < findings_.size())
        for (const Finding& f : findings_[row])
            texts << text(f);
    return texts.join(QStringLiteral("; "));
}

QString AreaChecks::reasons(int row) const {
    QStringList texts;
    if (row >= 0 && row < findings_.size())
        for (const Finding& f : findings_[row])
            texts << reason(f);
    return texts.join(u'\n');
}

QString AreaChecks::summary() const {
    int counts[std::size(kPhrases)] = {};
    for (const QList<Finding>& row : findings_) {
        // Counts rows, not findings: a row adds at most one to each kind. Two areas without ALT
        // and one hidden give " - 2 areas have no ALT text - 1 area is hidden by areas in front".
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
    // Without the tick every page's picture has no ALT: the column says so, the
    // hint line does not repeat it at each publish.
    for (PageKind kind : pageFindings_)
        if (kind == PageKind::NoPictureDescription)
            text += QStringLiteral(" - the picture has no description");
        else if (kind == PageKind::NoPageLanguage)
            text += QStringLiteral(" - the page has no language");
    return text;
}
