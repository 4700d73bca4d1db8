#include "app/AppWindows.h"
#include "base/QtDialogs.h"
#include "app/ZendolynApp.h"

int main(int argc, char** argv) {
    ZendolynApp app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/zendolyn.png")));
    QtDialogs dialogs;
    app.setReportDialogs(&dialogs);
    AppWindows windows(dialogs);
    windows.form1.show();
    return app.exec();
}
