#include "app/AppWindows.h"
#include "app/CommandLineTool.h"
#include "app/ZendolynApp.h"
#include "base/FontWarmup.h"
#include "base/QtDialogs.h"
#include "base/StartPictures.h"
#include "base/StartPlatform.h"
#include "base/WindowGeometry.h"

#include <cstdio>
#include <cstdlib>

#include <QFileInfo>
#include <QPixmap>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

namespace {

const char kNoDisplay[] = "zendolyn: no display to open the window on (use --publish to work without one)\n";

QtMessageHandler qtHandler = nullptr;

// While the application object is made: Qt ends the program when no window-system
// plugin can start (an X display named but not answering, say); the program says
// why in its own words instead and ends with 1 rather than aborting.
void startMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (qtHandler)
        qtHandler(type, context, text);
}

// Whether the window has a display to open on, asked before the application
// object, which would end the program without one.
bool haveDisplay(const QString& platformArgument) {
    const QByteArray platforms =
        platformArgument.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : platformArgument.toLocal8Bit();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return canOpenWindow(platforms, qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                         !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0")));
}

}  // namespace

int main(int argc, char** argv) {
    if (isCommandLineTool(argc, argv))
        return runCommandLineTool(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const WindowArguments given = readWindowArguments(arguments);
    if (!given.refusal.isEmpty()) {
        std::fprintf(stderr, "zendolyn: %s\n", given.refusal.toLocal8Bit().constData());
        return 2;
    }
    // Decided before the application object picks its window system.
    const QByteArray platform =
        startPlatform(qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    if (!haveDisplay(given.platform)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    // The fonts get ready on another thread meanwhile.
    FontWarmup fonts;
    // No GL attribute here: the browser engine, loaded on the first navigation, sets
    // up the shared GL context it needs then, so that a start loads no GL driver.
    qtHandler = qInstallMessageHandler(startMessages);
    ZendolynApp app(argc, argv);
    qInstallMessageHandler(qtHandler);
    fonts.applicationStarted();
    // However main is left, the thread is done before the application object goes.
    const auto fontsDone = qScopeGuard([&fonts] { fonts.wait(); });
    app.setWindowIcon(QIcon(QPixmap::fromImage(StartPictures::windowIcon())));
    QtDialogs dialogs;
    app.setReportDialogs(&dialogs);
    AppWindows windows(dialogs);
    // The main window's size is kept in the user's settings between runs.
    QSettings settings(QStringLiteral("Zendolyn"), QStringLiteral("Zendolyn"));
    windows.form1.rememberSizeIn(&settings);
    windows.form1.show();
    // One file named on the command line, a picture or a project, is opened once the
    // window is up; the start menu then makes way for it.
    const QString file = fileToOpenAtStart({given.file});
    if (!file.isEmpty()) {
        QTimer::singleShot(0, &windows.form1, [&windows, file] {
            if (windows.form1.openGivenFile(file))
                windows.form1.Panel3->hide();
        });
    }
    return app.exec();
}
