/*
 * Builds the link window only when the main window asks for it, and passes the browser window
 * along.
 */
#include "app/AppWindows.h"

AppWindows::AppWindows(Dialogs& dialogs, const QString& executablePath)
    : form1(dialogs, executablePath), form6(form1) {
    form1.setWindows(
        [this] {
            linkWindow_ = std::make_unique<TForm2>(form1);
            return linkWindow_.get();
        },
        &form6);
}

AppWindows::~AppWindows() = default;
