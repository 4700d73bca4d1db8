// Window-test cases that break the rules of the scripted dialogs on purpose, each in
// its own way; ScriptedDialogsTest runs this program and checks that exactly the
// cases that break a rule fail, each with the text it should.

#include <QEvent>
#include <QTest>

#include "base/AppError.h"
#include "support/AppFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowTestMain.h"

namespace {

// An object whose event handler fails, as a window's handler can.
class FailingHandler : public QObject {
public:
    // The exception is meant to leave this function: the application object that delivers the
    // event turns it into the error report.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw AppError(QStringLiteral("Cannot create file /nowhere/x.bmp"));
        return QObject::event(event);
    }
};

// sendEvent delivers at once, so the report has been made when this returns and a case can look at
// shown right after the call.
void failInAHandler() {
    FailingHandler handler;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&handler, &event);
}

}  // namespace

// ScriptedDialogsTest finds these slots by name in the output and compares the number of failures
// with the exit code. Renaming a slot, or adding one that fails, means changing its table too.
class ScriptedDialogsCases : public QObject {
    Q_OBJECT

private slots:
    void declaredMessageAndQuestionPass() {
        ScriptedDialogs dialogs;
        dialogs.expect("Saved");
        // Two showings but only one answer: the first question takes Yes, the second falls back to
        // Cancel.
        dialogs.expect("Again?", 2);
        dialogs.answers << Dialogs::Yes;
        dialogs.message("Saved", "Caption", Dialogs::Icon::None);
        QCOMPARE(dialogs.question("Again?", "Question", Dialogs::Yes | Dialogs::No, Dialogs::Icon::None),
                 Dialogs::Yes);
        dialogs.reset();  // declarations stay
        QCOMPARE(dialogs.question("Again?", "Question", Dialogs::Yes | Dialogs::No, Dialogs::Icon::None),
                 Dialogs::Cancel);
    }

    void undeclaredMessageFails() {
        ScriptedDialogs dialogs;
        dialogs.message("Unable to save image to disk", "File Save Error", Dialogs::Icon::None);
    }

    void undeclaredQuestionFailsAndIsCancelled() {
        ScriptedDialogs dialogs;
        // The comparison itself holds, because an undeclared question still returns Cancel; the
        // failure comes from the box alone.
        QCOMPARE(dialogs.question("Save Project First?", "Question", Dialogs::Yes | Dialogs::No,
                                  Dialogs::Icon::None),
                 Dialogs::Cancel);
    }

    void messageShownMoreOftenThanDeclaredFails() {
        ScriptedDialogs dialogs;
        dialogs.expect("Twice only", 2);
        // The first two rounds bring the count from 2 to 0, and the third one fails.
        for (int i = 0; i < 3; ++i)
            dialogs.message("Twice only", "Caption", Dialogs::Icon::None);
    }

    void declaredMessageNotShownFails() {
        ScriptedDialogs dialogs;
        dialogs.expect("Never shown");
        // One showing of two leaves 1, so both texts are reported as missing 1 more time.
        dialogs.expect("Shown once of two", 2);
        dialogs.message("Shown once of two", "Caption", Dialogs::Icon::None);
        dialogs.verifyExpected();
    }

    void errorReportOutsideAFixtureFails() { failInAHandler(); }

    void errorReportDeclaredInAFixturePasses() {
        AppFixture app;
        // Texts must match exactly, so the full stop that the report adds to the thrown text
        // belongs here.
        app.dialogs.expect("Cannot create file /nowhere/x.bmp.");
        failInAHandler();
        QCOMPARE(app.dialogs.shown.size(), 1);
        QCOMPARE(app.dialogs.shown[0].icon, Dialogs::Icon::Error);
    }

    void errorReportUndeclaredInAFixtureFails() {
        AppFixture app;
        failInAHandler();
    }

    void fixtureEndingWithADeclarationUnmetFails() {
        AppFixture app;
        // Nothing shows this box; the end of the fixture, as app goes out of scope, reports it.
        app.dialogs.expect("Unable to open project file");
    }
};

ZENDOLYN_QTEST_MAIN(ScriptedDialogsCases)
#include "ScriptedDialogsCases.moc"
