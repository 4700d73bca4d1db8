#pragma once

#include <QString>

#include "app/MainWindow.h"
#include "links/LinkWindow.h"
#include "web/MiniBrowserWindow.h"

// The three windows, created in this order: the main window, the link window and
// the mini browser window. They live until the application ends; closing the main
// window ends it.
struct AppWindows {
    explicit AppWindows(Dialogs& dialogs, const QString& executablePath = QString());

    TForm1 form1;
    TForm2 form2;
    TForm6 form6;
};
