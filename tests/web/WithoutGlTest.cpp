#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/AppWindows.h"
#include "base/AppError.h"
#include "support/AppFixture.h"
#include "support/EngineView.h"
#include "support/WindowTestMain.h"
#include "web/WebBrowser.h"

// The program where no GL context can be made (run with Qt's X11 window system
// offering no GL at all): the engine library loads, but the engine cannot run. The
// program goes on; the browser areas say why they stay empty, in one line, and each
// navigation is reported through the general error report.
class WithoutGlTest : public QObject {
    Q_OBJECT

private slots:
    void navigationsAreReportedAndTheBrowserAreasSayWhy() {
        const QString expected =
            QStringLiteral("The web browser is not available: no OpenGL context can be created for it.");
        AppFixture app;
        TForm6& browser = app.form6();
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        // Nothing is known before the first navigation: the library is there.
        QVERIFY(browser.WebBrowser1->findChild<QLabel*>() == nullptr);

        const QString page = app.folder.file(QStringLiteral("page.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>page</p>");
        file.close();
        browser.Edit1->setText(QStringLiteral("file://") + page);
        app.dialogs.expect(expected);  // the general error report, once
        QTest::keyClick(browser.Edit1, Qt::Key_Return);
        QCOMPARE(app.dialogs.texts(), QStringList{expected});
        auto* why = browser.WebBrowser1->findChild<QLabel*>();
        QVERIFY(why && why->isVisible());
        QCOMPARE(why->text(), expected);
        QCOMPARE(browser.WebBrowser1->LocationURL(), QString());

        // The link window's browser, built before, says so on its first navigation.
        QString error;
        try {
            app.form2().WebBrowser1->Navigate(QStringLiteral("about:blank"));
        } catch (const AppError& e) {
            error = e.text();
        }
        QCOMPARE(error, expected);
        QCOMPARE(app.form2().WebBrowser1->findChild<QLabel*>()->text(), expected);
        // A browser made later says so at once.
        WebBrowser later;
        QVERIFY(later.findChild<QLabel*>() && later.findChild<QLabel*>()->text() == expected);
        QVERIFY(engineView(browser) == nullptr);
        QVERIFY(engineView(app.form2()) == nullptr);

        // The rest of the program goes on.
        app.showMainWindow();
    }
};

ZENDOLYN_QTEST_MAIN(WithoutGlTest)
#include "WithoutGlTest.moc"
