#include "project/Project.h"

#include <utility>

#include <QUndoStack>

#include "project/ProjectFile.h"
#include "project/WorkStep.h"

namespace {

// Kept as a plain 24-bit bitmap, whatever the picture came from.
QImage plainBitmap(const QImage& picture) {
    if (picture.isNull() || picture.format() == QImage::Format_RGB888)
        return picture;
    return picture.convertToFormat(QImage::Format_RGB888);
}

// Each text of the page information is one line: a line break typed or pasted into
// a box becomes a space.
PageInfoTexts oneLineTexts(PageInfoTexts texts) {
    for (QString* text : {&texts.author, &texts.classification, &texts.description, &texts.keywords,
                          &texts.title, &texts.copyright, &texts.email})
        *text = ProjectFile::oneLine(*text);
    return texts;
}

// Steps of typing into the page-information boxes merge per box.
constexpr int kPageInfoMergeBase = 1000;

}  // namespace

Project::Project(QObject* parent) : QObject(parent), history_(new QUndoStack(this)) {
    Memo1.setChangeListener([this](const PageChange& change) { emit documentChanged(change); });
    connect(history_, &QUndoStack::indexChanged, this, &Project::changed);
}

Project::~Project() {
    // The steps refer to the document; they go first, without telling anyone.
    history_->blockSignals(true);
    history_->clear();
    Memo1.setChangeListener({});
}

WorkState Project::state() const {
    return {Memo1.lines(), picture_, pictureName_, pageInfo_};
}

void Project::apply(const WorkState& state) {
    const bool picture = state.picture.cacheKey() != picture_.cacheKey();
    const bool name = state.pictureName != pictureName_;
    const bool info = !(state.pageInfo == pageInfo_);
    picture_ = state.picture;
    pictureName_ = state.pictureName;
    pageInfo_ = state.pageInfo;
    if (picture)
        emit pictureChanged();
    if (state.lines != Memo1.lines())
        Memo1.setLines(state.lines);
    if (name)
        emit pictureNameChanged(pictureName_);
    if (info)
        emit pageInfoChanged();
}

void Project::edit(const QString& text, const std::function<void()>& change) {
    if (editDepth_ > 0) {
        change();
        return;
    }
    const WorkState before = state();
    ++editDepth_;
    try {
        // What the step changes of the page reaches the page's views as one change.
        PageDocument::Batch batch(Memo1);
        change();
    } catch (...) {
        --editDepth_;
        pushStep(text, before, -1);
        runWaiting();
        throw;
    }
    --editDepth_;
    pushStep(text, before, -1);
    runWaiting();
}

void Project::whenIdle(std::function<void()> work) {
    if (editDepth_ == 0) {
        work();
        return;
    }
    waiting_.append(std::move(work));
}

void Project::runWaiting() {
    // From the event loop, once the step that was under way is in the history.
    for (std::function<void()>& work : std::exchange(waiting_, {}))
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void Project::pushStep(const QString& text, const WorkState& before, int mergeId) {
    const WorkState after = state();
    if (after.lines == before.lines && after.picture.cacheKey() == before.picture.cacheKey() &&
        after.pictureName == before.pictureName && after.pageInfo == before.pageInfo)
        return;
    auto* step = new WorkStep(*this, before, after, text, mergeId);
    const bool keepsPicture = step->pictureBytes() > 0;
    history_->push(step);
    if (keepsPicture)
        boundPictures();
}

void Project::push(QUndoCommand* step) {
    history_->push(step);
}

void Project::setPicture(const QImage& picture, const QString& text) {
    edit(text, [&] {
        picture_ = plainBitmap(picture);
        emit pictureChanged();
    });
}

void Project::setPageInfo(const PageInfoTexts& given, const QString& text) {
    const PageInfoTexts texts = oneLineTexts(given);
    if (texts == pageInfo_) {
        // The boxes show the texts as they are kept.
        if (!(given == texts))
            emit pageInfoChanged();
        return;
    }
    edit(text, [&] {
        pageInfo_ = texts;
        emit pageInfoChanged();
    });
}

void Project::setPageInfoText(int field, const PageInfoTexts& given) {
    const PageInfoTexts texts = oneLineTexts(given);
    if (texts == pageInfo_) {
        if (!(given == texts))
            emit pageInfoChanged();
        return;
    }
    if (editDepth_ > 0) {
        setPageInfo(texts);
        return;
    }
    const WorkState before = state();
    pageInfo_ = texts;
    emit pageInfoChanged();
    pushStep(QStringLiteral("Edit Page Information"), before, kPageInfoMergeBase + field);
}

void Project::setPictureName(const QString& name) {
    if (name == pictureName_)
        return;
    pictureName_ = name;
    emit pictureNameChanged(name);
}

void Project::startOver(const std::function<void()>& load, bool saved) {
    ++editDepth_;
    try {
        PageDocument::Batch batch(Memo1);
        load();
    } catch (...) {
        --editDepth_;
        history_->clear();
        neverSaved_ = true;
        throw;
    }
    --editDepth_;
    history_->clear();
    neverSaved_ = !saved;
    if (saved)
        history_->setClean();
    runWaiting();
}

void Project::setStartPicture(const QImage& picture) {
    picture_ = plainBitmap(picture);
    startPicture_ = picture_;
    startPictureKey_ = picture_.cacheKey();
    emit pictureChanged();
}

void Project::showStartPicture() {
    if (picture_.cacheKey() == startPictureKey_ && !picture_.isNull())
        return;
    picture_ = startPicture_;
    emit pictureChanged();
}

void Project::setStartPageInfo(const PageInfoTexts& texts) {
    pageInfo_ = oneLineTexts(texts);
    startPageInfo_ = pageInfo_;
    emit pageInfoChanged();
}

bool Project::isEmpty() const {
    if (hasUserPicture())
        return false;
    if (!(pageInfo_ == startPageInfo_))
        return false;
    for (const QByteArray& line : Memo1.lines())
        if (line.contains("<AREA") || line.toUpper().contains("<AREA"))
            return false;
    return true;
}

bool Project::hasUnsavedWork() const {
    return !history_->isClean() || (neverSaved_ && !isEmpty());
}

void Project::markSaved() {
    neverSaved_ = false;
    history_->setClean();
}

void Project::notePictureOnDisk(const QString& path) {
    pictureOnDiskKey_ = picture_.cacheKey();
    pictureOnDiskPath_ = path;
}

qint64 Project::pictureHistoryBytes() const {
    qint64 total = 0;
    for (int i = 0; i < history_->count(); ++i)
        if (const auto* step = dynamic_cast<const WorkStep*>(history_->command(i)))
            total += step->pictureBytes();
    return total;
}

// The oldest picture step goes first, and every step before it with it: a history
// that could undo past a step it no longer has would give pages that never were.
// The steps stay in the history, doing nothing; the newest step is always kept.
void Project::boundPictures() {
    qint64 total = pictureHistoryBytes();
    int dropped = 0;
    const int newest = history_->count() - 1;
    for (int i = 0; i < newest && total > pictureLimit_; ++i) {
        // The stack owns its steps and hands them out read-only; dropping one only
        // releases its pictures and makes it do nothing.
        auto* command = const_cast<QUndoCommand*>(history_->command(i));
        if (command->isObsolete())
            continue;
        if (auto* step = dynamic_cast<WorkStep*>(command)) {
            total -= step->pictureBytes();
            step->drop();
        } else {
            command->setObsolete(true);
        }
        dropped = i + 1;
    }
    if (dropped == 0)
        return;
    // The saved state may have been among the dropped steps: it can no longer be
    // reached exactly, so the work counts as unsaved until the next save.
    if (history_->cleanIndex() >= 0 && history_->cleanIndex() <= dropped)
        history_->resetClean();
    emit historyDropped(dropped);
}
