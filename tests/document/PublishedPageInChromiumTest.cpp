#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/AppWindows.h"
#include "document/PageInfoPanel.h"
#include "imaging/PictureView.h"
#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"

// Makes a page the way a user does (a picture, a rectangle and a circle linked to
// two pages, "Done", "Save as web page"), then opens the published file in a real
// browser and clicks on it.
class PublishedPageInChromiumTest : public QObject {
    Q_OBJECT

    struct Area {
        QString shape;
        QList<int> coords;
        QString href;
    };

    static QList<Area> areasOf(const PageDocument& doc) {
        static const QRegularExpression re(
            QStringLiteral("<AREA SHAPE=\"(\\w+)\".* COORDS=\"([-0-9,]+)\" HREF=\"([^\"]*)\""));
        QList<Area> result;
        for (const QByteArray& line : doc.lines()) {
            const QRegularExpressionMatch m = re.match(QString::fromLocal8Bit(line));
            if (!m.hasMatch())
                continue;
            Area a{m.captured(1), {}, m.captured(3)};
            for (const QString& n : m.captured(2).split(','))
                a.coords << n.toInt();
            result << a;
        }
        return result;
    }

    static void outline(TForm1& form, QToolButton* tool, QPoint from, QPoint to) {
        QTest::mouseClick(tool, Qt::LeftButton);
        QTest::mousePress(form.Image1, Qt::LeftButton, {}, from);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(form.Image1, from + (to - from) * i / steps);
        QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, to);
    }

    static void writeLink(TForm2& link, const QString& url, const QString& alt) {
        QVERIFY(link.isVisible());
        link.Edit1->setText(url);
        link.Edit2->setText(alt);
        QTest::mouseClick(link.BitBtn6, Qt::LeftButton);
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void areasLeadWhereTheyPointAndNowhereElse() {
        AppFixture app;
        app.showMainWindow();
        TForm1& form = app.form1();
        ScriptedDialogs& dialogs = app.dialogs;

        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(240, 230, 200));
        form.Image1->setPicture(picture);

        const QString projects = form.ProjectsFolder;
        const QString first = QUrl::fromLocalFile(projects + "first.html").toString();
        const QString second = QUrl::fromLocalFile(projects + "second.html").toString();
        writeFile(projects + "first.html", "<title>first</title>first");
        writeFile(projects + "second.html", "<title>second</title>second");

        outline(form, form.SpeedButton2, QPoint(20, 30), QPoint(140, 110));
        writeLink(app.form2(), first, "First page");
        outline(form, form.SpeedButton1, QPoint(250, 40), QPoint(330, 120));
        writeLink(app.form2(), second, "Second page");

        form.PageInfo->Label4Click();
        dialogs.answers = {Dialogs::Ok};
        dialogs.fileNames = {projects + "page.jpg"};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
        const QString page = projects + "page.html";
        QVERIFY2(QFile::exists(page), qPrintable(dialogs.texts().join('\n')));

        const QList<Area> areas = areasOf(form.Memo1);
        QCOMPARE(areas.size(), 2);
        QCOMPARE(areas[0].shape, QString("CIRCLE"));  // the newest area comes first
        QCOMPARE(areas[1].shape, QString("RECT"));

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        const QString pageUrl = QUrl::fromLocalFile(page).toString();
        QVERIFY(chromium.navigate(pageUrl));
        const QJsonObject box =
            QJsonDocument::fromJson(
                chromium.evaluate("JSON.stringify(document.images[0].getBoundingClientRect())")
                    .toString()
                    .toUtf8())
                .object();
        QCOMPARE(box.value("width").toInt(), 440);
        const int left = box.value("left").toInt(), top = box.value("top").toInt();

        for (const Area& a : areas) {
            QPoint inside;
            if (a.shape == "RECT")
                inside = QPoint((a.coords[0] + a.coords[2]) / 2, (a.coords[1] + a.coords[3]) / 2);
            else
                inside = QPoint(a.coords[0], a.coords[1]);
            QVERIFY(chromium.navigate(pageUrl));
            QVERIFY(chromium.click(left + inside.x(), top + inside.y()));
            QCOMPARE(chromium.location(pageUrl, 10000), a.href);
        }

        // A click outside every area goes nowhere.
        QVERIFY(chromium.navigate(pageUrl));
        QVERIFY(chromium.click(left + 420, top + 200));
        QCOMPARE(chromium.location(pageUrl, 1500), pageUrl);
    }

    // Texts typed with quotes, ampersands, angle brackets, accents and an emoji, and
    // a picture name with an accent, come back from the browser exactly as typed,
    // although the page declares no character set.
    void typedTextReadsBackAsTyped() {
        AppFixture app;
        app.showMainWindow();
        TForm1& form = app.form1();
        ScriptedDialogs& dialogs = app.dialogs;

        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(200, 230, 240));
        form.Image1->setPicture(picture);

        const QString title = QString::fromUtf8("Café <Ann> & \"Co\" &amp 😀");
        const QString author = QString::fromUtf8("Zoë Ångström & Søn");
        const QString alt = QString::fromUtf8("Fish & chips <b>\"best\"</b> – crème brûlée 😀");
        const QString url = QString::fromUtf8("http://example.com/menü?a=1&b=<2>&c=\"3\"");

        outline(form, form.SpeedButton2, QPoint(20, 30), QPoint(140, 110));
        writeLink(app.form2(), url, alt);

        form.PageInfo->Label4Click();
        form.PageInfo->Edit5->setText(title);
        form.PageInfo->Edit1->setText(author);
        form.PageInfo->CheckBox1->setChecked(true);
        dialogs.answers = {Dialogs::Ok};
        const QString projects = form.ProjectsFolder;
        dialogs.fileNames = {projects + QString::fromUtf8("Café page.jpg")};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
        const QString page = projects + QString::fromUtf8("Café page.html");
        QVERIFY2(QFile::exists(page), qPrintable(dialogs.texts().join('\n')));

        QFile published(page);
        QVERIFY(published.open(QIODevice::ReadOnly));
        for (char c : published.readAll())
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, "the page is not plain ASCII");

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        QVERIFY(chromium.navigate(QUrl::fromLocalFile(page).toString()));
        QCOMPARE(chromium.evaluate("document.title").toString(), title);
        QCOMPARE(chromium.evaluate("document.querySelector('meta[name=AUTHOR]').content.trim()").toString(),
                 author);
        QCOMPARE(chromium.evaluate("document.querySelectorAll('area').length").toInt(), 1);
        QCOMPARE(chromium.evaluate("document.querySelector('area').alt").toString(), alt);
        QCOMPARE(chromium.evaluate("document.querySelector('area').getAttribute('href')").toString(), url);
        // The picture named with an accent is found and shown.
        QTRY_VERIFY_WITH_TIMEOUT(chromium.evaluate("document.images[0].complete").toBool(), 5000);
        QCOMPARE(chromium.evaluate("document.images[0].naturalWidth").toInt(), 440);
    }
};

ZENDOLYN_QTEST_MAIN(PublishedPageInChromiumTest)
#include "PublishedPageInChromiumTest.moc"
