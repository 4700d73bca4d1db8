#include "links/AreaEditor.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QUndoStack>

#include "app/main1.h"
#include "imaging/PictureView.h"
#include "links/AreaCommands.h"
#include "links/AreaListModel.h"
#include "links/AreasOverlay.h"
#include "links/AreasWindow.h"
#include "project/ProjectCommands.h"
#include "web/Unit6.h"

AreaEditor::AreaEditor(TForm1& form) : QObject(&form), f(form) {
    history_ = new QUndoStack(this);
    model_ = new AreaListModel(this);
    connect(model_, &AreaListModel::editRequested, this, &AreaEditor::editArea);

    UndoAction = history_->createUndoAction(this, QStringLiteral("Undo"));
    UndoAction->setShortcut(QKeySequence::Undo);
    RedoAction = history_->createRedoAction(this, QStringLiteral("Redo"));
    RedoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    ListAction = new QAction(QStringLiteral("Areas…"), this);
    ListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    ListAction->setToolTip(QStringLiteral("List the areas of the page (Ctrl+L)"));
    connect(ListAction, &QAction::triggered, this, &AreaEditor::openList);
    ShowAction = new QAction(QStringLiteral("Show Areas"), this);
    ShowAction->setCheckable(true);
    ShowAction->setChecked(true);
    connect(ShowAction, &QAction::toggled, this, &AreaEditor::setAreasShown);
    for (QAction* a : {UndoAction, RedoAction, ListAction})
        f.addAction(a);

    // The top row has room between the browser button and the link window toggle.
    ListButton = new QToolButton(&f);
    ListButton->setGeometry(208, 0, 64, 20);
    ListButton->setDefaultAction(ListAction);
    ListButton->setAccessibleName(QStringLiteral("Areas"));
    ShowBox = new QCheckBox(QStringLiteral("Show areas"), &f);
    ShowBox->setGeometry(280, 2, 97, 17);
    ShowBox->setChecked(true);
    ShowBox->setAccessibleName(QStringLiteral("Show areas"));
    ShowBox->setToolTip(QStringLiteral("Show the written areas on the picture"));
    connect(ShowBox, &QCheckBox::toggled, ShowAction, &QAction::setChecked);

    PictureMenu = new QMenu(&f);
    PictureMenu->addAction(ListAction);
    PictureMenu->addAction(ShowAction);

    Overlay = new AreasOverlay(f.Image1);
    f.Image1->installEventFilter(this);

    f.Memo1.setChangeListener([this](bool replaced) { documentChanged(replaced); });
    refresh();
}

void AreaEditor::documentChanged(bool replaced) {
    // Steps of the history refer to lines of the page that is gone.
    if (replaced && !keepHistory_)
        history_->clear();
    refresh();
}

void AreaEditor::refresh() {
    const QList<AreaEntry> entries = findAreaLines(f.Memo1);
    model_->setEntries(entries);
    Overlay->setAreas(entries);
}

void AreaEditor::push(QUndoCommand* command) {
    history_->push(command);
}

void AreaEditor::writeArea(const AreaFields& area) {
    if (f.Memo1.indexOfContaining(areaMarker) < 0)
        return;
    push(new WriteAreaCommand(f.Memo1, areaLine(area), [this] { f.Projects->pageEdited(); }));
    if (area.alt.isEmpty())
        f.showHint(noAltHint());
}

void AreaEditor::deleteArea(int row) {
    const QList<AreaEntry>& entries = model_->entries();
    if (row < 0 || row >= entries.size() || !entries[row].area)
        return;
    push(new DeleteAreaCommand(f.Memo1, entries[row].lineIndex, entries[row].line,
                               [this] { f.Projects->pageEdited(); }));
}

void AreaEditor::editArea(int row, int column, const QString& text) {
    const QList<AreaEntry>& entries = model_->entries();
    if (row < 0 || row >= entries.size() || !entries[row].area)
        return;
    const AreaEntry entry = entries[row];
    const bool url = column == AreaListModel::UrlColumn;
    if (!url && column != AreaListModel::AltColumn)
        return;
    if (text == decodeHtmlText(url ? entry.area->url : entry.area->alt))
        return;
    // The new text goes through the writer as the link window's text does; the
    // other text stays as it stands in the line.
    AreaFields fields = areaFieldsOf(*entry.area);
    (url ? fields.url : fields.alt) = text.toLocal8Bit();
    const QByteArray line = areaLine(fields);
    if (line == entry.line)
        return;
    push(new ReplaceAreaCommand(f.Memo1, entry.lineIndex, entry.line, line,
                                url ? QStringLiteral("Edit Area URL") : QStringLiteral("Edit Area ALT Text"),
                                [this] { f.Projects->pageEdited(); }));
}

void AreaEditor::testLink(int row) {
    const QList<AreaEntry>& entries = model_->entries();
    if (row < 0 || row >= entries.size() || !entries[row].area)
        return;
    const QString url = decodeHtmlText(entries[row].area->url);
    f.Form6->show();
    f.Form6->setWindowState(Qt::WindowNoState);
    f.Form6->raise();
    f.Form6->gotourl(url);
}

void AreaEditor::highlight(int row) {
    Overlay->setSelected(row);
}

void AreaEditor::replacePage(const QString& text, const std::function<void()>& replace) {
    auto currentPage = [this] { return ReplacePageCommand::Page{f.Memo1.lines(), f.Image1->picture()}; };
    const ReplacePageCommand::Page before = currentPage();
    auto push = [&] {
        keepHistory_ = false;
        history_->push(new ReplacePageCommand(
            before, currentPage(), [this] { return f.Memo1.lines(); },
            [this](const ReplacePageCommand::Page& page) {
                keepHistory_ = true;
                f.Image1->setPicture(page.picture);
                f.Memo1.setLines(page.lines);
                keepHistory_ = false;
                f.Projects->pageEdited();
            },
            text));
    };
    keepHistory_ = true;
    try {
        replace();
    } catch (...) {
        push();
        throw;
    }
    push();
}

void AreaEditor::openList() {
    if (!window_) {
        window_ = new AreasWindow(*this, &f);
        // Beside the main window, kept on its screen.
        QPoint place(f.frameGeometry().right() + 8, f.y() + 40);
        if (const QScreen* screen = f.screen()) {
            const QRect free = screen->availableGeometry();
            place.setX(std::max(free.left(), std::min(place.x(), free.right() - window_->width())));
            place.setY(std::max(free.top(), std::min(place.y(), free.bottom() - window_->height())));
        }
        window_->move(place);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (window_->currentRow() < 0 && model_->rowCount() > 0)
        window_->selectRow(0);
}

void AreaEditor::setAreasShown(bool shown) {
    Overlay->setVisible(shown);
    ShowAction->setChecked(shown);
    ShowBox->setChecked(shown);
}

// The right button opens the picture's context menu rather than outlining; the
// menu opens on the press, and the context-menu event the window system may add
// for that press is taken too. The keyboard's menu key opens it as well.
bool AreaEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != f.Image1)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton)
                return false;
            if (event->type() == QEvent::MouseButtonPress)
                PictureMenu->popup(mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::ContextMenu: {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            if (menu->reason() != QContextMenuEvent::Mouse)
                PictureMenu->popup(menu->globalPos());
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}
