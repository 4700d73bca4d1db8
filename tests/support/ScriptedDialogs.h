#pragma once

#include <QList>
#include <QMap>
#include <QStringList>

#include "base/Dialogs.h"

// Answers the program's dialogs from a script, records what was asked, and fails the
// running test on every message box it was not told to expect.
//
// How a window test uses it (AppFixture owns one and also routes the general error
// report to it):
//
//     app->dialogs.expect("Unable to open project file");      // shown exactly once
//     app->dialogs.expect("Save Project First?", 2);           // exactly twice
//     app->dialogs.answers << Dialogs::Yes;                     // how questions are answered
//     app->dialogs.fileNames << path;                           // what file dialogs choose
//
// - Message boxes and questions are both "message boxes" here, and the general error
//   report (a failure escaping a handler, shown by the application object) is one too:
//   its text is the failure text with a closing full stop.
// - A message box whose text was not declared with expect(), or is shown more often
//   than declared, fails the running test at once with its text. The test goes on, so
//   what follows is still checked.
// - A declared message box shown fewer times than declared fails the test when
//   verifyExpected() runs: AppFixture runs it when it ends, and so does the destructor.
//   verifyExpected() also forgets the declarations; reset() keeps them.
// - Questions take the next of `answers` (Cancel when none is left); file dialogs take
//   the next of `fileNames` ("" or none left cancels). File dialogs need no declaring.
// - Outside a running test function (a helper program), an unexpected message box is
//   printed and the process aborts.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind;  // "message", "question", "open", "save"
        QString text;  // message text, or the file dialog's title
        QString caption;
        Icon icon = Icon::None;
        int buttons = Ok;
        FileRequest request;
    };

    ScriptedDialogs() = default;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
    ~ScriptedDialogs() override;

    QList<Button> answers;  // given to questions, in order
    QStringList fileNames;  // given to file dialogs, in order ("" cancels)
    QList<Shown> shown;

    // Declares that a message box or question with exactly this text is shown `times`
    // more times (adds to what was declared before for the same text).
    void expect(const QString& text, int times = 1);

    // Fails the running test for each declared text shown fewer times than declared
    // (unless the test has failed already), then forgets the declarations.
    void verifyExpected();

    void message(const QString& text, const QString& caption, Icon icon) override;
    Button question(const QString& text, const QString& caption, int buttons, Icon icon) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;

    // The texts of the message boxes and questions shown, in order.
    QStringList texts() const;

    // Forgets the answers, file names and what was shown; declarations stay.
    void reset();

    // A process-wide instance with nothing declared: where the window test main and
    // AppFixture send the general error report while no fixture is alive, so a report
    // outside a fixture fails the test too.
    static ScriptedDialogs& nothingExpected();

private:
    void check(const QString& kind, const QString& text);

    QMap<QString, int> expected_;  // text -> times still to be shown
};
