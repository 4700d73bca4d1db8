#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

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
    void engineStartsWithTheFirstNavigation() {
        WebBrowser browser;
        browser.resize(400, 300);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QVERIFY(browser.findChild<QWebEngineView*>() == nullptr);
        QCOMPARE(browser.LocationURL(), QString());
        browser.Stop();
        QVERIFY(browser.findChild<QWebEngineView*>() == nullptr);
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
        QVERIFY(browser.findChild<QWebEngineView*>() != nullptr);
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
};

ZENDOLYN_QTEST_MAIN(WebBrowserTest)
#include "WebBrowserTest.moc"
