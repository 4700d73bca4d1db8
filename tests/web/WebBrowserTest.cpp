#include <QFile>
#include <QLabel>
#include <QOpenGLContext>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "base/AppError.h"
#include "support/EngineView.h"
#include "support/WindowTestMain.h"
#include "web/WebBrowser.h"

// The browser control on a real engine, with local pages.
class WebBrowserTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString writePage(const QString& name, const QByteArray& body) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("<html><body>" + body + "</body></html>");
        return path;
    }

private slots:
    // The control alone starts neither the engine nor GL. The first navigation (the
    // first of this process) shares a GL context for the engine, then makes its view.
    void engineStartsWithTheFirstNavigation() {
        WebBrowser browser;
        browser.resize(400, 300);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QVERIFY(engineView(browser) == nullptr);
        QCOMPARE(browser.LocationURL(), QString());
        browser.Stop();
        QVERIFY(engineView(browser) == nullptr);
        QVERIFY(QOpenGLContext::globalShareContext() == nullptr);
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

        QSignalSpy complete(&browser, &WebBrowser::NavigateComplete2);
        browser.Navigate(QStringLiteral("about:blank"));
        QVERIFY(engineView(browser) != nullptr);
        QVERIFY(QOpenGLContext::globalShareContext() && QOpenGLContext::globalShareContext()->isValid());
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        QVERIFY(complete.wait(60000));
    }

    void navigatingToALocalFileReportsBothEvents_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "page.html";
        // Characters that mean something in an address still open the file.
        QTest::newRow("space and hash") << "my page #2.html";
    }

    void navigatingToALocalFileReportsBothEvents() {
        QFETCH(QString, name);
        const QString path = writePage(name, "hello");
        QVERIFY(!path.isEmpty());
        WebBrowser browser;
        browser.resize(400, 300);
        browser.show();
        QSignalSpy before(&browser, &WebBrowser::BeforeNavigate2);
        QSignalSpy complete(&browser, &WebBrowser::NavigateComplete2);

        browser.Navigate(QStringLiteral("file://") + path);
        QVERIFY(engineView(browser) != nullptr);
        QVERIFY(complete.wait(60000));
        const QString address = QUrl::fromLocalFile(path).toString();
        QCOMPARE(before.count(), 1);
        QCOMPARE(before.at(0).at(0).toString(), address);
        QCOMPARE(complete.at(0).at(0).toString(), address);
        QCOMPARE(browser.LocationURL(), address);
    }

    void typedAddressPassesUnchanged() {
        const QString path = writePage("typed.html", "typed");
        WebBrowser browser;
        browser.resize(400, 300);
        browser.show();
        QSignalSpy complete(&browser, &WebBrowser::NavigateComplete2);
        // A full address as a user types it, taken as it stands.
        const QString typed = QUrl::fromLocalFile(path).toString() + QStringLiteral("?q=1#top");
        browser.Navigate(typed);
        QVERIFY(complete.wait(60000));
        QCOMPARE(browser.LocationURL(), typed);
    }

    void dropTargetSwitch() {
        WebBrowser browser;
        QVERIFY(!browser.RegisterAsDropTarget());
        browser.setRegisterAsDropTarget(true);
        QVERIFY(browser.RegisterAsDropTarget());
        browser.setRegisterAsDropTarget(false);
        QVERIFY(!browser.RegisterAsDropTarget());
    }

    // A file that is there but is no library is found out on the first navigation,
    // which throws with the reason and leaves the explanation in the control; a later
    // browser shows it at once. The engine library built with the tests works again.
    void aLibraryThatFailsToLoadIsExplained() {
        const QString built = WebBrowser::engineLibrary();
        auto restore = qScopeGuard([built] { WebBrowser::setEngineLibrary(built); });
        const QString broken = dir.filePath("libbroken_engine.so");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library");
        file.close();
        WebBrowser::setEngineLibrary(broken);
        {
            WebBrowser browser;
            browser.resize(400, 300);
            browser.show();
            QVERIFY(browser.findChild<QLabel*>() == nullptr);
            QString error;
            try {
                browser.Navigate("about:blank");
            } catch (const AppError& e) {
                error = e.text();
            }
            QVERIFY2(error.startsWith("The web browser is not available: "), qPrintable(error));
            auto* why = browser.findChild<QLabel*>();
            QVERIFY(why && why->isVisible());
            QCOMPARE(why->text(), error);
            browser.waitForFrame(100);  // no engine: returns at once
            QVERIFY(engineView(browser) == nullptr);

            WebBrowser later;
            QVERIFY(later.findChild<QLabel*>() && later.findChild<QLabel*>()->text() == error);
        }
        restore.dismiss();
        WebBrowser::setEngineLibrary(built);
        WebBrowser browser;
        QSignalSpy complete(&browser, &WebBrowser::NavigateComplete2);
        browser.Navigate("about:blank");
        QVERIFY(complete.wait(60000));
        QVERIFY(browser.findChild<QLabel*>() == nullptr);
    }
};

ZENDOLYN_QTEST_MAIN(WebBrowserTest)
#include "WebBrowserTest.moc"
