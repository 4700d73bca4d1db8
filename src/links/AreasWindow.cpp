#include "links/AreasWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "areas/AreaListModel.h"

AreasWindow::AreasWindow(AreaListModel& model, const QList<QAction*>& historyActions,
                         const QList<QAction*>& areaActions, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(model) {
    setWindowTitle(QStringLiteral("Areas"));
    setAccessibleName(QStringLiteral("Areas"));
    resize(700, 240);

    Table = new QTableView(this);
    Table->setAccessibleName(QStringLiteral("Areas of the page"));
    Table->setModel(&model_);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    Table->setTabKeyNavigation(false);
    // Rows are numbered from 1, as the checks name them ("Same as area 2").
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Table->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    // Column widths follow the rows in view: measuring a thousand rows of a large page
    // on every change of one would slow each edit.
    Table->horizontalHeader()->setResizeContentsPrecision(0);
    Table->viewport()->installEventFilter(this);

    DeleteButton = new QPushButton(QStringLiteral("Delete"), this);
    DeleteButton->setAccessibleName(QStringLiteral("Delete"));
    DeleteButton->setToolTip(QStringLiteral("Remove the selected area from the page (Del)"));
    TestLinkButton = new QPushButton(QStringLiteral("Test Link"), this);
    TestLinkButton->setAccessibleName(QStringLiteral("Test Link"));
    TestLinkButton->setToolTip(QStringLiteral("Open the selected area's URL in the mini browser"));

    StatusLine = new QLabel(this);
    StatusLine->setAccessibleName(QStringLiteral("Status"));
    StatusLine->setWordWrap(true);
    StatusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLine, 1);
    buttons->addWidget(DeleteButton);
    buttons->addWidget(TestLinkButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table);
    layout->addLayout(buttons);

    connect(DeleteButton, &QPushButton::clicked, this, [this] { emit deleteRequested(currentRow()); });
    connect(TestLinkButton, &QPushButton::clicked, this, [this] { emit testLinkRequested(currentRow()); });
    auto* del = new QShortcut(QKeySequence::Delete, Table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] { emit deleteRequested(currentRow()); });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    for (QAction* a : historyActions)
        addAction(a);
    Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction* a : areaActions) {
        Table->addAction(a);
        addAction(a);
    }

    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AreasWindow::currentChanged);
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, &AreasWindow::rememberCurrent);
    connect(&model_, &QAbstractItemModel::modelReset, this, &AreasWindow::restoreCurrent);
    connect(&model_, &QAbstractItemModel::modelReset, this, &AreasWindow::fitColumns);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &AreasWindow::fitColumns);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &AreasWindow::fitColumns);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        // The table lays out its rows later; until then its scroll position may lie
        // beyond the rows that are left, no row would be in view, and the columns
        // would be fitted to every row of the list.
        Table->doItemsLayout();
        fitColumns();
    });
    currentChanged();
}

namespace {

const QString sizeKey = QStringLiteral("AreasWindow/size");

}  // namespace

void AreasWindow::rememberSizeIn(QSettings* settings) {
    sizeSettings_ = settings;
    if (!settings)
        return;
    // A missing value reads as an invalid size, and the window then keeps the size it has.
    const QSize size = settings->value(sizeKey).toSize();
    if (size.isValid())
        resize(size.expandedTo(minimumSizeHint()));
}

void AreasWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Sizes set before the window is shown are not stored, so the constructor's default cannot
    // overwrite a remembered one.
    if (sizeSettings_ && isVisible())
        sizeSettings_->setValue(sizeKey, event->size());
}

bool AreasWindow::eventFilter(QObject* watched, QEvent* event) {
    // A vertical scroll bar that comes or goes changes this width without the window being
    // resized.
    if (watched == Table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void AreasWindow::fitColumns() {
    QHeaderView* header = Table->horizontalHeader();
    const auto wanted = [&](int column) {
        return std::max(static_cast<QAbstractItemView*>(Table)->sizeHintForColumn(column),
                        header->sectionSizeHint(column));
    };
    const int available = Table->viewport()->width();
    const int shape = wanted(AreaListModel::ShapeColumn);
    const int reach = wanted(AreaListModel::ReachColumn);
    // What the checks found; the reasons in full are the cell's tooltip.
    const int checks = std::min(wanted(AreaListModel::ChecksColumn), available / 4);
    // A traced outline's many points would crowd out the rest; its cell shows the
    // whole list as its tooltip.
    const int coords = std::min(wanted(AreaListModel::CoordsColumn), available * 2 / 5);
    const int url = wanted(AreaListModel::UrlColumn);
    const int alt = wanted(AreaListModel::AltColumn);
    // The URL and the ALT text share what is left: each gets what its content asks
    // while both fit, and the room to spare is shared; when they do not, the one
    // that asks for less than half gets it, and the other the rest. Neither goes
    // below its heading.
    const int rest = std::max(0, available - shape - reach - checks - coords);
    int urlWidth = rest / 2;
    if (url + alt <= rest)
        urlWidth = url + (rest - url - alt) / 2;
    else if (alt <= rest / 2)
        urlWidth = rest - alt;
    else if (url <= rest / 2)
        urlWidth = url;
    urlWidth = std::max(header->sectionSizeHint(AreaListModel::UrlColumn), urlWidth);
    const int altWidth = std::max(header->sectionSizeHint(AreaListModel::AltColumn), rest - urlWidth);
    header->resizeSection(AreaListModel::ShapeColumn, shape);
    header->resizeSection(AreaListModel::CoordsColumn, coords);
    header->resizeSection(AreaListModel::UrlColumn, urlWidth);
    header->resizeSection(AreaListModel::AltColumn, altWidth);
    header->resizeSection(AreaListModel::ReachColumn, reach);
    header->resizeSection(AreaListModel::ChecksColumn, checks);
}

int AreasWindow::currentRow() const {
    const QModelIndex current = Table->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void AreasWindow::selectRow(int row) {
    if (row < 0 || row >= Table->model()->rowCount()) {
        Table->selectionModel()->clear();
        currentChanged();
        return;
    }
    const QModelIndex index = Table->model()->index(row, AreaListModel::UrlColumn);
    Table->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Table->scrollTo(index);
}

void AreasWindow::currentChanged() {
    const int row = currentRow();
    const QList<AreaEntry>& entries = model_.entries();
    // A row may hold a line whose area could not be read; both buttons are then disabled.
    const bool readable = row >= 0 && row < entries.size() && entries[row].area.has_value();
    DeleteButton->setEnabled(readable);
    TestLinkButton->setEnabled(readable);
    // Wiped on a model reset too, so a message about a change must be set after the model has been
    // reset.
    StatusLine->clear();
    if (isVisible())
        emit rowSelected(row);
}

void AreasWindow::rememberCurrent() {
    rememberedRow_ = currentRow();
    const QList<AreaEntry>& entries = model_.entries();
    rememberedLine_ =
        rememberedRow_ >= 0 && rememberedRow_ < entries.size() ? entries[rememberedRow_].line : QByteArray();
}

// After rows came or went, the same line stays selected; when it is gone, the row
// that took its place.
void AreasWindow::restoreCurrent() {
    const QList<AreaEntry>& entries = model_.entries();
    int row = -1;
    if (rememberedRow_ >= 0) {
        // The first of several equal lines is taken.
        for (int i = 0; i < entries.size() && row < 0; ++i)
            if (entries[i].line == rememberedLine_)
                row = i;
        // If row 2 of three was removed, min(2, 1) selects the new last row; an empty list gives
        // -1, which clears the selection.
        if (row < 0)
            row = std::min<int>(rememberedRow_, int(entries.size()) - 1);
    }
    selectRow(row);
}

void AreasWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Row changes made while the window was hidden were not announced, so the current row, or -1,
    // is sent now.
    emit rowSelected(currentRow());
}

void AreasWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closing the window, by Escape for instance, hides it and so comes through here as well.
    emit hidden();
}
