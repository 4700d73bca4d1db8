/*
 * Shows a list of areas as a table, one row per entry, and hands edits on instead of applying
 * them. setEntries and setChecks replace the state, the entries with their hidden flags and the
 * check results, and signal which cells to read again. Views then call data, which has a branch of
 * its own for the Checks and Reach columns and builds the other cells from the entry on demand. An
 * edit leaves through editRequested, so a cell keeps its old text until setEntries brings in the
 * new entry.
 */
#include "areas/AreaListModel.h"

#include <QColor>
#include <QFont>

namespace {

QString shapeName(const AreaEntry& entry) {
    if (!entry.area)
        return QStringLiteral("unrecognised");
    switch (entry.area->shape) {
        case AreaFields::Shape::Rect:
            return QStringLiteral("Rectangle");
        case AreaFields::Shape::Circle:
            return QStringLiteral("Circle");
        case AreaFields::Shape::Poly:
            return QStringLiteral("Polygon");
    }
    return QString();
}

// A polygon shows its stored bytes, so a point list that does not read as number pairs still
// appears. Other shapes are joined from their numbers without spaces, the form parseCoordinates
// takes: 10, 20 and 5 give "10,20,5".
QString coordinates(const ParsedArea& area) {
    if (area.shape == AreaFields::Shape::Poly)
        return QString::fromLocal8Bit(area.points);
    QStringList numbers;
    for (qint64 n : area.numbers)
        numbers << QString::number(n);
    return numbers.join(u',');
}

// False for an unreadable line, which keeps such a row out of the missing ALT styling and leaves
// it to its own.
bool missingAlt(const AreaEntry& entry) {
    return entry.area && entry.area->alt.isEmpty();
}

}  // namespace

void AreaListModel::setEntries(const QList<AreaEntry>& entries, const QList<int>& hiddenRows) {
    // The flags are rebuilt before any signal goes out, because a view may read cells while
    // handling it. Row numbers outside the list are ignored.
    hidden_ = QList<bool>(entries.size(), false);
    for (int row : hiddenRows)
        if (row >= 0 && row < hidden_.size())
            hidden_[row] = true;
    // Only the count is compared: five entries replaced by five others are updated in place, and
    // the selection stays with the row numbers.
    if (entries.size() == entries_.size()) {
        // Same rows: keep the view's selection and any open editor.
        entries_ = entries;
        if (!entries_.isEmpty())
            emit dataChanged(index(0, 0), index(int(entries_.size()) - 1, ColumnCount - 1));
        return;
    }
    beginResetModel();
    entries_ = entries;
    endResetModel();
}

void AreaListModel::setChecks(const AreaChecks& checks) {
    // The heading depends on checks_, so its text is taken before and after the swap, and the
    // header is signalled only when the two differ.
    const QString heading = headerData(ChecksColumn, Qt::Horizontal).toString();
    checks_ = checks;
    if (headerData(ChecksColumn, Qt::Horizontal).toString() != heading)
        emit headerDataChanged(Qt::Horizontal, ChecksColumn, ChecksColumn);
    if (!entries_.isEmpty())
        emit dataChanged(index(0, ChecksColumn), index(int(entries_.size()) - 1, ChecksColumn));
}

// A table has no children, so any valid parent gets 0, as Qt expects of a flat model.
int AreaListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

int AreaListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// forEditing matters only for an empty ALT: the editor must start empty, or the placeholder could
// be committed as the area's text.
QString AreaListModel::text(const AreaEntry& entry, int column, bool forEditing) const {
    if (column == ShapeColumn)
        return shapeName(entry);
    if (!entry.area)
        return column == CoordsColumn ? QString::fromLocal8Bit(entry.line) : QString();
    switch (column) {
        case CoordsColumn:
            return coordinates(*entry.area);
        case UrlColumn:
            return decodeHtmlText(entry.area->url);
        case AltColumn:
            return missingAlt(entry) && !forEditing ? noAltText() : decodeHtmlText(entry.area->alt);
    }
    return QString();
}

QString AreaListModel::hiddenTip(int row) const {
    QStringList rows;
    // The callback may be unset, which gives no rows. Index 0 is shown as "row 1". Shape and URL
    // go into one arg call, so a percent sequence in a URL is not taken for a placeholder.
    for (int r : rowsInFront_ ? rowsInFront_(row) : QList<int>())
        if (r >= 0 && r < entries_.size())
            rows << QStringLiteral("row %1 (%2, %3)")
                        .arg(r + 1)
                        .arg(shapeName(entries_[r]),
                             decodeHtmlText(entries_[r].area ? entries_[r].area->url : QByteArray()));
    return QStringLiteral(
               "No click reaches this area: the areas in front of it cover every one of its pixels: %1.")
        .arg(rows.join(QStringLiteral(", ")));
}

QVariant AreaListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const AreaEntry& entry = entries_[index.row()];
    const int column = index.column();
    if (column == ChecksColumn) {
        const int row = index.row();
        // Entries and checks are set separately, so the findings may be fewer than the rows: with
        // findings for 3 rows, the fourth stays blank.
        if (!checks_ || row >= checks_->findings().size() || checks_->findings()[row].isEmpty())
            return {};
        if (role == Qt::DisplayRole)
            return checks_->columnText(row);
        if (role == Qt::ToolTipRole)
            return checks_->reasons(row);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::darkRed);
        return {};
    }
    if (column == ReachColumn) {
        if (!isHidden(index.row()))
            return {};
        switch (role) {
            case Qt::DisplayRole:
                return hiddenText();
            case Qt::ToolTipRole:
                return hiddenTip(index.row());
            case Qt::FontRole: {
                QFont italic;
                italic.setItalic(true);
                return italic;
            }
            case Qt::ForegroundRole:
                return QColor(Qt::darkRed);
        }
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return text(entry, column, false);
        case Qt::EditRole:
            return text(entry, column, true);
        case Qt::ToolTipRole:
            if (!entry.area)
                return QStringLiteral("This line cannot be read as an area; it is kept as it stands.");
            // Not tied to a column, unlike the italics and red below, which mark the ALT cell
            // alone.
            if (missingAlt(entry))
                return QStringLiteral(
                    "This area has no ALT text: screen readers will announce only its address.");
            return text(entry, column, false);
        case Qt::FontRole:
            if (!entry.area || (missingAlt(entry) && column == AltColumn)) {
                QFont italic;
                italic.setItalic(true);
                return italic;
            }
            return {};
        case Qt::ForegroundRole:
            if (!entry.area)
                return QColor(Qt::darkGray);
            if (missingAlt(entry) && column == AltColumn)
                return QColor(Qt::darkRed);
            return {};
    }
    return {};
}

QVariant AreaListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // What the checks found for the page as a whole is said once, in the column's heading.
    if (orientation == Qt::Horizontal && section == ChecksColumn && checks_ &&
        !checks_->pageFindings().isEmpty()) {
        if (role == Qt::DisplayRole) {
            // A line of its own for each, below the heading, so the column stays narrow.
            QString heading = QStringLiteral("Checks");
            for (AreaChecks::PageKind kind : checks_->pageFindings())
                heading += QStringLiteral("\nPage: ") + AreaChecks::pageText(kind);
            return heading;
        }
        if (role == Qt::ToolTipRole)
            return checks_->pageReasons();
    }
    // The base class numbers vertical headers from 1, which matches the row numbers in hiddenTip.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case ShapeColumn:
            return QStringLiteral("Shape");
        case CoordsColumn:
            return QStringLiteral("Coordinates");
        case UrlColumn:
            return QStringLiteral("URL");
        case AltColumn:
            return QStringLiteral("ALT");
        case ReachColumn:
            return QStringLiteral("Reach");
        case ChecksColumn:
            return QStringLiteral("Checks");
    }
    return {};
}

Qt::ItemFlags AreaListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= entries_.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // An unreadable line has no fields to change, so none of its cells can be edited.
    if (entries_[index.row()].area &&
        (index.column() == CoordsColumn || index.column() == UrlColumn || index.column() == AltColumn))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Asking flags here holds direct callers to the same rule as the view; an invalid index has no
// flags and is refused. True means the edit was passed on, and no dataChanged is emitted, as
// entries_ has not changed here.
bool AreaListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    emit editRequested(index.row(), index.column(), value.toString());
    return true;
}
