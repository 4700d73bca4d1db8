#pragma once

#include <memory>

#include <QTest>
#include <QTimer>

#include "app/AppWindows.h"
#include "app/ZendolynApp.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

// The running program for one window test: a temporary program folder, scripted
// dialogs that also receive the general error report, and the three windows. When
// the fixture ends, every message box the test declared must have been shown (see
// ScriptedDialogs.h).
class AppFixture {
public:
    AppFixture() {
        static_cast<ZendolynApp*>(qApp)->setReportDialogs(&dialogs);
        windows = std::make_unique<AppWindows>(dialogs, folder.executablePath());
    }
    ~AppFixture() {
        windows.reset();
        static_cast<ZendolynApp*>(qApp)->setReportDialogs(&ScriptedDialogs::nothingExpected());
        dialogs.verifyExpected();
    }

    TForm1& form1() { return windows->form1; }
    TForm2& form2() { return windows->form2(); }
    TForm6& form6() { return windows->form6; }

    // Shows the main window with its start menu put away, as after "Cancel".
    void showMainWindow() {
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        form1().Timer1->stop();
        form1().Panel3->hide();
    }

    // Starts the program again over the same program folder.
    void restart() {
        windows.reset();
        windows = std::make_unique<AppWindows>(dialogs, folder.executablePath());
    }

    TempFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppWindows> windows;
};
