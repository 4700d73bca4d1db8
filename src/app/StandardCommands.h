#pragma once

#include <QObject>

class QAction;
class QToolButton;
class TForm1;

// The commands every desktop program has, on the main window: Ctrl+S runs
// "&Save Project" as the start menu's button does, and the Undo and Redo buttons on
// the top row show the work's history: each is named after the step it undoes or
// redoes ("Undo Resize Image") and is disabled when there is none. Ctrl+Z,
// Ctrl+Shift+Z and Ctrl+Y are the history's own actions, which the buttons show.
class StandardCommands : public QObject {
    Q_OBJECT
public:
    StandardCommands(TForm1& form, QAction* undo, QAction* redo);

    QAction* SaveProjectAction = nullptr;  // Ctrl+S
    QToolButton* UndoButton = nullptr;
    QToolButton* RedoButton = nullptr;

    static QString noProjectHint() {
        return QStringLiteral("There is no project to save yet: start one from the menu");
    }

private:
    void saveProject();

    TForm1& f;
};
