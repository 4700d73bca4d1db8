/*
 * Keeps the picture's overlay, the area list and the menu actions in step with the AREA lines of
 * the page, and turns edits into undoable commands on those lines. The lines are the source of
 * everything shown: when the project reports a change, refresh brings entries_ and shapes_ up to
 * date and showAreas hands them on. A row number means the same area in entries_, shapes_ and the
 * model, so these must change together. On pages with many areas the hidden areas are counted by a
 * worker, and the slower checks wait for a timer.
 */
#include "links/AreaEditor.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

#include "app/MainWindow.h"
#include "areas/AreaChecks.h"
#include "areas/AreaClipboard.h"
#include "areas/AreaCommands.h"
#include "areas/AreaListModel.h"
#include "areas/AreaMarkup.h"
#include "areas/HiddenAreas.h"
#include "base/PictureView.h"
#include "links/AreasOverlay.h"
#include "links/AreasWindow.h"
#include "project/Project.h"
#include "project/ProjectCommands.h"
#include "web/MiniBrowserWindow.h"

AreaEditor::AreaEditor(TForm1& form) : QObject(&form), f(form) {
    history_ = &f.Work.history();
    model_ = new AreaListModel(this);
    connect(model_, &AreaListModel::editRequested, this, &AreaEditor::editArea);
    // Asked for by row when the model needs it, so the answer comes from the shapes_ of that
    // moment.
    model_->setRowsInFront([this](int row) { return areasInFront(shapes_, pictureSize(), row); });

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
    // An action's shortcut works only once a widget holds the action; being in the picture's menu
    // alone would tie it to that menu.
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
    // The box drives the action and the action drives setAreasShown, which sets both again;
    // setChecked with an unchanged value emits nothing, so the circle ends there.
    connect(ShowBox, &QCheckBox::toggled, ShowAction, &QAction::setChecked);

    auto action = [this](const QString& text, const QKeySequence& key, void (AreaEditor::*slot)(int)) {
        auto* a = new QAction(text, this);
        if (!key.isEmpty())
            a->setShortcut(key);
        // selected_ is read when the action fires, not when it is made, so one action serves
        // whichever row is selected then.
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(selected_); });
        f.addAction(a);
        return a;
    };
    BringToFrontAction = action(QStringLiteral("Bring to Front"), {}, &AreaEditor::bringToFront);
    SendToBackAction = action(QStringLiteral("Send to Back"), {}, &AreaEditor::sendToBack);
    DuplicateAction =
        action(QStringLiteral("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D), &AreaEditor::duplicate);
    CutAction = action(QStringLiteral("Cut"), QKeySequence::Cut, &AreaEditor::cut);
    CopyAction = action(QStringLiteral("Copy"), QKeySequence::Copy, &AreaEditor::copy);
    PasteAction = new QAction(QStringLiteral("Paste"), this);
    PasteAction->setShortcut(QKeySequence::Paste);
    connect(PasteAction, &QAction::triggered, this, &AreaEditor::paste);
    f.addAction(PasteAction);

    PictureMenu = new QMenu(&f);
    PictureMenu->addAction(ListAction);
    PictureMenu->addAction(ShowAction);
    PictureMenu->addSeparator();
    for (QAction* a :
         {BringToFrontAction, SendToBackAction, DuplicateAction, CutAction, CopyAction, PasteAction})
        PictureMenu->addAction(a);

    checkTimer_ = new QTimer(this);
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(150);
    connect(checkTimer_, &QTimer::timeout, this, &AreaEditor::runChecks);
    Overlay = new AreasOverlay(f.Image1);
    f.Image1->installEventFilter(this);
    connect(&f.Work, &Project::pictureChanged, this, [this] {
        seen_.clear();  // the hidden check starts over on the new picture
        read_.clear();  // DEFAULT areas cover the new picture
        refresh();
    });
    connect(&f.Work, &Project::documentChanged, this, &AreaEditor::documentChanged);
    // The small-screen tick changes the size the checks measure areas at, the page for
    // screen readers and validators what they say of the page.
    connect(&f.Work, &Project::pageInfoChanged, this, [this] {
        if (checksPage() != checkedPage_)
            refresh();
    });
    // Must come last: showAreas, which it ends in, uses the timer and the overlay made above.
    refresh();
}

// For a replaced page the seen lines are dropped, which makes takeChangedLines give up at once, so
// the whole page is read and the hidden check starts from nothing.
void AreaEditor::documentChanged(bool replaced) {
    if (replaced)
        seen_.clear();
    refresh();
}

// Without a picture, or with one that has no pixels, the size is the invalid QSize() rather than 0
// by 0.
QSize AreaEditor::pictureSize() const {
    const QImage& picture = f.Work.picture();
    return picture.isNull() || picture.width() == 0 || picture.height() == 0 ? QSize() : picture.size();
}

// Lines are remembered by their bytes, so an unchanged line is parsed once however often the page
// is read, and equal lines share one entry. Unreadable lines are remembered too, with an empty
// area. The entry of a whole-picture area holds the picture's size, so read_ must be emptied
// whenever the picture changes.
const AreaEditor::ReadLine& AreaEditor::readLine(const QByteArray& line) {
    auto it = read_.find(line);
    if (it == read_.end()) {
        ReadLine r;
        r.area = readAreaLine(line);
        if (r.area && r.area->wholePicture)
            r.area->numbers = {0, 0, pictureSize().width(), pictureSize().height()};
        if (r.area)
            r.shape = AreaGeometry::of(*r.area);
        it = read_.insert(line, r);
    }
    return *it;
}

// The usual change, one area's line rewritten in place, is taken without reading
// the page again: when the page has as many lines as before and every changed line
// (its bytes are no longer the ones seen) was a readable area and still is one, those
// rows alone are read, and the hidden check counts again only where they were and
// are. Anything else reads the page anew.
bool AreaEditor::takeChangedLines() {
    const QList<QByteArray>& lines = f.Memo1.lines();
    // The last test keeps read_ from growing while a shape is dragged, as each step adds a new
    // line to it. A page of 100 lines gives up here beyond 264 remembered lines, and refresh then
    // empties the store by the same limit.
    if (seen_.isEmpty() || lines.size() != seen_.size() || read_.size() > 2 * lines.size() + 64)
        return false;
    QList<qsizetype> changed;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Comparing addresses is enough because seen_ shares the buffers of the lines: while it
        // holds one, that buffer can neither be freed and used again nor be altered in place. A
        // line set to equal bytes in a new buffer merely counts as changed and is read again.
        if (lines[i].constData() == seen_[i].constData() && lines[i].size() == seen_[i].size())
            continue;
        // Up to eight changed lines are taken one by one; the ninth makes a full reading of the
        // page the simpler way.
        if (changed.size() == 8)
            return false;
        changed << i;
    }
    QList<int> rows;
    for (qsizetype i : changed) {
        // The search needs entries_ in rising order of line. A changed line that is not found
        // there, such as ordinary HTML, may have become an area, so it leads to a full reading.
        const auto at =
            std::lower_bound(entries_.begin(), entries_.end(), i,
                             [](const AreaEntry& e, qsizetype line) { return e.lineIndex < line; });
        if (at == entries_.end() || at->lineIndex != i || !at->area)
            return false;
        const QByteArray& line = lines[i];
        // A marker or a closing MAP tag alters which lines belong to the map, not just one row.
        // Every changed line is tested before the first row is touched, so giving up leaves
        // entries_ and shapes_ as they were.
        if (line.contains(areaMarker) || line == "</MAP>" || !readLine(line).area)
            return false;
        rows << int(at - entries_.begin());
    }
    for (int row : rows) {
        AreaEntry& e = entries_[row];
        e.line = lines[e.lineIndex];
        const ReadLine& r = readLine(e.line);
        e.area = r.area;
        shapes_[row] = r.shape;
        // While a worker counts, the change waits to be applied to its answer.
        if (checkPending_)
            reshapesWaiting_.append({row, r.shape});
        else
            hidden_.reshape(row, r.shape);
    }
    // Taken also for its buffers: the next call compares addresses with these.
    seen_ = lines;
    return true;
}

void AreaEditor::refresh() {
    if (!takeChangedLines()) {
        // Lines no longer in the page are forgotten now and then.
        if (read_.size() > 2 * f.Memo1.count() + 64)
            read_.clear();
        // The reader goes through readLine, so even a full reading parses only the lines not met
        // before, and the loop below finds the shapes already worked out.
        entries_ = findAreaLines(f.Memo1, [this](const QByteArray& line) { return readLine(line).area; });
        shapes_.resize(entries_.size());
        for (qsizetype i = 0; i < entries_.size(); ++i)
            shapes_[i] = readLine(entries_[i].line).shape;
        seen_ = f.Memo1.lines();
        // From this many areas on, the count would hold up the window, so a worker does it; below
        // that the answer is ready before showAreas runs.
        if (shapes_.size() >= backgroundCheckAreas) {
            startHiddenCheck();
        } else {
            // A worker still counting an older page is not waited for.
            checkPending_ = false;
            checkAgain_ = false;
            // With checkPending_ off, hiddenCheckDone drops the answer of a worker that is still
            // running, so it cannot overwrite this count.
            hidden_.reset(shapes_, pictureSize());
        }
    }
    showAreas();
}

void AreaEditor::showAreas() {
    // While a worker counts, hidden_ still describes an older page whose row numbers may not exist
    // in this one, so no row is shown as hidden.
    const QList<int> hiddenRows = checkPending_ ? QList<int>() : hidden_.hidden();
    QList<bool> hidden(entries_.size(), false);
    for (int row : hiddenRows)
        hidden[row] = true;
    model_->setEntries(entries_, hiddenRows);
    // The checks before publishing look at every area and at files on disk: they
    // follow a moment after changes come to rest, so shaping stays smooth.
    checkTimer_->start();
    Overlay->setAreas(shapes_, hidden);
    // The selection is only a row number. It is dropped here when the page has too few rows; a
    // number that still exists is kept, even if another area now stands in that row.
    if (selected_ >= entries_.size())
        setSelection(-1, false);
    updateActions();
}

void AreaEditor::startHiddenCheck() {
    checkPending_ = true;
    if (!checkWatcher_) {
        checkWatcher_ = new QFutureWatcher<HiddenAreaCheck>(this);
        connect(checkWatcher_, &QFutureWatcherBase::finished, this, &AreaEditor::hiddenCheckDone);
    }
    // One worker runs at a time. A request made meanwhile is only noted, and hiddenCheckDone
    // starts again with the shapes of that later moment, so several requests lead to one more run.
    if (checkWatcher_->isRunning()) {
        checkAgain_ = true;
        return;
    }
    checkAgain_ = false;
    // The copy of shapes_ taken below already contains the changes noted so far; only those made
    // after this point have to be applied to the answer.
    reshapesWaiting_.clear();
    // The worker gets copies: nothing it reads changes under it.
    checkWatcher_->setFuture(QtConcurrent::run([shapes = shapes_, picture = pictureSize()] {
        HiddenAreaCheck check;
        check.reset(shapes, picture);
        return check;
    }));
}

void AreaEditor::hiddenCheckDone() {
    if (checkAgain_) {
        startHiddenCheck();
        return;
    }
    if (!checkPending_)
        return;  // a later, smaller page was checked at once
    hidden_ = checkWatcher_->result();
    // The worker counted the shapes as they were at its start, so rows reshaped since are brought
    // up to date in the order they changed.
    for (const auto& [row, shape] : std::exchange(reshapesWaiting_, {}))
        hidden_.reshape(row, shape);
    // Cleared before showAreas, which would otherwise still show no hidden rows.
    checkPending_ = false;
    showAreas();
}

AreaChecks::Page AreaEditor::checksPage() const {
    // Link targets are looked for in the project's folder, where the page is
    // published; before a project is open there is none.
    const PageInfoTexts& info = f.Work.pageInfo();
    AreaChecks::Page page{pictureSize(), info.fitSmallScreens, f.ProjectOpen ? f.ProjectsFolder : QString()};
    page.setAccessiblePage(info.accessible());
    return page;
}

void AreaEditor::runChecks() {
    // openList calls this ahead of the timer; without the stop the same checks would run a second
    // time shortly after.
    checkTimer_->stop();
    // Remembered so that a change of the page's settings leads to a refresh only when it alters
    // something the checks use.
    checkedPage_ = checksPage();
    AreaChecks checks(checkedPage_);
    // While a worker counts, hidden areas are not known yet; the checks run again
    // when its answer arrives.
    checks.run(entries_, shapes_, checkPending_ ? QList<int>() : hidden_.hidden());
    model_->setChecks(checks);
}

void AreaEditor::push(QUndoCommand* command) {
    f.Work.push(command);
}

void AreaEditor::pushLineCommand(AreaLineCommand* command) {
    // The focus is given before the push, because an undo stack runs a command as it takes it.
    // Commands sent through push instead leave the selection to the caller.
    command->setFocus([this](qsizetype line) { selectLine(line); });
    f.Work.push(command);
}

// Commands know lines, the selection knows rows. A line that holds no area leaves the selection as
// it is.
void AreaEditor::selectLine(qsizetype line) {
    const QList<AreaEntry>& entries = model_->entries();
    for (int row = 0; row < entries.size(); ++row)
        if (entries[row].lineIndex == line) {
            select(row);
            return;
        }
}

// The guard of the editing methods: after it, the row can be used as an index and its area is
// present. A row may exist with an area line that could not be read.
bool AreaEditor::readable(int row) const {
    const QList<AreaEntry>& entries = model_->entries();
    return row >= 0 && row < entries.size() && entries[row].area.has_value();
}

// Returns a reference, so rows out of range need an empty shape that outlives the call. A
// reference into shapes_ is good only until the next refresh.
const std::optional<AreaGeometry>& AreaEditor::shapeOf(int row) const {
    static const std::optional<AreaGeometry> none;
    return row >= 0 && row < shapes_.size() ? shapes_[row] : none;
}

int AreaEditor::areaAt(QPoint pixel) const {
    return firstAreaAt(shapes_, pixel);
}

bool AreaEditor::selectToolActive() const {
    return selectToolActive_ && selectToolActive_();
}

void AreaEditor::setSelectTool(AreaShaper* shaper, std::function<bool()> active) {
    Shaper = shaper;
    selectToolActive_ = std::move(active);
}

void AreaEditor::select(int row) {
    setSelection(row, true);
}

// moveList is false when the list itself reports the row, so the list is not told what it just
// said. selected_ is stored before the list is moved: if the list answers with rowSelected,
// highlight finds the same row and selectionChanged is not emitted twice.
void AreaEditor::setSelection(int row, bool moveList) {
    const int next = row >= 0 && row < model_->rowCount() ? row : -1;
    const bool changed = next != selected_;
    selected_ = next;
    Overlay->setSelected(next);
    if (moveList && window_ && window_->currentRow() != next)
        window_->selectRow(next);
    updateActions();
    if (changed)
        emit selectionChanged(next);
}

void AreaEditor::updateActions() {
    const bool area = readable(selected_);
    // Paste is not among them, as it needs no selected area.
    for (QAction* a : {BringToFrontAction, SendToBackAction, DuplicateAction, CutAction, CopyAction})
        if (a)
            a->setEnabled(area);
}

void AreaEditor::reshape(int row, const AreaGeometry& shape, const QString& text) {
    if (!readable(row))
        return;
    const AreaEntry entry = model_->entries()[row];
    const QByteArray line = areaLine(shape.fields(*entry.area));
    // A shape dragged back to where it began writes the same line and must not leave an empty step
    // in the history.
    if (line == entry.line)
        return;
    pushLineCommand(new ReplaceAreaCommand(f.Memo1, entry.lineIndex, entry.line, line, text,
                                           [this] { f.Projects->pageEdited(); }));
}

void AreaEditor::bringToFront(int row) {
    if (!readable(row))
        return;
    const AreaEntry entry = model_->entries()[row];
    const qsizetype to = entry.markerLine + 1;
    if (to == entry.lineIndex)
        return;
    pushLineCommand(new MoveAreaLineCommand(f.Memo1, entry.lineIndex, to, entry.line,
                                            QStringLiteral("Bring to Front"),
                                            [this] { f.Projects->pageEdited(); }));
}

void AreaEditor::sendToBack(int row) {
    if (!readable(row))
        return;
    const QList<AreaEntry>& entries = model_->entries();
    const AreaEntry entry = entries[row];
    qsizetype last = entry.lineIndex;
    for (const AreaEntry& e : entries)
        if (e.markerLine == entry.markerLine)
            last = std::max(last, e.lineIndex);
    if (last == entry.lineIndex)
        return;
    pushLineCommand(new MoveAreaLineCommand(f.Memo1, entry.lineIndex, last, entry.line,
                                            QStringLiteral("Send to Back"),
                                            [this] { f.Projects->pageEdited(); }));
}

void AreaEditor::duplicate(int row) {
    if (!readable(row))
        return;
    const AreaEntry entry = model_->entries()[row];
    QByteArray line = entry.line;
    // The copy is shifted by 10 pixels each way so that it does not cover its original exactly. An
    // area without a shape is copied as it stands.
    if (const std::optional<AreaGeometry>& shape = shapes_[row])
        line = areaLine(shape->moved(10, 10, pictureSize()).fields(*entry.area));
    // Inserted at the original's own line, the copy comes before it and so lies in front.
    pushLineCommand(new InsertAreaLinesCommand(f.Memo1, entry.lineIndex, {line},
                                               QStringLiteral("Duplicate Area"),
                                               [this] { f.Projects->pageEdited(); }));
}

void AreaEditor::copy(int row) {
    if (!readable(row))
        return;
    QGuiApplication::clipboard()->setText(areaClipboardText({model_->entries()[row].line}));
}

void AreaEditor::cut(int row) {
    if (!readable(row))
        return;
    // Copying comes first, while the row still names the line that is about to go.
    copy(row);
    const AreaEntry entry = model_->entries()[row];
    pushLineCommand(new DeleteAreaCommand(
        f.Memo1, entry.lineIndex, entry.line, [this] { f.Projects->pageEdited(); },
        QStringLiteral("Cut Area")));
}

void AreaEditor::paste() {
    const QList<QByteArray> lines = areaLinesFromClipboard(QGuiApplication::clipboard()->text());
    if (lines.isEmpty()) {
        emit refused(QStringLiteral("The clipboard holds no AREA lines to paste."));
        return;
    }
    const qsizetype marker = f.Memo1.indexOfContaining(areaMarker);
    if (marker < 0)
        return;
    // Pasted lines go right below the first marker, in front of the areas already there, and all
    // of them form one undo step.
    pushLineCommand(new InsertAreaLinesCommand(
        f.Memo1, marker + 1, lines,
        lines.size() == 1 ? QStringLiteral("Paste Area") : QStringLiteral("Paste Areas"),
        [this] { f.Projects->pageEdited(); }));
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
    if (column == AreaListModel::CoordsColumn) {
        // Closing the cell without a change must not rewrite the line, even where the writer would
        // put the same numbers differently.
        if (text == model_->data(model_->index(row, column), Qt::EditRole).toString())
            return;
        QString error;
        // The kind of shape stays that of the line; only its numbers can be edited. Text that does
        // not fit is refused with the parser's reason and the line is kept.
        const std::optional<AreaGeometry> shape = parseCoordinates(entry.area->shape, text.trimmed(), &error);
        if (!shape) {
            emit refused(error);
            return;
        }
        reshape(row, *shape, QStringLiteral("Edit Area Coordinates"));
        return;
    }
    const bool url = column == AreaListModel::UrlColumn;
    if (!url && column != AreaListModel::AltColumn)
        return;
    // The cell's text is plain while the line holds HTML, so the line's value is decoded first:
    // a&amp;b in the line equals a&b in the cell and is no change.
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
    // The line holds the address as HTML text, so an &amp; in it has to become & before the
    // browser gets it.
    const QString url = decodeHtmlText(entries[row].area->url);
    f.Form6->show();
    f.Form6->setWindowState(Qt::WindowNoState);
    f.Form6->raise();
    f.Form6->gotourl(url);
}

void AreaEditor::highlight(int row) {
    setSelection(row, false);
}

void AreaEditor::openList() {
    // Checks still waiting for the timer are run now, so the list does not open with the findings
    // of an earlier page.
    if (checkTimer_->isActive())
        runChecks();
    // The window is made once and kept, so its connections are made once and it stays where the
    // user moved it.
    if (!window_) {
        window_ = new AreasWindow(
            *model_, {UndoAction, RedoAction},
            {BringToFrontAction, SendToBackAction, DuplicateAction, CutAction, CopyAction, PasteAction}, &f);
        connect(this, &AreaEditor::refused, window_->StatusLine, &QLabel::setText);
        connect(window_, &AreasWindow::deleteRequested, this, &AreaEditor::deleteArea);
        connect(window_, &AreasWindow::testLinkRequested, this, &AreaEditor::testLink);
        connect(window_, &AreasWindow::rowSelected, this, &AreaEditor::highlight);
        connect(window_, &AreasWindow::hidden, this, [this] {
            // The select tool keeps its selection on the picture.
            if (!selectToolActive())
                highlight(-1);
        });
        window_->rememberSizeIn(f.sizeSettings());
        // Beside the main window, kept on its screen.
        QPoint place(f.frameGeometry().right() + 8, f.y() + 40);
        if (const QScreen* screen = f.screen()) {
            const QRect free = screen->availableGeometry();
            // On a screen 1920 wide starting at 0, with the main window's right edge at 1800 and a
            // list 400 wide, the wish is 1808 and the limit 1919 - 400 = 1519, so it opens at
            // 1519. The outer max wins for a window wider than the screen, which keeps its left
            // edge visible.
            place.setX(std::max(free.left(), std::min(place.x(), free.right() - window_->width())));
            place.setY(std::max(free.top(), std::min(place.y(), free.bottom() - window_->height())));
        }
        window_->move(place);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    // The picture's selection goes first; the first row is chosen only if the list still has no
    // current row.
    if (selected_ >= 0 && window_->currentRow() != selected_)
        window_->selectRow(selected_);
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
            // Other buttons are passed on, so drawing and selecting on the picture work as usual.
            if (mouse->button() != Qt::RightButton)
                return false;
            if (event->type() == QEvent::MouseButtonPress) {
                // With the select tool the menu acts on the area under the pointer.
                if (selectToolActive()) {
                    const int row = areaAt(f.Image1->toPicture(mouse->position()));
                    // A press beside all areas keeps the selection, so the menu then acts on the
                    // area selected before.
                    if (row >= 0)
                        select(row);
                }
                PictureMenu->popup(mouse->globalPosition().toPoint());
            }
            // Release and double click of the right button are taken as well, otherwise the
            // picture would get the end of a press it never saw.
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
