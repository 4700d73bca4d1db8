#include "links/AreasWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "links/AreaListModel.h"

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
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setColumnWidth(AreaListModel::ShapeColumn, 80);
    Table->setColumnWidth(AreaListModel::CoordsColumn, 120);
    Table->setColumnWidth(AreaListModel::UrlColumn, 200);
    Table->setColumnWidth(AreaListModel::ReachColumn, 150);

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
    currentChanged();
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
    Table->selectionModel()->setCurrentIndex(Table->model()->index(row, AreaListModel::UrlColumn),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void AreasWindow::currentChanged() {
    const int row = currentRow();
    const QList<AreaEntry>& entries = model_.entries();
    const bool readable = row >= 0 && row < entries.size() && entries[row].area.has_value();
    DeleteButton->setEnabled(readable);
    TestLinkButton->setEnabled(readable);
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
        for (int i = 0; i < entries.size() && row < 0; ++i)
            if (entries[i].line == rememberedLine_)
                row = i;
        if (row < 0)
            row = std::min<int>(rememberedRow_, int(entries.size()) - 1);
    }
    selectRow(row);
}

void AreasWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit rowSelected(currentRow());
}

void AreasWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit hidden();
}
