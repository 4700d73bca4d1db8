/*
 * Drives three exports of a finished image map through a live main window and checks the
 * clipboard, the files in the projects folder, the hint label and the dialogs. Each test gets its
 * own AppFixture, built before it and destroyed after it. Tests that need something to export
 * first call doneWork, then trigger an export by shortcut, button or action. Several take a
 * snapshot of the editing state beforehand and compare it afterwards, so an export that edited the
 * lines or added an undo step would fail.
 */
#include <cerrno>
#include <cstring>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTest>
#include <QUndoStack>

#include "app/MapExports.h"
#include "areas/AreaTag.h"
#include "areas/MapNames.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"

// "Copy HTML for another page", "Save HTML for another page…" and "Save as SVG" in
// the running main window: what they give for the work, where they write it, and that
// the work and the published page are left as they were.
class MapExportsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // Looked up through app on each call, because init builds a new fixture, and with it a new
    // form, for each test.
    TForm1& form() { return app->form1(); }
    MapExports& exports() { return *app->form1().Exports; }
    QString projects() { return form().ProjectsFolder; }

    // Gives an empty array when the file cannot be opened, so a missing file shows up in the
    // callers as a failed text comparison.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // These two tags are expected back byte for byte in the copied HTML, in the order first,
    // second.
    const QByteArray first =
        R"(<AREA SHAPE="RECT" ALT="Shoes" COORDS="20,20,120,100" HREF="shoes.html" TARGET="_self" >)";
    const QByteArray second =
        R"(<AREA SHAPE="CIRCLE" ALT="Hats" COORDS="200,60,40" HREF="hats.html" TARGET="_self" >)";

    // A work as after "Done": areas written, the picture saved as shop.jpg in the
    // project's folder, a description and a language, the outline tick on.
    void doneWork() {
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(30, 120, 200));
        form().Work.setPicture(picture);
        QVERIFY(picture.save(projects() + "shop.jpg", "JPG"));
        form().Work.setPictureName("shop.jpg");
        form().Work.edit("Write HTML", [this] {
            // Each insert goes directly below the markers and pushes earlier tags down, so second
            // is inserted before first to end up under it.
            insertBelowAreaMarkers(form().Memo1, second);
            insertBelowAreaMarkers(form().Memo1, first);
        });
        // Changes a copy of the current texts and hands it back whole, so fields not named here
        // keep their values.
        PageInfoTexts info = form().Work.pageInfo();
        info.pictureDescription = "Our shop window";
        info.pageLanguage = "en";
        info.showAreas = true;
        form().Work.setPageInfo(info);
    }

    // Ctrl+Shift+C, as typed into the active main window.
    void copyKeys() {
        // Key shortcuts work only in the active window, and activation is asynchronous, so the key
        // is sent after the wait.
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        QTest::keyClick(&form(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // Snapshot of what an export must leave alone. The index is held beside the step count because
    // an undo moves the index while the count stays the same.
    struct Work {
        QList<QByteArray> lines;
        int steps;
        int index;
        bool unsaved;
        bool operator==(const Work&) const = default;
    };
    Work work() {
        return {form().Memo1.lines(), form().Work.history().count(), form().Work.history().index(),
                form().Work.hasUnsavedWork()};
    }

private slots:
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
        // A known text on the clipboard lets a test tell "nothing was copied" from "something was
        // copied".
        QGuiApplication::clipboard()->setText("before");
    }

    void cleanup() { app.reset(); }

    void copyPutsThePictureAndItsMapOnTheClipboard() {
        doneWork();
        const Work before = work();
        copyKeys();
        const QString text = QGuiApplication::clipboard()->text();
        // Built with the same function and folder as the expected map name, so the test does not
        // depend on how a unique name is formed.
        const QString name = QString::fromLatin1(MapNames::unique("shop", projects()));
        // A single arg() call fills both %1 places, so name and id must be equal.
        QVERIFY2(text.startsWith(QStringLiteral("<map name=\"%1\" id=\"%1\" lang=\"en\">\n").arg(name)),
                 qPrintable(text));
        QVERIFY(text.contains(QString::fromLatin1(first + '\n' + second + "\n</map>\n")));
        QVERIFY(text.contains(
            QStringLiteral("<img src=\"shop.jpg\" alt=\"Our shop window\" usemap=\"#%1\"").arg(name)));
        QVERIFY(text.contains(QLatin1String("Show areas on hover and focus")));
        QVERIFY(!text.contains(QLatin1String("Fit small screens")));
        QVERIFY(form().Label13->isVisible());
        QVERIFY2(form().Label13->text().contains(QLatin1String("upload shop.jpg")),
                 qPrintable(form().Label13->text()));
        QVERIFY(before == work());
        // Copying must not leave an HTML file in the projects folder.
        QVERIFY(!QFile::exists(projects() + "shop.html"));

        // The start menu's button copies the same and puts the menu away.
        QGuiApplication::clipboard()->setText("before");
        // The clipboard was reset above, so finding the same text again proves that the button
        // copied it. The panel is shown first so that its hiding can be observed.
        form().Panel3->show();
        QTest::mouseClick(exports().CopyButton, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(!form().Panel3->isVisible());
    }

    void theSameTextIsSavedToAFile() {
        doneWork();
        copyKeys();
        const QString copied = QGuiApplication::clipboard()->text();
        const Work before = work();
        // Queues the answer for the file dialog that the action opens; the name proposed by the
        // dialog is checked separately below.
        app->dialogs.fileNames = {projects() + "for-my-blog.html"};
        exports().SaveHtmlAction->trigger();
        QCOMPARE(app->dialogs.shown.size(), 1);
        QCOMPARE(app->dialogs.shown[0].request.fileName, "shop.snippet.html");
        // The file has CRLF line ends where the clipboard has LF: "a\nb" copied is "a\r\nb" saved.
        // The replacement works on a temporary copy, as replace() changes its string in place.
        QCOMPARE(QString::fromLatin1(readFile(projects() + "for-my-blog.html")),
                 QString(copied).replace("\n", "\r\n"));
        QVERIFY(before == work());
        // Cancelled, nothing is written.
        app->dialogs.fileNames = {QString()};
        // The empty file name queued above stands for Cancel, so the earlier file must still be
        // the only HTML file.
        exports().SaveHtmlAction->trigger();
        QCOMPARE(QDir(projects()).entryList({"*.html"}, QDir::Files), QStringList{"for-my-blog.html"});
    }

    void theSvgGoesBesideTheJpeg() {
        doneWork();
        const Work before = work();
        form().Panel3->show();
        QTest::mouseClick(exports().SvgButton, Qt::LeftButton);
        const QByteArray svg = readFile(projects() + "shop.svg");
        QVERIFY2(svg.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "), svg.constData());
        // The view box takes the pixel size of the picture made in doneWork, 440 by 220.
        QVERIFY(svg.contains("viewBox=\"0 0 440 220\""));
        QVERIFY(svg.contains("<title id=\"" + MapNames::unique("shop", projects()) +
                             "-title\">Our shop window</title>"));
        QVERIFY(svg.indexOf("xlink:href=\"shoes.html\"") < svg.indexOf("xlink:href=\"hats.html\""));
        QVERIFY(form().Label13->text().contains(QLatin1String("shop.svg")));
        QVERIFY(before == work());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. The list also shows that no other file was left in the folder.
        QCOMPARE(QDir(projects()).entryList(QDir::Files), (QStringList{"shop.jpg", "shop.svg"}));
    }

    void withoutAJpegTheHintSaysWhatToDo() {
        // doneWork is left out on purpose: no picture has been saved or named here.
        const Work before = work();
        copyKeys();
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
        QVERIFY2(form().Label13->text().startsWith(QLatin1String("Save the picture as JPEG first")),
                 qPrintable(form().Label13->text()));
        exports().SvgAction->trigger();
        exports().SaveHtmlAction->trigger();
        // The missing JPEG has to be noticed before a file name is asked for, so no dialog may
        // have appeared.
        QVERIFY(app->dialogs.shown.isEmpty());
        QVERIFY(before == work());
        QVERIFY(QDir(projects()).entryList(QDir::Files).isEmpty());
    }

    void aFailedWriteSaysWhichFileAndWhy() {
        doneWork();
        // A folder where the SVG would go: it cannot be replaced by a file.
        QVERIFY(QDir(projects()).mkdir("shop.svg"));
        // The reason is taken from strerror, so the expected message follows the system's own
        // wording for EISDIR.
        app->dialogs.expect(QStringLiteral("Cannot create file %1: %2.")
                                .arg(QDir::toNativeSeparators(projects() + "shop.svg"),
                                     QString::fromLocal8Bit(std::strerror(EISDIR))));
        copyKeys();
        // Through a queued call, so the failure reaches the error report as a user's click would.
        QMetaObject::invokeMethod(exports().SvgAction, &QAction::trigger, Qt::QueuedConnection);
        // The queued trigger runs only once events are processed, which this macro does while it
        // waits for the dialog.
        QTRY_COMPARE(app->dialogs.shown.size(), 1);
        QVERIFY(!form().Label13->text().contains(QLatin1String("Saved")));
        // The failed save must leave the folder that was in its way untouched.
        QVERIFY(QFileInfo(projects() + "shop.svg").isDir());
    }
};

ZENDOLYN_QTEST_MAIN(MapExportsTest)
#include "MapExportsTest.moc"
