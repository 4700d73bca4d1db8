/*
 * Undoes and redoes a change of the whole work by applying one of two stored states to the
 * project, after checking that the page lines still match the state being left.
 */
#include "project/WorkStep.h"

#include <utility>

WorkStep::WorkStep(Project& project, WorkState before, WorkState after, const QString& text, int mergeId)
    : QUndoCommand(text),
      project_(project),
      before_(std::move(before)),
      after_(std::move(after)),
      mergeId_(mergeId) {}

void WorkStep::step(const WorkState& from, const WorkState& to) {
    if (project_.Memo1.lines() != from.lines) {
        setObsolete(true);
        return;
    }
    project_.apply(to);
}

void WorkStep::redo() {
    if (!done_) {
        done_ = true;
        return;
    }
    step(before_, after_);
}

void WorkStep::undo() {
    step(after_, before_);
}

bool WorkStep::mergeWith(const QUndoCommand* other) {
    // The undo stack offers only commands with the same id, so this cast relies on no other
    // command class using a WorkStep's merge id.
    const auto* next = static_cast<const WorkStep*>(other);
    // The next step must start from the lines and picture this one ended with. before_ is kept, so
    // one undo crosses both changes.
    if (next->before_.lines != after_.lines || next->before_.picture.cacheKey() != after_.picture.cacheKey())
        return false;
    after_ = next->after_;
    // Typed back to what it was: the step goes, and with it the change.
    if (after_.pageInfo == before_.pageInfo && after_.pictureName == before_.pictureName &&
        after_.lines == before_.lines && after_.picture.cacheKey() == before_.picture.cacheKey())
        setObsolete(true);
    return true;
}

qint64 WorkStep::pictureBytes() const {
    if (isObsolete() || before_.picture.cacheKey() == after_.picture.cacheKey())
        return 0;
    return before_.picture.sizeInBytes();
}

void WorkStep::drop() {
    setObsolete(true);
    before_ = {};
    after_ = {};
}
