/*
 * Drives the link window of the running program with real clicks and compares the pictures, files
 * and page text that result. The capture tests write a page of coloured blocks, load it in the
 * browser, press a capture button and look up each sampled pixel in the same block table the page
 * was built from. The page-making tests skip the browser, put a ready picture into the link window
 * and press the button that turns it into a page. The scripted dialogs have to be given their
 * answers, file names and expected texts before the click that opens them.
 */
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include "app/AppWindows.h"
#include "app/PictureFiles.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "links/SplitterBar.h"
#include "project/ProjectFile.h"
#include "support/AppFixture.h"
#include "support/FileBytes.h"
#include "support/NoWriteAccess.h"
#include "support/WindowTestMain.h"
#include "web/WebBrowser.h"
#include "web/WebCapture.h"

namespace {

// Solid blocks at known places of the page, in page pixels.
struct Block {
    // Position and size, so the edges are inclusive: {0, 0, 200, 150} covers columns 0 to 199, and
    // the next block can start at 200 without overlap.
    QRect place;
    QRgb colour;
};
// The blocks tile 880x840 pixels with no gap or overlap: 200 + 300 + 380 and 440 + 440 both give
// 880, and the rows end at 150, 440 and 840. Neighbours differ in colour, which the border search
// in captureAndStretch depends on.
const Block kBlocks[] = {
    {{0, 0, 200, 150}, qRgb(255, 0, 0)},       {{200, 0, 300, 150}, qRgb(0, 255, 0)},
    {{500, 0, 380, 150}, qRgb(0, 0, 255)},     {{0, 150, 440, 290}, qRgb(255, 255, 0)},
    {{440, 150, 440, 290}, qRgb(255, 0, 255)}, {{0, 440, 880, 400}, qRgb(0, 255, 255)},
};

// Absolute positions and a zero margin put page pixel (0, 0) in the browser's corner, and the
// hidden overflow keeps scroll bars from covering part of the blocks.
QByteArray blocksPage() {
    QByteArray html = "<html><body style=\"margin:0;overflow:hidden;background:#ffffff\">";
    for (const Block& b : kBlocks) {
        // The mask drops the alpha byte that qRgb sets, and the padding keeps leading zeros:
        // qRgb(0, 0, 255) becomes 0000ff, where an unpadded "ff" would be no valid colour.
        html += QStringLiteral(
                    "<div style=\"position:absolute;left:%1px;top:%2px;width:%3px;height:%4px;"
                    "background:#%5\"></div>")
                    .arg(b.place.x())
                    .arg(b.place.y())
                    .arg(b.place.width())
                    .arg(b.place.height())
                    .arg(b.colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .toLatin1();
    }
    return html + "</body></html>";
}

// The expected colour of a page pixel. As the blocks don't overlap, the order of the search
// doesn't matter: (199, 149) is red, (200, 0) is green.
QRgb pageColourAt(QPoint p) {
    for (const Block& b : kBlocks) {
        if (b.place.contains(p))
            return b.colour;
    }
    // Outside the blocks lies the body background; this has to stay equal to the one set in
    // blocksPage.
    return qRgb(255, 255, 255);
}

// A capture of four solid quarters.
QImage quarters() {
    QImage picture(880, 440, QImage::Format_RGB888);
    // Order: top left, top right, bottom left, bottom right.
    const QRgb colours[] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(230, 230, 40)};
    // The integer divisions pick the quarter: (439, 219) gives 0 * 2 + 0 = 0, and (440, 220) gives
    // 1 * 2 + 1 = 3, the yellow one.
    for (int y = 0; y < 440; ++y) {
        for (int x = 0; x < 880; ++x)
            picture.setPixel(x, y, colours[(y / 220) * 2 + x / 440]);
    }
    return picture;
}

// Compares channel by channel and leaves alpha out. With the default tolerance a red of 206
// matches 200, but 207 does not.
bool near(QRgb a, QRgb b, int tolerance = 6) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The rows of makeWebPage. The first two differ in the answer to the size question; the others
// change the template, the folder rights or the outcome of the save.
enum class Case {
    SmallPage,
    FullSize,
    UnwritableWorkFolder,
    CustomTemplate,
    ProjectDialogCancelled,
    SaveFails
};

}  // namespace

// Lets the test table hold a Case in its column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Case)

class WebCaptureTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    // Path of the blocks page inside the fixture's folder, set anew by init.
    QString page;

    // The windows belong to the fixture, so these references hold only between init and cleanup.
    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }

    // "Convert Web Page", then "Browse" to the page, waiting until the screen shows it.
    void openPageInCaptureMode() {
        f().BitBtn5Click();
        QVERIFY(QTest::qWaitForWindowExposed(&link()));
        // Created before the click, so a navigation that completes during the click is still
        // counted; the check below then passes without waiting.
        QSignalSpy complete(link().WebBrowser1, &WebBrowser::NavigateComplete2);
        app->dialogs.fileNames << page;
        QTest::mouseClick(link().BitBtn1, Qt::LeftButton);
        QVERIFY(complete.count() > 0 || complete.wait(60000));
        // Ten pixels in from the corner is well inside the red block, whatever the one-pixel edge
        // does.
        const QPoint corner = link().WebBrowser1->mapToGlobal(QPoint(10, 10));
        ScreenReader screen;
        // A completed navigation doesn't mean the page is painted yet. Polling a single screen
        // pixel until it turns red keeps the capture from taking an empty browser.
        QTRY_VERIFY_WITH_TIMEOUT(
            screen.read(QRect(corner, QSize(1, 1)), &link()).pixel(0, 0) == qRgb(255, 0, 0), 20000);
    }

    // Checks the top row and left column only. They are white because page pixel (0, 0) lands at
    // bitmap pixel (1, 1).
    static void verifyWhiteEdges(const QImage& bitmap) {
        for (int x = 0; x < bitmap.width(); ++x)
            QCOMPARE(bitmap.pixel(x, 0), qRgb(255, 255, 255));
        for (int y = 0; y < bitmap.height(); ++y)
            QCOMPARE(bitmap.pixel(0, y), qRgb(255, 255, 255));
    }

private slots:
    // Qt Test runs this before every test function and every data row, so no row sees windows,
    // dialogs or files of another. The page is flushed and closed when the QFile goes out of
    // scope, before a test opens it.
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
        page = app->folder.file("blocks.html");
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(blocksPage());
    }

    // Without the reset, the next init would build its fixture while the old one was still alive.
    void cleanup() { app.reset(); }

    // Both ways of reading pixels must give the same picture, so the rows share all expectations.
    void captureOneToOne_data() {
        QTest::addColumn<ScreenReader::Path>("path");
        QTest::newRow("screen") << ScreenReader::Path::Screen;
        QTest::newRow("window") << ScreenReader::Path::Window;
    }

    void captureOneToOne() {
        QFETCH(ScreenReader::Path, path);
        openPageInCaptureMode();
        link().Capture->Screen.setPath(path);
        QTest::mouseClick(link().capbutw, Qt::LeftButton);
        // The path must still be the chosen one after the capture; otherwise a row could pass on
        // pixels read the other way.
        QCOMPARE(link().Capture->Screen.path(), path);

        const QImage bitmap = link().Image1->picture();
        QCOMPARE(bitmap.size(), QSize(880, 440));
        verifyWhiteEdges(bitmap);
        // Bitmap pixel (x, y) is the page's pixel (x - 1, y - 1): the browser panel's
        // corner is the origin. Samples at every block's corners and inside.
        for (const Block& b : kBlocks) {
            const QRect r = b.place;
            for (QPoint p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()}) {
                const QPoint at = p + QPoint(1, 1);
                // The shift pushes some samples off the bitmap: the blue block's top right (879,
                // 0) would be at x 880. The cyan block starts at page row 440 and is skipped
                // entirely here.
                if (at.x() >= 880 || at.y() >= 440)
                    continue;
                // QColor drops the alpha of a QRgb, so only red, green and blue are compared.
                QCOMPARE(QColor(bitmap.pixel(at)), QColor(pageColourAt(p)));
            }
        }
        QVERIFY(link().Image1->isVisible());
        QCOMPARE(link().Image1->pos(), QPoint(20, 20));
        QVERIFY(link().Panel3->isVisible());
        QVERIFY(link().Splitter1->isVisible());
        // The view has room beside the browser panel, which keeps its width.
        QCOMPARE(link().Panel1->width(), 898);
        QVERIFY(link().Panel3->width() > 100);
    }

    void captureAndStretch() {
        openPageInCaptureMode();
        // The browser control's largest rectangle while the capture runs.
        QSize browser;
        // Keeps the largest width and height seen, each on its own. The size has to be caught
        // during the capture, since it may differ again afterwards. Returning false lets the
        // browser still handle its resize.
        struct Recorder : QObject {
            QSize* size;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Resize)
                    *size = size->expandedTo(static_cast<QWidget*>(o)->size());
                return false;
            }
        } recorder;
        recorder.size = &browser;
        // Starts from the present size, so the scale below is usable even if no resize arrives.
        browser = link().WebBrowser1->size();
        link().WebBrowser1->installEventFilter(&recorder);
        QTest::mouseClick(link().capstw, Qt::LeftButton);
        link().WebBrowser1->removeEventFilter(&recorder);

        const QImage bitmap = link().Image1->picture();
        QCOMPARE(bitmap.size(), QSize(880, 440));
        verifyWhiteEdges(bitmap);
        QVERIFY(link().Panel5->isVisible());
        QVERIFY(!link().isMaximized());
        QVERIFY(link().Panel3->isVisible());
        QVERIFY(link().Panel3->width() > 100);

        // Page point p lands at 1 + p * 880 / (width - 18), 1 + p * 440 / (height - 18).
        const double sx = 880.0 / (browser.width() - 18), sy = 440.0 / (browser.height() - 18);
        // The int cast truncates. For a browser of 1778x898 both scales are 0.5, so page point
        // (200, 0) lands at (101, 1).
        auto mapped = [&](QPointF p) { return QPoint(1 + int(p.x() * sx), 1 + int(p.y() * sy)); };
        // This includes the cyan block's centre at page row 640, so the browser has to show more
        // rows than that during the capture.
        for (const Block& b : kBlocks) {
            const QPoint at = mapped(QRectF(b.place).center());
            QCOMPARE(QColor(bitmap.pixel(at)), QColor(b.colour));
        }
        // The borders between blocks keep their proportion, within a pixel.
        auto firstChange = [&](QPoint from, QPoint step) {
            const QRgb start = bitmap.pixel(from);
            QPoint p = from;
            // The bounds test comes first because a pixel outside the image may not be read. If
            // the colour never changes, the walk returns the first point past the edge, such as y
            // 440.
            while (QRect(0, 0, 880, 440).contains(p) && bitmap.pixel(p) == start)
                p += step;
            return p;
        };
        // Each walk starts a few page pixels inside its block, clear of the white edge and of
        // blended borders. The allowed pixel covers truncation and scaling.
        QVERIFY(qAbs(firstChange(mapped({10, 10}), {1, 0}).x() - mapped({200, 0}).x()) <= 1);
        QVERIFY(qAbs(firstChange(mapped({210, 10}), {1, 0}).x() - mapped({500, 0}).x()) <= 1);
        QVERIFY(qAbs(firstChange(mapped({10, 10}), {0, 1}).y() - mapped({0, 150}).y()) <= 1);
        QVERIFY(qAbs(firstChange(mapped({10, 160}), {0, 1}).y() - mapped({0, 440}).y()) <= 1);
        // The last block ends where the page does, or with the browser's visible part.
        const int pageEnd = qMin(840, browser.height() - 18);
        // With 880 visible rows at scale 0.5 the white below the page starts near 1 + 420 = 421.
        // With 700 visible rows the block fills the bitmap, the walk stops at 440, and the
        // expected 441 is within the allowed pixel.
        QVERIFY(qAbs(firstChange(mapped({10, 450}), {0, 1}).y() - mapped({0, double(pageEnd)}).y()) <= 1);
    }

    void surfHelpAndFinishedViewing() {
        f().BitBtn5Click();
        TForm2& w = link();
        QVERIFY(!w.Button2->isEnabled());
        QTest::mouseClick(w.Edit5, Qt::LeftButton);
        QVERIFY(w.Button2->isEnabled());

        // Enter in the surf box goes to the text exactly as typed.
        QSignalSpy complete(w.WebBrowser1, &WebBrowser::NavigateComplete2);
        // The query and fragment would show any rewriting of the address on its way to the
        // browser.
        const QString typed = QUrl::fromLocalFile(page).toString() + "?as=typed#here";
        w.Edit5->setText(typed);
        QTest::keyClick(w.Edit5, Qt::Key_Return);
        // Enabled while the navigation is under way and disabled again once it completes, so this
        // check has to come before the wait.
        QVERIFY(w.SpeedButton1->isEnabled());
        QVERIFY(complete.wait(60000));
        QCOMPARE(w.WebBrowser1->LocationURL(), typed);
        QCOMPARE(w.Edit1->text(), typed);
        QVERIFY(!w.SpeedButton1->isEnabled());
        QVERIFY(w.capbutw->isEnabled() && w.capstw->isEnabled());
        QVERIFY(!w.butweb1->isEnabled());

        app->dialogs.expect(
            "Press \"Capture WSWYG\" to capture an image of your web page.   As an alternate "
            "method, load the URL into a browser and then hold <ALT>,and while holding down the "
            "ALT key, press PrtScr (Printscreen)  to capture the contents to the clipboard.  Then "
            "paste the image into Windows Paint or your favorite graphics program. Then save it as "
            "a BMP or JPG. Then you can load it into the program.");
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        QCOMPARE(app->dialogs.shown.size(), 1);
        QCOMPARE(app->dialogs.shown[0].caption, QString("How to capture your web page"));

        // No capture was made here, so the panel is shown by hand to give Button1 something to
        // hide. The same click enables butweb1, which is why the tests below press it first.
        w.Panel3->show();
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(w.Panel3->isHidden());
        QVERIFY(w.butweb1->isEnabled());
    }

    void makeWebPage_data() {
        QTest::addColumn<Case>("kind");
        QTest::newRow("small page") << Case::SmallPage;
        QTest::newRow("full size") << Case::FullSize;
        QTest::newRow("unwritable work folder") << Case::UnwritableWorkFolder;
        QTest::newRow("custom template") << Case::CustomTemplate;
        QTest::newRow("project dialog cancelled") << Case::ProjectDialogCancelled;
        QTest::newRow("save fails") << Case::SaveFails;
    }

    // Runs the whole way from captured picture to saved project. The page is made before the save
    // dialogs appear, so a cancelled or failed save still leaves a new, unsaved page.
    void makeWebPage() {
        QFETCH(Case, kind);
        ScriptedDialogs& dialogs = app->dialogs;
        // Project and picture go to a folder anyone may write, as the unwritable case
        // runs as an unprivileged user.
        QTemporaryDir out;
        // QTemporaryDir gives access to its owner alone; this opens the folder to everyone.
        QFile::setPermissions(out.path(), QFileDevice::Permissions(0x7777));
        const QString project = out.filePath("site.zdlp"), image = out.filePath("site.jpg");
        // The byte \xe9 is not ASCII and not valid UTF-8 by itself, so it shows that template
        // lines are kept as raw bytes.
        const QList<QByteArray> custom = {"<html>", "custom \xe9", "<! area tags >", "</html>"};
        // The template has to be in the program folder before the page is made. Its lines end in
        // CR LF, which must not show up in the page's lines.
        if (kind == Case::CustomTemplate) {
            QFile file(f().ProgramFolder + "bl3799uef.fle");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(custom.join("\r\n") + "\r\n");
        }
        // The page-size indicator as another page left it.
        f().RadioButton2->setChecked(true);
        // Disabled first, so that finding it enabled later proves the new page did it.
        f().BitBtn2->setEnabled(false);

        f().BitBtn5Click();
        link().Image1->setPicture(quarters());
        link().Panel3->show();
        QTest::mouseClick(link().Button1, Qt::LeftButton);
        // No keeps the full 880x440 picture, Yes halves it to 440x220.
        dialogs.answers = {kind == Case::FullSize ? Dialogs::No : Dialogs::Yes};
        // Used in order: project first, then image. The null name cancels the project dialog, and
        // the folder "missing" is never created, so writing there fails.
        dialogs.fileNames = {kind == Case::ProjectDialogCancelled ? QString()
                             : kind == Case::SaveFails            ? out.filePath("missing/site.zdlp")
                                                                  : project,
                             image};
        dialogs.expect("Do you wish to make a small page 440x220 ?");
        // The picture lies beside the project file: the first file to fail.
        const QString failed = "Unable to save image to disk\n\n" + out.filePath("missing/site.jpg") +
                               ": No such file or directory";
        if (kind == Case::SaveFails)
            dialogs.expect(failed);
        if (kind == Case::UnwritableWorkFolder)
            dialogs.expect("Unable to save file. Disk may be full");
        {
            // Scoped to the click alone, so the checks below and the clean-up don't run under the
            // restriction.
            std::unique_ptr<NoWriteAccess> readOnly;
            if (kind == Case::UnwritableWorkFolder)
                readOnly = std::make_unique<NoWriteAccess>(f().WorkFolder);
            QTest::mouseClick(link().butweb1, Qt::LeftButton);
        }

        // The question, the disk message where saving failed, then both dialogs.
        QStringList asked;
        // One line for each dialog, so a single comparison checks kinds, texts and order. A save
        // dialog carries its title in the request, the others carry a text.
        for (const ScriptedDialogs::Shown& s : dialogs.shown)
            asked << s.kind + ": " + s.caption + ": " + (s.kind == "save" ? s.request.title : s.text);
        QStringList expected = {"question: Question: Do you wish to make a small page 440x220 ?"};
        if (kind == Case::UnwritableWorkFolder)
            expected << "message: Error: Unable to save file. Disk may be full";
        // A cancelled project dialog stops the save: nothing is written, the new page
        // stays unsaved.
        expected << "save: : Save Project File";
        if (kind != Case::ProjectDialogCancelled)
            expected << "save: : Save Image As";
        if (kind == Case::SaveFails)
            expected << "message: File Save Error: " + failed;
        QCOMPARE(asked, expected);
        QCOMPARE(dialogs.shown[0].buttons, Dialogs::Yes | Dialogs::No);
        // When the save fails, the last dialog is the error message, which asks for no file.
        // Otherwise the proposed name shows where the save stopped: the default project name after
        // a cancel, or the image name derived from site.zdlp.
        if (kind != Case::SaveFails)
            QCOMPARE(dialogs.shown.last().request.fileName,
                     kind == Case::ProjectDialogCancelled ? QString("Project1.zdlp") : QString("site.jpg"));

        const QImage picture = f().Image1->picture();
        const bool small = kind == Case::SmallPage || kind == Case::CustomTemplate ||
                           kind == Case::ProjectDialogCancelled || kind == Case::SaveFails;
        QCOMPARE(picture.size(), small ? QSize(440, 220) : QSize(880, 440));
        // Scales the sample points with the picture: (100, 50) in the small page and (200, 100) in
        // the full one both lie in the top left quarter.
        const int s = small ? 1 : 2;
        QVERIFY(near(picture.pixel(100 * s, 50 * s), qRgb(200, 30, 30)));
        QVERIFY(near(picture.pixel(330 * s, 165 * s), qRgb(230, 230, 40)));
        QCOMPARE(f().HalfScaleLoad, quint8(0));
        // Left as they were when saving failed.
        QCOMPARE(f().RadioButton1->isChecked(), small);
        QCOMPARE(f().RadioButton2->isChecked(), !small);
        QCOMPARE(f().Label16->text(),
                 small ? QString("440x220 to allow for hand held devices to visit your site")
                       : QString("880x440 for your regular PC web Browser"));
        // The != works as an exclusive or: the temporary JPEG must exist in every case but the
        // unwritable one, where it must not.
        QVERIFY(QFile::exists(f().WorkFolder + PictureFiles::temporaryJpegName()) !=
                (kind == Case::UnwritableWorkFolder));

        QVERIFY(f().BitBtn2->isEnabled());
        QVERIFY(link().Image1->picture().isNull());
        QVERIFY(!link().isVisible());
        QCOMPARE(f().Label13->text(), QString("Use the tools to outline your links on the image"));
        QVERIFY(f().Label13->isVisible());

        // The expected text comes from initmemo itself, so a change to the built-in template needs
        // no change here.
        PageDocument builtIn;
        initmemo(builtIn);
        QCOMPARE(f().Memo1.lines(), kind == Case::CustomTemplate ? custom : builtIn.lines());
        // A cancelled or failed save leaves the new page unsaved, and no file written.
        const bool saved = kind != Case::ProjectDialogCancelled && kind != Case::SaveFails;
        QCOMPARE(QFile::exists(project), saved);
        QCOMPARE(QFile::exists(image), saved);
        QCOMPARE(f().Edit6->text(), saved ? QString("site.jpg") : QString());
        QCOMPARE(f().Work.hasUnsavedWork(), !saved);
        if (saved) {
            // The project file names the picture written with it.
            QStringList lines;
            QVERIFY(ProjectFile::read(project, lines));
            // value() gives an empty string for a list that is too short, so a truncated project
            // file fails the comparison instead of reading out of range.
            QCOMPARE(lines.value(6), QString("site.jpg"));
        }
    }

    // "Make Web Page" with the capture already made into a page: a message, and
    // the work made since stays as it is.
    void makeWebPageWithNothingCapturedChangesNothing() {
        ScriptedDialogs& dialogs = app->dialogs;
        QTemporaryDir out;
        f().BitBtn5Click();
        link().Image1->setPicture(quarters());
        QTest::mouseClick(link().Button1, Qt::LeftButton);
        dialogs.answers = {Dialogs::Yes};
        dialogs.fileNames = {out.filePath("site.zdlp"), out.filePath("site.jpg")};
        dialogs.expect("Do you wish to make a small page 440x220 ?");
        QTest::mouseClick(link().butweb1, Qt::LeftButton);
        // The size question and the two save dialogs.
        QCOMPARE(dialogs.shown.size(), 3);
        // Work made after the page, which a second page would wipe out.
        f().Areas->writeArea({AreaFields::Shape::Rect, 10, 20, 30, 40, 2, {}, "alt", "kept.html"});
        f().showHint("after the first page");

        // The link window opened again on its capture view, the button still enabled.
        f().BitBtn5Click();
        QVERIFY(link().butweb1->isEnabled());
        QVERIFY(link().Image1->picture().isNull());
        // Everything a second page could change is recorded before the button is pressed again.
        const QList<QByteArray> lines = f().Memo1.lines();
        const QImage picture = f().Image1->picture();
        const int steps = f().Areas->history().count(), at = f().Areas->history().index();
        const bool small = f().RadioButton1->isChecked(), full = f().RadioButton2->isChecked();
        const QByteArray project = fileBytes(out.filePath("site.zdlp"));
        // Forgets the three earlier dialogs, so that shown[0] below is the one from the second
        // press.
        dialogs.reset();
        dialogs.expect("Capture a page first, with \"Capture WSWG\" or \"Capture and Stretch\".");
        QTest::mouseClick(link().butweb1, Qt::LeftButton);

        QCOMPARE(dialogs.texts(),
                 QStringList{"Capture a page first, with \"Capture WSWG\" or \"Capture and Stretch\"."});
        QCOMPARE(dialogs.shown[0].caption, QString("Make Web Page"));
        QCOMPARE(dialogs.shown[0].buttons, int(Dialogs::Ok));
        QCOMPARE(f().Memo1.lines(), lines);
        QVERIFY(f().Memo1.indexOfContaining("kept.html") >= 0);
        QCOMPARE(f().Image1->picture(), picture);
        // The count shows a step added, the index shows one undone or redone.
        QCOMPARE(f().Areas->history().count(), steps);
        QCOMPARE(f().Areas->history().index(), at);
        QCOMPARE(f().RadioButton1->isChecked(), small);
        QCOMPARE(f().RadioButton2->isChecked(), full);
        QCOMPARE(f().Label13->text(), QString("after the first page"));
        QVERIFY(link().isVisible());
        QCOMPARE(fileBytes(out.filePath("site.zdlp")), project);
    }

    // The page made from a capture replaces the work as one step: undone, the page
    // document and the picture are back byte for byte and pixel for pixel.
    void makeWebPageIsOneUndoStep() {
        ScriptedDialogs& dialogs = app->dialogs;
        QTemporaryDir out;
        QImage picture(300, 200, QImage::Format_RGB888);
        picture.fill(qRgb(12, 34, 56));
        // One odd pixel makes the picture more than a plain fill, so a lost or rescaled picture
        // can't compare equal by chance.
        picture.setPixel(7, 9, qRgb(200, 100, 0));
        f().Work.setPicture(picture);
        const QImage before = f().Image1->picture();
        QCOMPARE(before, picture);
        // Leaves the work unsaved, which brings up the save question below, and puts a step under
        // the page's own in the history.
        f().Areas->writeArea({AreaFields::Shape::Rect, 1, 2, 3, 4, 2, {}, "old", "old.html"});
        const QList<QByteArray> beforeLines = f().Memo1.lines();

        f().BitBtn5Click();
        link().Image1->setPicture(quarters());
        QTest::mouseClick(link().Button1, Qt::LeftButton);
        // The work before is unsaved: the guard asks first, answered No.
        dialogs.answers = {Dialogs::No, Dialogs::No};
        dialogs.fileNames = {out.filePath("site.zdlp"), out.filePath("site.jpg")};
        dialogs.expect("Save Project First?");
        dialogs.expect("Do you wish to make a small page 440x220 ?");
        QTest::mouseClick(link().butweb1, Qt::LeftButton);
        const QList<QByteArray> madeLines = f().Memo1.lines();
        const QImage made = f().Image1->picture();
        QCOMPARE(made.size(), QSize(880, 440));
        // Without a real difference, the comparison after the undo would prove nothing.
        QVERIFY(madeLines != beforeLines);

        QUndoStack& history = f().Areas->history();
        QCOMPARE(history.undoText(), QString("Make Web Page"));
        history.undo();
        QCOMPARE(f().Memo1.lines(), beforeLines);
        QCOMPARE(f().Image1->picture(), before);
        // The area written before is its own step, still there to undo.
        QCOMPARE(history.undoText(), QString("Write Area"));
        // Redo has to bring back both the text and the picture, as the step holds the two
        // together.
        history.redo();
        QCOMPARE(f().Memo1.lines(), madeLines);
        QCOMPARE(f().Image1->picture(), made);
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
ZENDOLYN_QTEST_MAIN(WebCaptureTest)
#include "WebCaptureTest.moc"
