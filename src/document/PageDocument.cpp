/*
 * Holds the page as a list of lines, edits and searches it, and moves it to and from bytes and
 * files. linesContaining leaves behind a sorted list of matching indices, which put, insert,
 * remove and append adjust instead of searching again. Replacing the whole document drops that
 * list until the next such search. Edits change the lines first, then the index, and tell the
 * listener last, so it finds both up to date.
 */
#include "document/PageDocument.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>

#include "base/AppError.h"

void PageDocument::put(qsizetype i, const QByteArray& text) {
    lines_[i] = text;
    updateIndexForPut(i, text);
    changed(false);
}

void PageDocument::updateIndexForPut(qsizetype i, const QByteArray& text) {
    if (!indexed_)
        return;
    const auto at = std::lower_bound(indexedLines_.begin(), indexedLines_.end(), i);
    // lower_bound gives the first entry not below i, which is also where i belongs. With entries
    // {2, 5, 9}, i = 5 is found; i = 6 lands on 9, and inserting there gives {2, 5, 6, 9}.
    const bool was = at != indexedLines_.end() && *at == i;
    const bool is = text.contains(indexedText_);
    if (was && !is)
        indexedLines_.erase(at);
    else if (!was && is)
        indexedLines_.insert(at, i);
}

void PageDocument::insert(qsizetype i, const QByteArray& text) {
    lines_.insert(i, text);
    if (indexed_) {
        auto at = std::lower_bound(indexedLines_.begin(), indexedLines_.end(), i);
        // Lines from i on have moved down by one, so their entries rise before i itself is added;
        // added first, it would rise too. A matching line inserted at 2 turns {2, 5} into {3, 6},
        // then {2, 3, 6}.
        for (auto it = at; it != indexedLines_.end(); ++it)
            ++*it;
        if (text.contains(indexedText_))
            indexedLines_.insert(at, i);
    }
    changed(false);
}

void PageDocument::remove(qsizetype i) {
    lines_.removeAt(i);
    if (indexed_) {
        auto at = std::lower_bound(indexedLines_.begin(), indexedLines_.end(), i);
        if (at != indexedLines_.end() && *at == i)
            at = indexedLines_.erase(at);
        for (auto it = at; it != indexedLines_.end(); ++it)
            --*it;
    }
    changed(false);
}

void PageDocument::append(const QByteArray& text) {
    lines_.append(text);
    if (indexed_ && text.contains(indexedText_))
        indexedLines_.append(lines_.size() - 1);
    changed(false);
}

void PageDocument::clear() {
    lines_.clear();
    indexed_ = false;
    changed(true);
}

void PageDocument::setLines(const QList<QByteArray>& lines) {
    lines_ = lines;
    indexed_ = false;
    changed(true);
}

const QList<qsizetype>& PageDocument::linesContaining(const QByteArray& text) const {
    // One text is remembered at a time. Asking for another refills the same list, so a reference
    // returned earlier then shows the new matches.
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
    if (start < n)
        result.append(bytes.mid(start));
    return result;
}

void PageDocument::saveToFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreateFile(path);
    const QByteArray bytes = toBytes();
    // commit() puts the finished temporary file in the target's place; a failure before that
    // leaves the old file as it was.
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
    if (file.error() != QFileDevice::NoError || bytes.size() > maxFileBytes)
        throw AppError::cannotOpenFile(path);
    // Assigned only after the checks above, so a failed load leaves lines and index untouched.
    lines_ = splitLines(bytes);
    indexed_ = false;
    changed(true);
}
