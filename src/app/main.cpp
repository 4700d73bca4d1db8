#include "app/AppWindows.h"
#include "app/CommandLineTool.h"
#include "app/ZendolynApp.h"
#include "base/FontWarmup.h"
#include "base/QtDialogs.h"
#include "base/StartPictures.h"
#include "base/StartPlatform.h"
#include "base/WindowGeometry.h"

#include <QPixmap>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

int main(int argc, char** argv) {
    if (isCommandLineTool(argc, argv))
        return runCommandLineTool(argc, argv);
    // Decided before the application object picks its window system.
    const QByteArray platform =
        startPlatform(qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // The fonts get ready on another thread meanwhile.
    FontWarmup fonts;
    // No GL attribute here: the browser engine, loaded on the first navigation, sets
    // up the shared GL context it needs then, so that a start loads no GL driver.
    ZendolynApp app(argc, argv);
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
    const QString given = fileToOpenAtStart(app.arguments().mid(1));
    if (!given.isEmpty()) {
        QTimer::singleShot(0, &windows.form1, [&windows, given] {
            if (windows.form1.openGivenFile(given))
                windows.form1.Panel3->hide();
        });
    }
    return app.exec();
}
