#pragma once

#include <memory>

#include <QString>

#include "app/MainWindow.h"
#include "links/LinkWindow.h"
#include "web/MiniBrowserWindow.h"

// The three windows: the main window, the link window and the mini browser window.
// The main and browser windows are created at start; the link window, the largest of
// the hidden ones, the first time anything uses it (form1.Form2, or form2() here).
// They live until the application ends, and go in the reverse order: the browser
// window, the link window, the main window. Closing the main window ends the
// application.
class AppWindows {
public:
    explicit AppWindows(Dialogs& dialogs, const QString& executablePath = QString());
    ~AppWindows();

    TForm2& form2() { return *form1.Form2; }

    // In this order, so that they go in the reverse one.
    TForm1 form1;

private:
    std::unique_ptr<TForm2> linkWindow_;

public:
    TForm6 form6;
};
