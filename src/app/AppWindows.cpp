#include "app/AppWindows.h"

AppWindows::AppWindows(Dialogs& dialogs, const QString& executablePath)
    : form1(dialogs, executablePath), form2(form1), form6(form1) {
    form1.setWindows(&form2, &form6);
}
