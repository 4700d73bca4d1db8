#pragma once

#include <QUndoCommand>

#include "project/Project.h"

// A change of the work as a whole: the picture, the page document, the picture's
// name and the page information before and after it. The change has already
// happened when the step is pushed, so its first redo does nothing. A step whose
// page document is no longer the one it left (the page was changed around it) does
// nothing and leaves the history, as the area steps do.
class WorkStep : public QUndoCommand {
public:
    WorkStep(Project& project, WorkState before, WorkState after, const QString& text, int mergeId = -1);

    void redo() override;
    void undo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

    // The bytes of the picture this step alone keeps for undoing: the picture it
    // replaced, unless that is the one it left.
    qint64 pictureBytes() const;
    // Lets the step go: its pictures are released and it no longer changes anything.
    void drop();

private:
    void step(const WorkState& from, const WorkState& to);

    Project& project_;
    WorkState before_;
    WorkState after_;
    int mergeId_;
    bool done_ = false;
};
