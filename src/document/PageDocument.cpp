/*
 * Holds a page as a list of lines and reports each edit to a listener as a position with the
 * numbers of lines removed and inserted there. The edits also keep up a cached search result, the
 * ascending numbers of the lines that contain one text, so that linesContaining need not scan the
 * page again after small changes; replacing or clearing all lines drops it. While a Batch is open,
 * changes are merged and reported as one when the outermost Batch ends. In each edit the lines and
 * the index are brought up to date before changed is called, so a listener sees the finished
 * state.
 */
#include "document/PageDocument.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>

#include "base/AppError.h"

void PageDocument::put(qsizetype i, const QByteArray& text) {
    lines_[i] = text;
    updateIndexForPut(i, text);
    changed({i, 1, 1}, lines_.size());
}

// Replacing a line moves no other, so at most one entry comes or goes. lower_bound gives both the
// place of an existing entry and the place where a new one keeps the order.
void PageDocument::updateIndexForPut(qsizetype i, const QByteArray& text) {
    if (!indexed_)
        return;
    const auto at = std::lower_bound(indexedLines_.begin(), indexedLines_.end(), i);
    const bool was = at != indexedLines_.end() && *at == i;
    const bool is = text.contains(indexedText_);
    if (was && !is)
        indexedLines_.erase(at);
    else if (!was && is)
        indexedLines_.insert(at, i);
}

// Moves the entries for line i and later by delta. With a negative delta the entries of the
// removed lines must be gone already, or they would slide below i and break the ascending order
// that the binary searches rely on.
void PageDocument::shiftIndex(qsizetype i, qsizetype delta) {
    for (auto it = std::lower_bound(indexedLines_.begin(), indexedLines_.end(), i); it != indexedLines_.end();
         ++it)
        *it += delta;
}

void PageDocument::insert(qsizetype i, const QByteArray& text) {
    insertLines(i, {text});
}

void PageDocument::remove(qsizetype i) {
    removeLines(i, 1);
}

void PageDocument::insertLines(qsizetype i, const QList<QByteArray>& lines) {
    if (lines.isEmpty())
        return;
    // Taken before the edit, because changed works out from it how many lines lie behind the edit.
    const qsizetype before = lines_.size();
    const qsizetype n = lines.size();
    if (n == 1) {
        lines_.insert(i, lines.first());
    } else {
        // Opens the whole gap at once, so the lines behind it move one time rather than once per
        // new line.
        lines_.insert(i, n, QByteArray());
        std::copy(lines.begin(), lines.end(), lines_.begin() + i);
    }
    if (indexed_) {
        // Shifted before the new entries go in, or those would be moved too. With entries 2 and 5,
        // inserting two lines at 3 of which the first matches gives 2, 7 and then 2, 3, 7.
        shiftIndex(i, n);
        QList<qsizetype> found;
        for (qsizetype k = 0; k < n; ++k)
            if (lines[k].contains(indexedText_))
                found.append(i + k);
        if (!found.isEmpty()) {
            const qsizetype at =
                std::lower_bound(indexedLines_.begin(), indexedLines_.end(), i) - indexedLines_.begin();
            indexedLines_.insert(at, found.size(), 0);
            std::copy(found.begin(), found.end(), indexedLines_.begin() + at);
        }
    }
    changed({i, 0, n}, before);
}

void PageDocument::removeLines(qsizetype i, qsizetype count) {
    if (count <= 0)
        return;
    const qsizetype before = lines_.size();
    lines_.remove(i, count);
    if (indexed_) {
        // Entries from i up to, not including, i + count belong to removed lines. With entries 2,
        // 4 and 7, removing two lines at 4 drops the 4 and turns the 7 into 5.
        const auto first = std::lower_bound(indexedLines_.begin(), indexedLines_.end(), i);
        const auto last = std::lower_bound(first, indexedLines_.end(), i + count);
        const qsizetype from = first - indexedLines_.begin();
        indexedLines_.remove(from, last - first);
        shiftIndex(i, -count);
    }
    changed({i, count, 0}, before);
}

void PageDocument::append(const QByteArray& text) {
    insertLines(lines_.size(), {text});
}

void PageDocument::clear() {
    const qsizetype before = lines_.size();
    lines_.clear();
    indexed_ = false;
    changed({0, before, 0, true}, before);
}

void PageDocument::setLines(const QList<QByteArray>& lines) {
    const qsizetype before = lines_.size();
    lines_ = lines;
    indexed_ = false;
    changed({0, before, lines_.size(), true}, before);
}

// countBefore is the number of lines just before this one change, not at the start of the batch.
void PageDocument::changed(const PageChange& change, qsizetype countBefore) {
    if (batchDepth_ == 0) {
        if (listener_)
            listener_(change);
        return;
    }
    // The lines before the first change and after the last stay as they were when
    // the batch opened, wherever the changes between them moved them.
    batchChanged_ = true;
    batchReplaced_ = batchReplaced_ || change.replaced;
    batchHead_ = std::min(batchHead_, change.at);
    batchTail_ = std::min(batchTail_, countBefore - change.at - change.removed);
}

PageDocument::Batch::Batch(PageDocument& document) : document_(document) {
    // An inner Batch only raises the depth; the records of the outer one go on collecting.
    if (document_.batchDepth_++ > 0)
        return;
    document_.batchChanged_ = false;
    document_.batchReplaced_ = false;
    document_.batchCount_ = document_.lines_.size();
    // Head and tail start at the full count, the largest value they can have, so the first change
    // sets both through std::min.
    document_.batchHead_ = document_.batchCount_;
    document_.batchTail_ = document_.batchCount_;
}

// Destructors are noexcept by default, and an exception from the listener called in endBatch would
// end the program; this lets it through.
PageDocument::Batch::~Batch() noexcept(false) {
    document_.endBatch();
}

void PageDocument::endBatch() {
    if (--batchDepth_ > 0 || !batchChanged_)
        return;
    batchChanged_ = false;
    const qsizetype count = lines_.size();
    PageChange change;
    if (batchReplaced_) {
        // After a replacement of all lines, head and tail say nothing about lines kept, so the
        // whole page is reported.
        change = {0, batchCount_, count, true};
    } else {
        const qsizetype head = batchHead_;
        // A line both before the first change and after the last is counted once.
        const qsizetype tail = std::min(batchTail_, std::min(batchCount_, count) - head);
        change = {head, batchCount_ - head - tail, count - head - tail, false};
    }
    if (listener_)
        listener_(change);
}

// Only one text is cached at a time: asking for another rebuilds the list. The reference is to the
// cache itself, so its content changes with later edits and with a call for a different text; copy
// it before editing lines while walking it.
const QList<qsizetype>& PageDocument::linesContaining(const QByteArray& text) const {
    if (!indexed_ || indexedText_ != text) {
        indexedText_ = text;
        indexedLines_.clear();
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            if (lines_[i].contains(text))
                indexedLines_.append(i);
        }
        indexed_ = true;
    }
    return indexedLines_;
}

qsizetype PageDocument::indexOfEqual(const QByteArray& text, qsizetype from) const {
    for (qsizetype i = from; i < lines_.size(); ++i) {
        if (lines_[i] == text)
            return i;
    }
    return -1;
}

qsizetype PageDocument::indexOfContaining(const QByteArray& text, qsizetype from) const {
    for (qsizetype i = from; i < lines_.size(); ++i) {
        if (lines_[i].contains(text))
            return i;
    }
    return -1;
}

// The last line gets its line break too. splitLines makes no extra line of a final break, so lines
// that hold no break themselves come back unchanged.
QByteArray PageDocument::toBytes() const {
    qsizetype size = 0;
    for (const QByteArray& l : lines_)
        size += l.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& l : lines_) {
        bytes += l;
        bytes += "\r\n";
    }
    return bytes;
}

// Takes CR LF, a lone CR and a lone LF as one break each: "a\r\nb\n\nc" gives "a", "b", "" and
// "c". Empty input gives no lines.
QList<QByteArray> PageDocument::splitLines(const QByteArray& bytes) {
    QList<QByteArray> result;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            result.append(bytes.mid(start, i - start));
            i += (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Text after the last break is a line of its own.
    if (start < n)
        result.append(bytes.mid(start));
    return result;
}

void PageDocument::saveToFile(const QString& path) const {
    // QSaveFile writes to a temporary file that takes the place of the target only on commit, so a
    // failure before that leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreateFile(path);
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw AppError::cannotCreateFile(path);
}

void PageDocument::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpenFile(path);
    // A file is judged by its size before it is read; anything without a size (a
    // device, a pipe) by what it gives, read to one byte past the bound.
    if (!file.isSequential() && file.size() > maxFileBytes)
        throw AppError::cannotOpenFile(path);
    const qint64 bound = file.isSequential() ? maxFileBytes : file.size();
    const QByteArray bytes = file.read(bound + 1);
    // A read that fails can still return bytes or none at all, so the error state is asked as well
    // as the size.
    if (file.error() != QFileDevice::NoError || bytes.size() > maxFileBytes)
        throw AppError::cannotOpenFile(path);
    QList<QByteArray> lines = splitLines(bytes);
    const qsizetype before = lines_.size();
    // The document is first touched here, so a load that throws leaves its lines and index alone
    // and tells the listener nothing.
    lines_ = std::move(lines);
    indexed_ = false;
    changed({0, before, lines_.size(), true}, before);
}
