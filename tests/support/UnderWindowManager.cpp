/*
 * Runs one function of the current test executable a second time on a private X display and turns
 * the outcome into a text. The stages depend on each other: the server must name its display
 * before openbox can start on it, and openbox must hold the display before the copy opens its
 * windows. A stage that fails or takes too long ends the run with its own reason.
 */
#include "support/UnderWindowManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

bool underWindowManager() {
    return qEnvironmentVariableIsSet("ZENDOLYN_UNDER_WINDOW_MANAGER");
}

QString runUnderWindowManager(const QString& testFunction) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString manager = QStandardPaths::findExecutable("openbox");
    const QString xprop = QStandardPaths::findExecutable("xprop");
    if (xvfb.isEmpty() || manager.isEmpty() || xprop.isEmpty())
        return "skip: Xvfb, openbox and xprop are needed (scripts/deps.sh installs them)";
    QProcess server;
    // The server names a free display on the descriptor it is given (its output).
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server.waitForStarted())
        return "Xvfb did not start";
    // Locals are destroyed in reverse order on a return, so the copy goes first, then openbox, and
    // last the server that both need.
    const auto stopServer = qScopeGuard([&] {
        server.kill();
        server.waitForFinished();
    });
    const QDeadlineTimer serverDeadline(10000);
    // Waits in slices of 100 ms until a whole line is there, since the number may arrive before
    // its line end.
    while (!server.canReadLine() && !serverDeadline.hasExpired())
        server.waitForReadyRead(100);
    if (!server.canReadLine())
        return "Xvfb named no display";
    // A line holding 99 gives the display ":99".
    const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    QProcess wm;
    wm.setProcessEnvironment(environment);
    wm.start(manager, {"--sm-disable"});
    if (!wm.waitForStarted())
        return "openbox did not start";
    const auto stopManager = qScopeGuard([&] {
        wm.kill();
        wm.waitForFinished();
    });
    // The window manager has taken the display once it names its check window.
    const auto managing = [&] {
        QProcess ask;
        ask.setProcessEnvironment(environment);
        ask.start(xprop, {"-root", "_NET_SUPPORTING_WM_CHECK"});
        return ask.waitForFinished(5000) && ask.readAll().contains("window id");
    };
    const QDeadlineTimer wmDeadline(10000);
    while (!managing()) {
        if (wmDeadline.hasExpired())
            return "openbox did not take the display";
        QThread::msleep(100);
    }
    // The copy has to use X11 even where the outer run was given another platform.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("ZENDOLYN_UNDER_WINDOW_MANAGER", "1");
    QProcess copy;
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(), {testFunction});
    if (!copy.waitForFinished(60000))
        return "the copy did not finish";
    const QString said = QString::fromLocal8Bit(copy.readAll());
    // A crash, a nonzero exit code, or output without a pass line or the function's name makes the
    // whole merged output the reason.
    const bool passed = copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0 &&
                        said.contains("PASS   : ") && said.contains("::" + testFunction + "()");
    return passed ? QString() : said;
}
