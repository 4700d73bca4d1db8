/*
 * Stands in for the real dialogs: each call is recorded in shown first, then message boxes and
 * questions are checked against the counts in expected_. Questions and file dialogs take their
 * reply from the front of a list. Within a running test fail() returns, so the dialog calls go on
 * and still give a usable answer.
 */
#include "support/ScriptedDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <QTest>

namespace {

// Fails the running test function with what; outside one (a helper program that uses
// the scripted dialogs) there is no test to fail, so the process ends loudly.
void fail(const QString& what) {
    const QByteArray text = what.toLocal8Bit();
    if (QTest::currentTestFunction()) {
        QTest::qFail(text.constData(), __FILE__, __LINE__);
        return;
    }
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

ScriptedDialogs::~ScriptedDialogs() {
    verifyExpected();
}

void ScriptedDialogs::expect(const QString& text, int times) {
    // A new text starts at 0, so declaring it once and then twice more leaves 3 showings due.
    expected_[text] += times;
}

void ScriptedDialogs::verifyExpected() {
    // Taking the declarations out first means that a second call, such as the destructor's, finds
    // nothing and does not report them again.
    const QMap<QString, int> left = std::exchange(expected_, {});
    // A test that failed already may have stopped before its boxes were due, so missing ones are
    // not reported on top.
    if (left.isEmpty() || QTest::currentTestFailed())
        return;
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        if (it.value() > 0)
            fail(QStringLiteral("Expected message box not shown (%1 more time(s)): %2")
                     .arg(it.value())
                     .arg(it.key()));
    }
}

void ScriptedDialogs::check(const QString& kind, const QString& text) {
    auto it = expected_.find(text);
    // check() leaves used-up entries in the map at 0, and 0 counts as undeclared: with 2 declared,
    // the third box fails.
    if (it != expected_.end() && it.value() > 0) {
        --it.value();
        return;
    }
    fail(QStringLiteral("Unexpected %1: %2").arg(kind, text));
}

void ScriptedDialogs::message(const QString& text, const QString& caption, Icon icon) {
    shown.append({QStringLiteral("message"), text, caption, icon, Ok, {}});
    check(icon == Icon::Error ? QStringLiteral("message box (error)") : QStringLiteral("message box"), text);
}

Dialogs::Button ScriptedDialogs::question(const QString& text, const QString& caption, int buttons,
                                          Icon icon) {
    shown.append({QStringLiteral("question"), text, caption, icon, buttons, {}});
    check(QStringLiteral("question"), text);
    return answers.isEmpty() ? Cancel : answers.takeFirst();
}

QString ScriptedDialogs::openFile(const FileRequest& request) {
    shown.append({QStringLiteral("open"), request.title, QString(), Icon::None, Ok, request});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedDialogs::saveFile(const FileRequest& request) {
    shown.append({QStringLiteral("save"), request.title, QString(), Icon::None, Ok, request});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Shown& s : shown) {
        if (s.kind == QLatin1String("message") || s.kind == QLatin1String("question"))
            result << s.text;
    }
    return result;
}

void ScriptedDialogs::reset() {
    answers.clear();
    fileNames.clear();
    shown.clear();
}

ScriptedDialogs& ScriptedDialogs::nothingExpected() {
    // Made on the first call and kept until the process exits, so a pointer to it stays valid
    // while the application object runs.
    static ScriptedDialogs dialogs;
    return dialogs;
}
