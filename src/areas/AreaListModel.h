#pragma once

#include <functional>
#include <optional>

#include <QAbstractTableModel>
#include <QList>

#include "areas/AreaChecks.h"
#include "areas/AreaParser.h"

// The areas of the page as a table: shape, coordinates, URL, ALT text, whether a
// click can reach the area, and what the checks before publishing found (AreaChecks). The coordinates, the
// URL and the ALT text of a readable area can be edited; an edit is not applied here but asked for, and the
// table follows once the page has changed.
class AreaListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ShapeColumn, CoordsColumn, UrlColumn, AltColumn, ReachColumn, ChecksColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Shown in the ALT column of an area without ALT text.
    static QString noAltText() { return QStringLiteral("No ALT text"); }
    // Shown in the Reach column of an area no click reaches.
    static QString hiddenText() { return QStringLiteral("Hidden by areas in front"); }

    // Rows that came or went: from row on, removed rows went and inserted rows took
    // their place; the rows before and after are the areas they were.
    struct RowChange {
        int row = 0;
        int removed = 0;
        int inserted = 0;
    };
    // The rows, and which of them no click reaches. Told which rows came or went, the
    // view hears of those rows alone and keeps its place and selection on the others;
    // otherwise the rows are compared as a whole.
    void setEntries(const QList<AreaEntry>& entries, const QList<int>& hiddenRows = {},
                    const std::optional<RowChange>& rows = std::nullopt);
    bool isHidden(int row) const { return row >= 0 && row < hidden_.size() && hidden_[row]; }
    // Asked, for a hidden row's tooltip, which rows cover it.
    void setRowsInFront(std::function<QList<int>(int row)> rowsInFront) {
        rowsInFront_ = std::move(rowsInFront);
    }
    const QList<AreaEntry>& entries() const { return entries_; }
    // The checks' findings for the rows, as the last setEntries gave them; the rows
    // are told of the change.
    void setChecks(const AreaChecks& checks);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void editRequested(int row, int column, const QString& text);

private:
    void spliceEntries(const QList<AreaEntry>& entries, QList<bool> hidden, const RowChange& rows);
    QString text(const AreaEntry& entry, int column, bool forEditing) const;

    QString hiddenTip(int row) const;

    QList<AreaEntry> entries_;
    QList<bool> hidden_;
    std::optional<AreaChecks> checks_;
    std::function<QList<int>(int row)> rowsInFront_;
};
