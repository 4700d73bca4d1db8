/*
 * Drives the real windows to outline areas, enter links and publish a page, then loads the result
 * in a headless Chromium and compares what it shows and where clicks lead. Each test that uses the
 * windows queues the dialog answers first, because the click that saves runs into those dialogs.
 * Positions are given in picture pixels and moved by the picture's place on the page before a
 * click. The helpers read the written areas back from the document, so the expected numbers come
 * from the page's own source lines.
 */
#include <cmath>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "ImagingTestTools.h"
#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/PictureFiles.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"
#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"

using imagingtest::withExifOrientation;

// Makes a page the way a user does (a picture, a rectangle and a circle linked to
// two pages, "Done", "Save as web page"), then opens the published file in a real
// browser and clicks on it.
class PublishedPageInChromiumTest : public QObject {
    Q_OBJECT

    struct Area {
        // The shape as written in the tag, in capitals; the tests compare it with "RECT" and
        // "CIRCLE".
        QString shape;
        // In the order of the COORDS attribute: left, top, right, bottom for a rectangle; centre
        // and radius for a circle; x and y in turn for a polygon.
        QList<int> coords;
        QString href;
    };

    // Collects the areas in the order of the document's lines, at most one per line. Lines that do
    // not match are passed over, so callers check the number of areas before they index the list.
    static QList<Area> areasOf(const PageDocument& doc) {
        static const QRegularExpression re(
            QStringLiteral("<AREA SHAPE=\"(\\w+)\".* COORDS=\"?([-0-9,]+)\"? HREF=\"([^\"]*)\""));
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

    // Drags with the left button from one point to the other, after choosing the tool. The moves
    // between matter because a real drag sends them too: from 20,30 to 140,110 the first goes to
    // 44,46 and the fifth ends exactly at the target.
    static void outline(TForm1& form, QToolButton* tool, QPoint from, QPoint to) {
        QTest::mouseClick(tool, Qt::LeftButton);
        QTest::mousePress(form.Image1, Qt::LeftButton, {}, from);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(form.Image1, from + (to - from) * i / steps);
        QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, to);
    }

    // The link window must already be open, which shows that the outline just drawn was taken as
    // an area. A failed QVERIFY leaves this helper but not the test that called it; the test is
    // still marked as failed.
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

    // An area's numbers on the picture shown at scale s (its height follows its width).
    static QList<double> scaled(const Area& a, double s) {
        QList<double> out;
        // Lengths such as a circle's radius take the same factor as positions, since width and
        // height shrink alike.
        for (int v : a.coords)
            out << v * s;
        return out;
    }

    // Sets the viewport and waits until the picture is shown `shown` pixels wide
    // and every area's COORDS are its written ones scaled to that, in whole pixels.
    static bool showAt(HeadlessChromium& chromium, int width, bool phone, int shown,
                       const QList<Area>& areas) {
        if (!chromium.setViewport(width, 600, phone))
            return false;
        // 440 is the width of the test picture, so the factor is 1 at full size and 204 / 440 when
        // 204 pixels are shown.
        const double s = shown / 440.0;
        QStringList expected{QString::number(shown)};
        for (const Area& a : areas) {
            QStringList numbers;
            // Halves round up, as Math.round does in JavaScript. At 424 pixels shown, the polygon
            // 40,120,200,120,120,210 becomes 39,116,193,116,116,202.
            for (double v : scaled(a, s))
                numbers << QString::number(std::floor(v + 0.5));
            expected << numbers.join(',');
        }
        // Width and coordinates are read in one script, joined with semicolons like the expected
        // list, so a single comparison covers the picture and its areas at the same moment.
        const QString state = QStringLiteral(
            "(function () { var r = [document.images[0].width], a = document.getElementsByTagName('area');"
            " for (var k = 0; k < a.length; k++) r.push(a[k].getAttribute('coords')); return r.join(';'); "
            "})()");
        QString got;
        QDeadlineTimer deadline(5000);
        // The page may adapt some time after the viewport changes, so the state is polled for up
        // to five seconds. It is read before the deadline is looked at, which gives at least one
        // reading and leaves the last one in got for the warning.
        while ((got = chromium.evaluate(state).toString()) != expected.join(';') && !deadline.hasExpired())
            QThread::msleep(50);
        if (got != expected.join(';'))
            qWarning("at %d: %s, not %s", width, qPrintable(got), qPrintable(expected.join(';')));
        return got == expected.join(';');
    }

private slots:
    void areasLeadWhereTheyPointAndNowhereElse() {
        AppFixture app;
        app.showMainWindow();
        TForm1& form = app.form1();
        ScriptedDialogs& dialogs = app.dialogs;

        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(240, 230, 200));
        form.Work.setPicture(picture);

        // File names are appended directly to this folder, so it has to end in a slash.
        const QString projects = form.ProjectsFolder;
        // The link is typed as a full file URL, the same form in which the browser reports its
        // address, so the two can be compared as text.
        const QString first = QUrl::fromLocalFile(projects + "first.html").toString();
        const QString second = QUrl::fromLocalFile(projects + "second.html").toString();
        // The targets must exist, or the click would end on an error page.
        writeFile(projects + "first.html", "<title>first</title>first");
        writeFile(projects + "second.html", "<title>second</title>second");

        // Two separate places are used, one to the left and one to the right, so a click meant for
        // one area cannot hit the other.
        outline(form, form.SpeedButton2, QPoint(20, 30), QPoint(140, 110));
        writeLink(app.form2(), first, "First page");
        outline(form, form.SpeedButton1, QPoint(250, 40), QPoint(330, 120));
        writeLink(app.form2(), second, "Second page");

        form.PageInfo->Label4Click();
        // Answer, expected question and file name are set before the button is clicked, because
        // the dialogs come up during the clicks below.
        dialogs.answers = {Dialogs::Ok};
        dialogs.expect("OK to write information beside check marks to HTML Document now?");
        dialogs.fileNames = {projects + "page.jpg"};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
        // The name given was that of the picture; the page is looked for beside it under the same
        // base name.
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
        const QRectF box = chromium.pictureBox();
        QCOMPARE(int(box.width()), 440);
        // The picture does not start at the page's corner, so clicks need this offset added to
        // picture coordinates.
        const int left = int(box.left()), top = int(box.top());

        for (const Area& a : areas) {
            QPoint inside;
            // A rectangle is clicked at the middle of its corners: 20,30 and 140,110 give 80,70. A
            // circle's first two numbers are already its centre.
            if (a.shape == "RECT")
                inside = QPoint((a.coords[0] + a.coords[2]) / 2, (a.coords[1] + a.coords[3]) / 2);
            else
                inside = QPoint(a.coords[0], a.coords[1]);
            // The previous click has left the page, so it is loaded anew for each area.
            QVERIFY(chromium.navigate(pageUrl));
            QVERIFY(chromium.click(left + inside.x(), top + inside.y()));
            QCOMPARE(chromium.location(pageUrl, 10000), a.href);
        }

        // A click outside every area goes nowhere.
        QVERIFY(chromium.navigate(pageUrl));
        // Right of and below both outlines, which end at 330,120 at the furthest, yet still on the
        // 440 by 220 picture.
        QVERIFY(chromium.click(left + 420, top + 200));
        // Staying can be shown only by waiting a while, so this wait is kept shorter than the one
        // for a click that should lead away.
        QCOMPARE(chromium.location(pageUrl, 1500), pageUrl);
    }

    // With "Fit small screens" the picture shrinks to the window and its areas
    // follow it: at every width, after resizes to another width and back, a click
    // at the shown centre of each area goes to its URL and a click beside them
    // stays. Each centre at 220 pixels lies outside every area as written, so only
    // areas that really follow the picture are hit.
    void areasFollowThePictureAtEveryWidth() {
        AppFixture app;
        app.showMainWindow();
        TForm1& form = app.form1();
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(220, 240, 220));
        form.Work.setPicture(picture);

        // The areas are written straight into the document here, which gives a polygon and exact
        // numbers without drawing.
        AreaFields rect{AreaFields::Shape::Rect, 250, 20, 170, 70};
        // Links inside the page keep it loaded when clicked, so one load serves all three areas
        // and the size set by the resizes is kept.
        rect.url = "#rect";
        AreaFields circle{AreaFields::Shape::Circle, 290, 120, 0, 0, 80};
        circle.url = "#circle";
        AreaFields poly{AreaFields::Shape::Poly};
        poly.points = "40,120,200,120,120,210";
        poly.url = "#poly";
        for (const AreaFields& a : {rect, circle, poly})
            insertBelowAreaMarkers(form.Memo1, areaLine(a));

        form.PageInfo->Label4Click();
        // Set before Button2 is clicked, so the choice is already made when the page information
        // is written.
        form.PageInfo->CheckBox8->setChecked(true);
        const QString projects = form.ProjectsFolder;
        app.dialogs.answers = {Dialogs::Ok};
        app.dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app.dialogs.fileNames = {projects + "page.jpg"};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
        const QString pageUrl = QUrl::fromLocalFile(projects + "page.html").toString();
        const QList<Area> areas = areasOf(form.Memo1);
        QCOMPARE(areas.size(), 3);

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        // Full size, slightly too narrow, and far too narrow, the last as a window and as a phone.
        const struct {
            int width;
            bool phone;
        } views[] = {{1280, false}, {440, false}, {220, false}, {220, true}};
        for (const auto& view : views) {
            const QByteArray where = QByteArray::number(view.width) + (view.phone ? " phone" : " window");
            // Eight pixels of margin on each side leave 424 for a window of 440 and 204 for one of
            // 220. At 1280 there is room to spare, and the picture stays at 440.
            const int shown = qMin(440, view.width - 16);  // the body's margins aside
            const double s = shown / 440.0;
            QVERIFY(chromium.setViewport(view.width, 600, view.phone));
            QVERIFY(chromium.navigate(pageUrl));
            QVERIFY2(showAt(chromium, view.width, view.phone, shown, areas), where);
            // The second width goes the opposite way, so the picture is both shrunk and enlarged
            // within one load: 440, 204 and 440 again in the first view. Numbers scaled from the
            // last state instead of the written ones would drift in rounding and be caught on the
            // way back.
            const int other = view.width == 220 ? 1280 : 220;
            QVERIFY2(showAt(chromium, other, view.phone, qMin(440, other - 16), areas), where);
            QVERIFY2(showAt(chromium, view.width, view.phone, shown, areas), where);

            const QRectF box = chromium.pictureBox();
            const QPointF origin(box.left(), box.top());
            QString here = chromium.location();
            for (const Area& a : areas) {
                const QList<double> c = scaled(a, s);
                // Starts at 0,0 and sums up the points, each already divided by their number. The
                // polygon's three points 40,120, 200,120 and 120,210 have their mean at 120,150
                // before scaling.
                QPointF centre;
                if (a.shape == "CIRCLE") {
                    centre = QPointF(c[0], c[1]);
                } else {
                    // A rectangle's corners, a polygon's points: their mean lies inside.
                    for (qsizetype i = 0; i + 1 < c.size(); i += 2)
                        centre += QPointF(c[i], c[i + 1]) / (c.size() / 2);
                }
                const QPoint at = (origin + centre).toPoint();
                QVERIFY2(chromium.click(at.x(), at.y()), where);
                // Remembers the address after each click, since the next one is judged by leaving
                // it. The three links differ, so each click has to change the address.
                here = chromium.location(here, 5000);
                QVERIFY2(here == pageUrl + a.href, where + " " + a.shape.toUtf8() + " " + here.toUtf8());
            }
            // The point 20,20 of the full picture lies outside the three areas: the polygon begins
            // at a height of 120, and the other two lie further right. It is scaled like them.
            const QPoint beside = (origin + QPointF(20, 20) * s).toPoint();
            QVERIFY2(chromium.click(beside.x(), beside.y()), where);
            // The address still carries the link of the last area clicked, and this click must
            // leave it as it is.
            QCOMPARE(chromium.location(here, 1000), here);
        }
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
        form.Work.setPicture(picture);

        // The "&amp" without a semicolon is meant as typed text. Were its ampersand not escaped, a
        // browser would read the piece as a plain ampersand and the title would come back shorter.
        const QString title = QString::fromUtf8("Café <Ann> & \"Co\" &amp 😀");
        const QString author = QString::fromUtf8("Zoë Ångström & Søn");
        const QString alt = QString::fromUtf8("Fish & chips <b>\"best\"</b> – crème brûlée 😀");
        // Holds characters that would end the attribute or start a tag if they were written
        // unescaped.
        const QString url = QString::fromUtf8("http://example.com/menü?a=1&b=<2>&c=\"3\"");

        outline(form, form.SpeedButton2, QPoint(20, 30), QPoint(140, 110));
        writeLink(app.form2(), url, alt);

        form.PageInfo->Label4Click();
        form.PageInfo->Edit5->setText(title);
        form.PageInfo->Edit1->setText(author);
        // The confirmation speaks of information beside check marks, so the author's mark is set
        // before Button2 is clicked.
        form.PageInfo->CheckBox1->setChecked(true);
        dialogs.answers = {Dialogs::Ok};
        dialogs.expect("OK to write information beside check marks to HTML Document now?");
        const QString projects = form.ProjectsFolder;
        dialogs.fileNames = {projects + QString::fromUtf8("Café page.jpg")};
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
        const QString page = projects + QString::fromUtf8("Café page.html");
        QVERIFY2(QFile::exists(page), qPrintable(dialogs.texts().join('\n')));

        QFile published(page);
        QVERIFY(published.open(QIODevice::ReadOnly));
        // Bytes below 0x80 mean the same in the character sets a browser is likely to assume, so
        // the text cannot change with that choice. Accents and the emoji have to be written as
        // character references for this to hold. The cast is needed because char may be signed.
        for (char c : published.readAll())
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, "the page is not plain ASCII");

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        QVERIFY(chromium.navigate(QUrl::fromLocalFile(page).toString()));
        QCOMPARE(chromium.evaluate("document.title").toString(), title);
        // The template puts the value on a line of its own inside the attribute, so line breaks
        // surround it and are trimmed before comparing. The browser strips such space from
        // document.title by itself.
        QCOMPARE(chromium.evaluate("document.querySelector('meta[name=AUTHOR]').content.trim()").toString(),
                 author);
        QCOMPARE(chromium.evaluate("document.querySelectorAll('area').length").toInt(), 1);
        QCOMPARE(chromium.evaluate("document.querySelector('area').alt").toString(), alt);
        // The attribute is read instead of the href property, which would return the address
        // resolved and percent-encoded, not the text as typed.
        QCOMPARE(chromium.evaluate("document.querySelector('area').getAttribute('href')").toString(), url);
        // The picture named with an accent is found and shown.
        QTRY_VERIFY_WITH_TIMEOUT(chromium.evaluate("document.images[0].complete").toBool(), 5000);
        // A picture that failed to load also counts as complete, so its natural width is what
        // proves that the file was found.
        QCOMPARE(chromium.evaluate("document.images[0].naturalWidth").toInt(), 440);
    }

    // Copyright texts that look like the start or end of a comment: the published
    // page still has its picture in the body after the copyright line.
    void copyrightTextsNeverHideThePage() {
        QTemporaryDir dir;
        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        // A comment in HTML may end sooner than its writer meant, for instance at a bracket right
        // behind its opening dashes. Each text would then either spill into the page or swallow
        // what comes after it.
        for (const char* text : {"-- me", "->", "<!--x-->"}) {
            PageDocument doc;
            // The folder has no template file, so each round starts from the built-in page.
            fillFreshDocument(doc, dir.path() + "/");
            PageInfoValues values;
            values.title = "Page";
            values.copyright = text;
            writePageInfo(doc, values);
            // No such picture exists, and none is needed: the checks count elements and do not
            // look at the image.
            writeImageName(doc, "page.jpg");
            const QString page = dir.filePath("page.html");
            doc.saveToFile(page);
            QVERIFY(chromium.navigate(QUrl::fromLocalFile(page).toString()));
            // Yields -1 when there is no body at all, which sets that apart from a body without a
            // picture.
            QCOMPARE(
                chromium.evaluate("document.body ? document.body.getElementsByTagName('img').length : -1")
                    .toInt(),
                1);
            QCOMPARE(chromium.evaluate("document.getElementsByTagName('map').length").toInt(), 1);
        }
    }
    // A photo whose EXIF orientation turns it, in each of the eight orientations: it
    // is opened through the open command, an area is outlined over its red quarter as
    // the window shows it, and the page is published. In the browser the picture has
    // the size it was outlined at, a click at the area's centre follows its link, and
    // the centre shows red there too.
    void turnedPicturesArePublishedAsOutlined() {
        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        for (int orientation = 1; orientation <= 8; ++orientation) {
            // Windows, projects folder and dialogs are new in each round, while the browser
            // started above serves all eight.
            AppFixture app;
            app.showMainWindow();
            TForm1& form = app.form1();
            const QString projects = form.ProjectsFolder;
            const QString name = QStringLiteral("turned%1").arg(orientation);
            // Quarters red, green, blue and white, as stored.
            QImage stored(200, 100, QImage::Format_RGB888);
            // Four different colours make each turn and each mirroring recognisable by where the
            // red quarter ends up.
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 200; ++x)
                    stored.setPixelColor(
                        x, y, y < 50 ? (x < 100 ? Qt::red : Qt::green) : (x < 100 ? Qt::blue : Qt::white));
            QVERIFY(stored.save(projects + "plain.jpg", "JPEG", 95));
            QFile plain(projects + "plain.jpg");
            QVERIFY(plain.open(QIODevice::ReadOnly));
            // The pixels stay as they were stored; only the orientation is added, so a turn can
            // come from nothing but that mark.
            writeFile(projects + name + ".jpg", withExifOrientation(plain.readAll(), orientation));
            form.Pictures->openPicture(projects + name + ".jpg");
            // Opening must not bring up a message.
            QCOMPARE(app.dialogs.texts(), QStringList());
            const QImage shown = form.Work.picture();
            // Orientations 5 to 8 exchange width and height, 1 to 4 keep them.
            QCOMPARE(shown.size(), orientation >= 5 ? QSize(100, 200) : QSize(200, 100));

            // The red quarter as the window shows it.
            QRect red;
            // Grows a rectangle around the red pixels, starting from an empty one. Limits are used
            // instead of pure red because JPEG changes colours slightly.
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                        red |= QRect(x, y, 1, 1);
                }
            // The quarter is 100 by 50 pixels, or 50 by 100 when turned; 40 leaves room for
            // colours blurred along its borders, and a missing red would fail here.
            QVERIFY(red.width() >= 40 && red.height() >= 40);
            // Ten pixels in from each side, clear of those borders: a quarter of 100 by 50 leaves
            // about 80 by 30.
            const QRect area = red.adjusted(10, 10, -10, -10);
            outline(form, form.SpeedButton2, area.topLeft(), area.bottomRight());
            writeLink(app.form2(), "#red", "Red quarter");

            form.PageInfo->Label4Click();
            app.dialogs.answers = {Dialogs::Ok};
            app.dialogs.expect("OK to write information beside check marks to HTML Document now?");
            // The name differs from that of the photo, so the published picture does not take the
            // place of the opened one.
            app.dialogs.fileNames = {projects + name + "-page.jpg"};
            QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
            QTest::mouseClick(form.bwebsave, Qt::LeftButton);
            const QString page = projects + name + "-page.html";
            QVERIFY2(QFile::exists(page), qPrintable(app.dialogs.texts().join('\n')));

            const QString pageUrl = QUrl::fromLocalFile(page).toString();
            QVERIFY(chromium.navigate(pageUrl));
            // The size and the colour can be read only once the picture has loaded.
            QTRY_VERIFY(chromium.evaluate("document.images[0].complete").toBool());
            const QString context = QStringLiteral("orientation %1").arg(orientation);
            // The natural size must equal the size in the window. If the orientation were applied
            // twice or not at all, width and height would be exchanged for 5 to 8.
            QCOMPARE(QSize(chromium.evaluate("document.images[0].naturalWidth").toInt(),
                           chromium.evaluate("document.images[0].naturalHeight").toInt()),
                     shown.size());
            const QRectF box = chromium.pictureBox();
            const QPoint centre = QPoint(int(box.left()), int(box.top())) + area.center();
            // Taken before the click. The colour also catches turns that keep the size, such as a
            // half turn, where the link alone would still work at the outlined place.
            const QColor seen = chromium.screenshot().pixelColor(centre);
            QVERIFY2(seen.red() > 200 && seen.green() < 60 && seen.blue() < 60,
                     qPrintable(context + ": " + seen.name()));
            QVERIFY(chromium.click(centre.x(), centre.y()));
            QCOMPARE(chromium.location(pageUrl, 10000), pageUrl + "#red");
        }
    }
};

// The class is declared in a source file, so the output of Qt's moc for it is included below,
// after the class it describes. Without it the test slots could not be found by name and the
// program would not link.
ZENDOLYN_QTEST_MAIN(PublishedPageInChromiumTest)
#include "PublishedPageInChromiumTest.moc"
