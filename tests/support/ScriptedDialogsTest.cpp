#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// The scripted dialogs are what makes a window test fail on a message box it did not
// expect; if they let one pass, every window test would hide it. The cases program
// breaks each rule once, and each case must end as given here.
TEST(ScriptedDialogs, EveryUndeclaredOrMissingMessageBoxFailsItsTest) {
    QProcess cases;
    cases.setProcessChannelMode(QProcess::MergedChannels);
    cases.start(QStringLiteral(ZENDOLYN_SCRIPTED_DIALOGS_CASES), {});
    ASSERT_TRUE(cases.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(cases.readAll());

    struct Case {
        const char* function;
        const char* failure;  // nullptr: the case passes
    };
    const Case table[] = {
        {"declaredMessageAndQuestionPass", nullptr},
        {"undeclaredMessageFails", "Unexpected message box: Unable to save image to disk"},
        {"undeclaredQuestionFailsAndIsCancelled", "Unexpected question: Save Project First?"},
        {"messageShownMoreOftenThanDeclaredFails", "Unexpected message box: Twice only"},
        {"declaredMessageNotShownFails", "Expected message box not shown (1 more time(s)): Never shown"},
        {"errorReportOutsideAFixtureFails",
         "Unexpected message box (error): Cannot create file /nowhere/x.bmp."},
        {"errorReportDeclaredInAFixturePasses", nullptr},
        {"errorReportUndeclaredInAFixtureFails",
         "Unexpected message box (error): Cannot create file /nowhere/x.bmp."},
        {"fixtureEndingWithADeclarationUnmetFails",
         "Expected message box not shown (1 more time(s)): Unable to open project file"},
    };
    int failing = 0;
    for (const Case& c : table) {
        SCOPED_TRACE(c.function);
        const QString name = QStringLiteral("ScriptedDialogsCases::%1()").arg(c.function);
        if (c.failure) {
            ++failing;
            EXPECT_TRUE(output.contains(QStringLiteral("FAIL!  : %1 %2").arg(name, c.failure)))
                << output.toStdString();
            EXPECT_FALSE(output.contains("PASS   : " + name));
        } else {
            EXPECT_TRUE(output.contains("PASS   : " + name)) << output.toStdString();
        }
    }
    // Shown twice, the second declaration of "Shown once of two" is the one left.
    EXPECT_TRUE(
        output.contains("FAIL!  : ScriptedDialogsCases::declaredMessageNotShownFails() Expected message box "
                        "not shown (1 more "
                        "time(s)): Shown once of two"));
    // Qt Test's exit status is the number of failed test functions.
    EXPECT_EQ(cases.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cases.exitCode(), failing) << output.toStdString();
}
