/*
 * Carries out and reverses edits of a page's AREA lines as steps for Qt's undo stack. A step
 * remembers places and bytes; before reversing a change that added or replaced lines, it uses
 * holds to see that those bytes are still there. If they are not, abandon marks the step obsolete,
 * which makes the stack drop it. After a change changed_ runs, and some steps then report a line
 * through focusOn.
 */
#include "areas/AreaCommands.h"

#include "areas/AreaTag.h"
#include "document/PageDocument.h"

AreaLineCommand::AreaLineCommand(PageDocument& document, Changed changed, const QString& text)
    : QUndoCommand(text), document_(document), changed_(std::move(changed)) {}

// Compares the bytes as well as the place, since lines inserted or removed elsewhere can put
// another line at the same index.
bool AreaLineCommand::holds(qsizetype index, const QByteArray& line) const {
    return index >= 0 && index < document_.count() && document_.line(index) == line;
}

WriteAreaCommand::WriteAreaCommand(PageDocument& document, const QByteArray& line, Changed changed)
    : AreaLineCommand(document, std::move(changed), QStringLiteral("Write Area")), line_(line) {}

void WriteAreaCommand::redo() {
    if (!written_) {
        written_ = true;
        // A copy of the lines, because the insertion below changes the document they are compared
        // with.
        const QList<QByteArray> before = document_.lines();
        insertBelowAreaMarkers(document_, line_);
        // The page before is the page after less the new copies: match it from the
        // top, and whatever is left over is a copy.
        const QList<QByteArray>& after = document_.lines();
        // If the page M, A gets a copy of A below M, the result M, A, A matches its first two
        // lines and place 2 is noted. The copy went to 1, but the lines are equal, so removing
        // either restores the page.
        qsizetype matched = 0;
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (matched < before.size() && after[i] == before[matched])
                ++matched;
            else
                places_.append(i);
        }
        if (places_.isEmpty()) {
            abandon();  // no marker: nothing written, nothing to undo
            return;
        }
    } else {
        for (qsizetype place : places_) {
            if (place > document_.count()) {
                abandon();
                return;
            }
        }
        for (qsizetype place : places_)
            document_.insert(place, line_);
    }
    changed_();
}

void WriteAreaCommand::undo() {
    // Looks at each place before removing anything, so an abandoned undo leaves no half-removed
    // copies.
    for (qsizetype place : places_) {
        if (!holds(place, line_)) {
            abandon();
            return;
        }
    }
    // Goes from the last place to the first: with copies at 1 and 3, removing 1 first would shift
    // the other to 2.
    for (qsizetype i = places_.size() - 1; i >= 0; --i)
        document_.remove(places_[i]);
    changed_();
}

DeleteAreaCommand::DeleteAreaCommand(PageDocument& document, qsizetype index, const QByteArray& line,
                                     Changed changed, const QString& text)
    : AreaLineCommand(document, std::move(changed), text), index_(index), line_(line) {}

void DeleteAreaCommand::redo() {
    if (!holds(index_, line_)) {
        abandon();
        return;
    }
    document_.remove(index_);
    changed_();
}

void DeleteAreaCommand::undo() {
    // An index equal to the count is allowed, for a line that was the last of the page.
    if (index_ > document_.count()) {
        abandon();
        return;
    }
    document_.insert(index_, line_);
    changed_();
    focusOn(index_);
}

ReplaceAreaCommand::ReplaceAreaCommand(PageDocument& document, qsizetype index, const QByteArray& before,
                                       const QByteArray& after, const QString& text, Changed changed)
    : AreaLineCommand(document, std::move(changed), text), index_(index), before_(before), after_(after) {}

void ReplaceAreaCommand::redo() {
    if (!holds(index_, before_)) {
        abandon();
        return;
    }
    document_.put(index_, after_);
    changed_();
    focusOn(index_);
}

void ReplaceAreaCommand::undo() {
    // Undo expects the new line where redo expects the old one.
    if (!holds(index_, after_)) {
        abandon();
        return;
    }
    document_.put(index_, before_);
    changed_();
    focusOn(index_);
}

MoveAreaLineCommand::MoveAreaLineCommand(PageDocument& document, qsizetype from, qsizetype to,
                                         const QByteArray& line, const QString& text, Changed changed)
    : AreaLineCommand(document, std::move(changed), text), from_(from), to_(to), line_(line) {}

void MoveAreaLineCommand::move(qsizetype from, qsizetype to) {
    // The target is checked against the count before removal, so the last place allowed is the end
    // of the shortened page. Moving 1 to 3 in a, b, c, d gives a, c, d, b, and moving 3 to 1
    // reverses it.
    if (!holds(from, line_) || to < 0 || to >= document_.count()) {
        abandon();
        return;
    }
    {
        // Told as one change of the lines between the two places.
        const PageDocument::Batch batch(document_);
        document_.remove(from);
        document_.insert(to, line_);
    }
    changed_();
    focusOn(to);
}

void MoveAreaLineCommand::redo() {
    move(from_, to_);
}

void MoveAreaLineCommand::undo() {
    move(to_, from_);
}

InsertAreaLinesCommand::InsertAreaLinesCommand(PageDocument& document, qsizetype index,
                                               const QList<QByteArray>& lines, const QString& text,
                                               Changed changed)
    : AreaLineCommand(document, std::move(changed), text), index_(index), lines_(lines) {}

void InsertAreaLinesCommand::redo() {
    if (index_ < 0 || index_ > document_.count()) {
        abandon();
        return;
    }
    document_.insertLines(index_, lines_);
    changed_();
    focusOn(index_);
}

void InsertAreaLinesCommand::undo() {
    // The whole run of lines must stand unchanged and together, since they are removed as one
    // block.
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (!holds(index_ + i, lines_[i])) {
            abandon();
            return;
        }
    }
    document_.removeLines(index_, lines_.size());
    changed_();
}
