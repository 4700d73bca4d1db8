// Runs the program over a given program folder, opens a project, writes an area with
// the mouse and waits for the autosave to hold it; then prints "ready" and either
// waits to be killed or ends normally.
#include <cstdio>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/AppWindows.h"
#include "app/ProjectCommands.h"
#include "app/ZendolynApp.h"
#include "base/PictureView.h"
#include "support/ScriptedDialogs.h"

int main(int argc, char** argv) {
    ZendolynApp app(argc, argv);
    if (argc < 4)
        return 2;
    const QString executablePath = QString::fromLocal8Bit(argv[1]);
    const QString project = QString::fromLocal8Bit(argv[2]);
    const bool killed = QByteArray(argv[3]) == "kill";
    ScriptedDialogs dialogs;
    app.setReportDialogs(&dialogs);
    int result = 0;
    {
        AppWindows windows(dialogs, executablePath);
        TForm1& f = windows.form1;
        f.show();
        (void)QTest::qWaitForWindowExposed(&f);
        dialogs.fileNames << project;
        QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        QTest::mousePress(f.Image1, Qt::LeftButton, {}, {30, 30});
        QTest::mouseMove(f.Image1, {80, 70});
        QTest::mouseRelease(f.Image1, Qt::LeftButton, {}, {80, 70});
        windows.form2().Edit1->setText(QStringLiteral("crashed.html"));
        QTest::mouseClick(windows.form2().BitBtn6, Qt::LeftButton);
        const QString autosave = f.ProgramFolder + ProjectCommands::autosaveName();
        auto autosaved = [&] {
            QFile file(autosave);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("crashed.html");
        };
        for (int i = 0; i < 100 && !autosaved(); ++i)
            QTest::qWait(50);
        if (!autosaved())
            result = 1;
        std::printf("ready\n");
        std::fflush(stdout);
        if (killed) {
            for (;;)
                QTest::qWait(1000);
        }
    }
    return result;
}
