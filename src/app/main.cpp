#include "app/AppWindows.h"
#include "app/CommandLineTool.h"
#include "app/ZendolynApp.h"
#include "base/QtDialogs.h"
#include "base/StartPlatform.h"

#include <QImageReader>
#include <QPixmap>

int main(int argc, char** argv) {
    if (isCommandLineTool(argc, argv))
        return runCommandLineTool(argc, argv);
    // Decided before the application object picks its window system.
    const QByteArray platform =
        startPlatform(qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // No GL attribute here: the browser engine, loaded on the first navigation, sets
    // up the shared GL context it needs then, so that a start loads no GL driver.
    ZendolynApp app(argc, argv);
    // Read as PNG without asking the image plugins: left to look for a handler, the
    // reader loads every installed image plugin at start.
    QImageReader icon(QStringLiteral(":/zendolyn.png"), "png");
    icon.setAutoDetectImageFormat(false);
    app.setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
    QtDialogs dialogs;
    app.setReportDialogs(&dialogs);
    AppWindows windows(dialogs);
    windows.form1.show();
    return app.exec();
}
