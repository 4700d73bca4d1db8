#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QUndoCommand>

class PageDocument;

// The undoable changes of the page's AREA lines. Each keeps the lines it touched
// and their places, so undoing it gives the page back byte for byte; a step whose
// lines are no longer where it left them (the page was changed around it) does
// nothing and leaves the history. After every change of the page, changed runs.
class AreaLineCommand : public QUndoCommand {
public:
    using Changed = std::function<void()>;
    // Told, after a change, the line of the area the change leaves in view.
    using Focus = std::function<void(qsizetype line)>;
    void setFocus(Focus focus) { focus_ = std::move(focus); }

protected:
    AreaLineCommand(PageDocument& document, Changed changed, const QString& text);
    bool holds(qsizetype index, const QByteArray& line) const;
    // Gives up on the step: the page is left as it stands.
    void abandon() { setObsolete(true); }
    void focusOn(qsizetype line) {
        if (focus_)
            focus_(line);
    }

    PageDocument& document_;
    Changed changed_;
    Focus focus_;
};

// Writes an AREA line below every area marker, as "Write HTML" does.
class WriteAreaCommand : public AreaLineCommand {
public:
    WriteAreaCommand(PageDocument& document, const QByteArray& line, Changed changed);
    void redo() override;
    void undo() override;

private:
    QByteArray line_;
    QList<qsizetype> places_;  // where the copies went, in ascending order
    bool written_ = false;
};

// Removes one AREA line.
class DeleteAreaCommand : public AreaLineCommand {
public:
    DeleteAreaCommand(PageDocument& document, qsizetype index, const QByteArray& line, Changed changed,
                      const QString& text = QStringLiteral("Delete Area"));
    void redo() override;
    void undo() override;

private:
    qsizetype index_;
    QByteArray line_;
};

// Replaces one AREA line by another, for an area edited in the list.
class ReplaceAreaCommand : public AreaLineCommand {
public:
    ReplaceAreaCommand(PageDocument& document, qsizetype index, const QByteArray& before,
                       const QByteArray& after, const QString& text, Changed changed);
    void redo() override;
    void undo() override;

private:
    qsizetype index_;
    QByteArray before_;
    QByteArray after_;
};

// Moves one AREA line from one place to another, for a change of the areas' order;
// to is the line's place once it has moved.
class MoveAreaLineCommand : public AreaLineCommand {
public:
    MoveAreaLineCommand(PageDocument& document, qsizetype from, qsizetype to, const QByteArray& line,
                        const QString& text, Changed changed);
    void redo() override;
    void undo() override;

private:
    void move(qsizetype from, qsizetype to);

    qsizetype from_;
    qsizetype to_;
    QByteArray line_;
};

// Inserts AREA lines one after another from a place on, for pasted and duplicated
// areas; the lines come and go as one change of the page, however many they are.
class InsertAreaLinesCommand : public AreaLineCommand {
public:
    InsertAreaLinesCommand(PageDocument& document, qsizetype index, const QList<QByteArray>& lines,
                           const QString& text, Changed changed);
    void redo() override;
    void undo() override;

private:
    qsizetype index_;
    QList<QByteArray> lines_;
};
