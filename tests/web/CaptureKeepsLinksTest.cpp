/*
 * Drives the program's windows to turn a web page with known links into a picture, and checks that
 * each link comes back as an image map area in the right place. init() writes the pages,
 * openLinksPage() loads them, and pageLinks() gives the expected links before the capture.
 * capture() returns a function from viewport to bitmap coordinates, so the test works out the
 * expected rectangles itself. The last test publishes the result and clicks the areas in a
 * headless Chromium. Answers for dialogs must be queued in app->dialogs before the click that
 * opens them.
 */
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "areas/AreaListModel.h"
#include "areas/AreaParser.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"
#include "web/WebBrowser.h"
#include "web/WebCapture.h"

namespace {

// Links at known places of the page, in page pixels: a text link of fixed size, an
// image link whose only text is the image's alt, a text link that wraps after its
// first word and a rectangle of an image map; and a script link, which is never kept.
const QRect kTextLink(100, 50, 150, 30);
const QRect kImageLink(400, 100, 120, 80);
// The image stands at 100,300 and its area has the coords 10,10,70,50, which gives 110,310 and a
// size of 60 by 40.
const QRect kMapArea(110, 310, 60, 40);
// The block starts at 600 and a spacer of 130 fills the start of its first line, so the link
// begins at 730.
const QPoint kWrapStart(600 + 130, 300);

// No margin and no scrolling keep page and viewport coordinates equal. The wrapping block is 200
// wide and its spacer takes 130, which leaves 70 for "go"; the rest moves to a second line and
// gives the link two rectangles. The line break inside "Text link" is there to be folded to one
// space in the area's alt text.
QByteArray linksPage() {
    return "<html><body style=\"margin:0;overflow:hidden;background:#fff;font:20px/30px sans-serif\">"
           "<a href=\"text.html\" style=\"position:absolute;left:100px;top:50px;width:150px;height:30px;"
           "display:inline-block\">Text\n  link</a>"
           "<div style=\"position:absolute;left:400px;top:100px;font-size:0;line-height:0\">"
           "<a href=\"image.html\"><img alt=\"Image link\" width=\"120\" height=\"80\" "
           "style=\"vertical-align:top;"
           "background:#36c\" src=\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='120' "
           "height='80'><rect width='120' height='80' fill='%2336c'/></svg>\"></a></div>"
           "<div style=\"position:absolute;left:600px;top:300px;width:200px\">"
           "<span style=\"display:inline-block;width:130px\"></span>"
           "<a id=\"wrap\" href=\"wrap.html\">go wrapping link</a></div>"
           "<img usemap=\"#parts\" width=\"100\" height=\"60\" "
           "style=\"position:absolute;left:100px;top:300px\" "
           "src=\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'/>\">"
           "<map name=\"parts\"><area shape=\"rect\" coords=\"10,10,70,50\" href=\"map.html\" alt=\"Map "
           "part\"></map>"
           "<a href=\"javascript:void(0)\" style=\"position:absolute;left:100px;top:200px\">script</a>"
           "</body></html>";
}

enum class Command { OneToOne, Stretch };
// Off and PageDoesNotAnswer both expect a page without areas: in the first the option is not
// ticked, in the second the page is too busy to report its links.
enum class Case { Keep, Off, PageDoesNotAnswer };

// One expected area; a link that wraps gives one of these for each of its lines.
struct Link {
    QString url;
    QString alt;
    QRectF place;  // in the page's viewport
};

}  // namespace

// Qt Test keeps data table values as meta types, so the enums must be declared before they can be
// columns.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Case)

class CaptureKeepsLinksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }
    // The page uses relative addresses such as text.html, but the areas are expected to hold the
    // full file URL.
    QString urlOf(const QString& name) { return QUrl::fromLocalFile(app->folder.file(name)).toString(); }

    void openLinksPage() {
        f().BitBtn5Click();  // "Convert Web Page"
        QVERIFY(QTest::qWaitForWindowExposed(&link()));
        // The spy has to exist before the click, as loading may finish during it. The count is
        // checked first below because wait() only notices signals that are still to come.
        QSignalSpy complete(link().WebBrowser1, &WebBrowser::NavigateComplete2);
        app->dialogs.fileNames << app->folder.file("links.html");
        QTest::mouseClick(link().BitBtn1, Qt::LeftButton);  // "Browse"
        QVERIFY(complete.count() > 0 || complete.wait(60000));
        link().WebBrowser1->waitForFrame();
    }

    // The page's links where the page itself puts them; the wrapping link measured
    // in the page, as its line breaks depend on the font.
    QList<Link> pageLinks() {
        // getClientRects gives one rectangle per line, where a bounding rectangle would join both
        // lines into one.
        const std::optional<QVariant> measured = link().WebBrowser1->runScript(
            "JSON.stringify(Array.from(document.getElementById('wrap').getClientRects(),"
            " (r) => [r.left, r.top, r.width, r.height]))",
            5000);
        // The empty list then fails the caller's check for 5 links.
        if (!measured)
            return {};
        const QJsonArray lines = QJsonDocument::fromJson(measured->toString().toUtf8()).array();
        // The areas are compared with this list by index, so the order counts: text, image, the
        // lines of the wrapping link, map part. The script link is left out because no area is
        // expected for it.
        QList<Link> links{{urlOf("text.html"), "Text link", kTextLink},
                          {urlOf("image.html"), "Image link", kImageLink}};
        for (const QJsonValue& line : lines) {
            const QJsonArray r = line.toArray();
            links << Link{urlOf("wrap.html"), "go wrapping link",
                          QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble())};
        }
        links << Link{urlOf("map.html"), "Map part", kMapArea};
        return links;
    }

    // Runs the capture command and returns where a viewport rectangle lands in the
    // capture bitmap, from the geometry the capture had.
    std::function<QRectF(QRectF)> capture(Command command) {
        if (command == Command::OneToOne) {
            // The browser's top left corner as seen from the bottom left corner of Panel5,
            // measured before the click. With an offset of 2,3 a link at 100,50 lands at 103,54,
            // as 1 more is added each way.
            const QPoint offset = link().WebBrowser1->mapToGlobal(QPoint(0, 0)) -
                                  link().Panel5->mapToGlobal(QPoint(0, link().Panel5->height()));
            QTest::mouseClick(link().capbutw, Qt::LeftButton);
            return [offset](QRectF r) { return r.translated(offset + QPoint(1, 1)); };
        }
        // The browser control's largest size while the capture runs.
        struct Recorder : QObject {
            QSize size;
            bool eventFilter(QObject* o, QEvent* e) override {
                // Width and height each keep their largest value, so shrinking back after the
                // capture loses nothing.
                if (e->type() == QEvent::Resize)
                    size = size.expandedTo(static_cast<QWidget*>(o)->size());
                // False passes the event on, so the browser still handles its resize.
                return false;
            }
        } recorder;
        // The present size is the starting point, in case the capture never makes the control
        // larger.
        recorder.size = link().WebBrowser1->size();
        link().WebBrowser1->installEventFilter(&recorder);
        QTest::mouseClick(link().capstw, Qt::LeftButton);
        link().WebBrowser1->removeEventFilter(&recorder);
        // The control's size less 18 each way is spread over 880 by 440. A control 1778 wide gives
        // 880 / 1760 = 0.5, so x = 400 lands at 1 + 200 = 201.
        const double sx = 880.0 / (recorder.size.width() - 18), sy = 440.0 / (recorder.size.height() - 18);
        return [sx, sy](QRectF r) {
            return QRectF(1 + r.x() * sx, 1 + r.y() * sy, r.width() * sx, r.height() * sy);
        };
    }

    // "Finished Viewing Captured Image", then "Make Web Page" with project and picture saved.
    void makeWebPage(bool small) {
        QTest::mouseClick(link().Button1, Qt::LeftButton);
        app->dialogs.answers = {small ? Dialogs::Yes : Dialogs::No};
        app->dialogs.expect("Do you wish to make a small page 440x220 ?");
        // Assigning replaces whatever is still queued, so this command gets exactly these names:
        // the project first, then the picture.
        app->dialogs.fileNames = {app->folder.file("site.zdlp"), app->folder.file("site.jpg")};
        QTest::mouseClick(link().butweb1, Qt::LeftButton);
        QCOMPARE(f().Image1->picture().width(), small ? 440 : 880);
    }

private slots:
    // Runs before each test and each data row, so all of them start with a new fixture and folder.
    // The linked pages must exist as files because the published areas are really followed.
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
        for (const QString& name : {"text.html", "image.html", "wrap.html", "map.html"}) {
            QFile target(app->folder.file(name));
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.write("<title>" + name.toLatin1() + "</title>" + name.toLatin1());
        }
        QFile page(app->folder.file("links.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(linksPage());
    }

    // Ending the fixture here, and not at the next init(), reports boxes still due against the
    // test that declared them.
    void cleanup() { app.reset(); }

    void linksBecomeAreas_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("small");
        QTest::addColumn<Case>("kind");
        QTest::newRow("one-to-one, full size") << Command::OneToOne << false << Case::Keep;
        QTest::newRow("one-to-one, small page") << Command::OneToOne << true << Case::Keep;
        QTest::newRow("stretched, full size") << Command::Stretch << false << Case::Keep;
        QTest::newRow("stretched, small page") << Command::Stretch << true << Case::Keep;
        QTest::newRow("option off") << Command::OneToOne << true << Case::Off;
        QTest::newRow("page does not answer") << Command::OneToOne << false << Case::PageDoesNotAnswer;
    }

    void linksBecomeAreas() {
        QFETCH(Command, command);
        QFETCH(bool, small);
        QFETCH(Case, kind);
        openLinksPage();
        // A click toggles the box, so it must start unticked for the click below to switch it on.
        QVERIFY(!link().KeepLinksBox->isChecked());
        if (kind != Case::Off)
            QTest::mouseClick(link().KeepLinksBox, Qt::LeftButton);
        // Has to come before the busy script below, since a blocked page could not answer this
        // question either.
        const QList<Link> links = pageLinks();
        // One text link, one image link, two lines of the wrapping link and one map part make 5;
        // another count means the text did not wrap as planned.
        QCOMPARE(links.size(), 5);
        // Entries 2 and 3 are the lines of the wrapping link: the first begins after the spacer,
        // near 730, the second at the block's left edge, 600, and below the first.
        QVERIFY(qAbs(links[2].place.left() - kWrapStart.x()) <= 1 && links[2].place.top() >= kWrapStart.y());
        QCOMPARE(links[3].place.left(), 600.0);
        QVERIFY(links[3].place.top() > links[2].place.bottom() - 1);
        // The loop starts from a timer, so runScript can return before the page goes busy.
        if (kind == Case::PageDoesNotAnswer) {
            // The page's own thread stays busy for longer than the capture waits.
            link().WebBrowser1->runScript(
                "setTimeout(() => { const end = Date.now() + 6000; while (Date.now() < end); }, 0); null",
                1000);
            // Gives the timer time to fire, so that the loop is already running when the capture
            // begins.
            QTest::qWait(200);
        }
        const std::function<QRectF(QRectF)> toBitmap = capture(command);
        makeWebPage(small);

        // The question about the small page is declared, so only boxes of kind "message" are
        // gathered: there must be none, even when the links could not be read.
        QStringList messages;
        for (const ScriptedDialogs::Shown& s : app->dialogs.shown)
            if (s.kind == "message")
                messages << s.text;
        QCOMPARE(messages, QStringList());
        // A document filled by initmemo() alone is the measure: equal lines mean that no area was
        // added.
        PageDocument fresh;
        initmemo(fresh);
        if (kind != Case::Keep) {
            QCOMPARE(f().Memo1.lines(), fresh.lines());
            // The new page itself is the one step: it can be taken back.
            QCOMPARE(f().Areas->history().count(), 1);
            QCOMPARE(f().Areas->history().undoText(), QString("Make Web Page"));
            return;
        }

        const QList<AreaEntry> areas = findAreaLines(f().Memo1);
        QCOMPARE(areas.size(), links.size());
        for (int i = 0; i < links.size(); ++i) {
            // An entry may hold no parsed area, so this comes before it is dereferenced.
            QVERIFY(areas[i].area);
            const ParsedArea& area = *areas[i].area;
            QCOMPARE(area.shape, AreaFields::Shape::Rect);
            QCOMPARE(QString::fromLatin1(area.url), links[i].url);
            QCOMPARE(QString::fromLatin1(area.alt), links[i].alt);
            // The rectangle is first cut to the 880 by 440 bitmap and then halved for a small
            // page. One at 102,52 of 150 by 30 becomes 51,26 of 75 by 15, so its corners are 51,26
            // and 126,41.
            QRectF want = toBitmap(links[i].place) & QRectF(0, 0, 880, 440);
            if (small)
                want = QRectF(want.topLeft() / 2, want.size() / 2);
            // Rectangle areas store left, top, right and bottom, not a width and height. They are
            // whole numbers, hence the tolerance of 1.
            const QList<double> formula{want.left(), want.top(), want.right(), want.bottom()};
            for (int k = 0; k < 4; ++k)
                QVERIFY2(qAbs(area.numbers[k] - formula[k]) <= 1,
                         qPrintable(QString("%1: %2 written, %3 by the formula")
                                        .arg(QString::fromLatin1(areas[i].line))
                                        .arg(area.numbers[k])
                                        .arg(formula[k])));
        }
        QVERIFY(areas[0].line.endsWith("TARGET=\"_self\" >"));
        // Written like "Write HTML": listed, and undone one by one, after the step
        // that made the page.
        QCOMPARE(f().Areas->model().rowCount(), 5);
        // One step for the page and one for each of the 5 areas; command 0 is the oldest.
        QCOMPARE(f().Areas->history().count(), 6);
        QCOMPARE(f().Areas->history().command(0)->text(), QString("Make Web Page"));
        // Takes back the newest step only, so 4 areas remain.
        f().Areas->history().undo();
        QCOMPARE(findAreaLines(f().Memo1).size(), 4);
        // The option stays on for the next capture.
        f().BitBtn5Click();
        QVERIFY(link().KeepLinksBox->isChecked());
    }

    // Goes all the way from the capture to a saved page in another browser, using the small page
    // so that halved areas are the ones clicked.
    void publishedAreasLeadToTheirLinks() {
        openLinksPage();
        QTest::mouseClick(link().KeepLinksBox, Qt::LeftButton);
        QTest::mouseClick(link().capbutw, Qt::LeftButton);
        makeWebPage(true);
        QTest::mouseClick(f().Label4, Qt::LeftButton);  // "HTML Menu"
        // The panel is used only once Timer2 has stopped; QTRY_VERIFY keeps events running
        // meanwhile, without which the timer could not fire.
        QTRY_VERIFY(!f().Timer2->isActive());
        app->dialogs.answers = {Dialogs::Ok};
        app->dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app->dialogs.fileNames = {app->folder.file("site.jpg")};
        QTest::mouseClick(f().PageInfo->Button2, Qt::LeftButton);  // "Done"
        QTest::mouseClick(f().bwebsave, Qt::LeftButton);           // "Save as web page"
        const QString published = app->folder.file("site.html");
        QVERIFY2(QFile::exists(published), qPrintable(app->dialogs.texts().join('\n')));

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        const QString pageUrl = QUrl::fromLocalFile(published).toString();
        QVERIFY(chromium.navigate(pageUrl));
        // Area numbers count from the picture's corner but clicks from the page's, so the
        // picture's position is added to each.
        const QRectF box = chromium.pictureBox();
        const QPointF origin(box.left(), box.top());
        const QList<AreaEntry> areas = findAreaLines(f().Memo1);
        QCOMPARE(areas.size(), 5);
        for (const AreaEntry& entry : areas) {
            const QList<qint64>& n = entry.area->numbers;
            // Half the sum of opposite corners is the middle: 51,26 and 126,41 give 88.5,33.5 from
            // the picture's corner. There a rounding error of a pixel at the edges does not
            // matter.
            const QPointF centre = origin + QPointF(n[0] + n[2], n[1] + n[3]) / 2;
            // The click before this one has left the published page, so it is loaded again for
            // each area.
            QVERIFY(chromium.navigate(pageUrl));
            QVERIFY(chromium.click(qRound(centre.x()), qRound(centre.y())));
            // While the next page loads the address may not be readable yet.
            QTRY_COMPARE_WITH_TIMEOUT(chromium.location(), QString::fromLatin1(entry.area->url), 10000);
        }
    }
};

ZENDOLYN_QTEST_MAIN(CaptureKeepsLinksTest)
#include "CaptureKeepsLinksTest.moc"
