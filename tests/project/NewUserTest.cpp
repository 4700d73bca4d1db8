/*
 * Drives the main window and the link window with simulated mouse input through one long scenario,
 * queueing the dialog answers ahead and comparing the files left on disk. Two static helpers hold
 * the repeated parts: one outlines an area and fills in its link, the other publishes the page.
 * The single test slot uses them first in a new program and then, after a restart over the same
 * folder, publishes the reopened project. The bytes published first are kept in memory and must
 * come out again, so whatever the project files fail to carry shows up as a difference.
 */
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "base/PictureView.h"
#include "imaging/JpegCodec.h"
#include "support/AppFixture.h"
#include "support/FileBytes.h"
#include "support/WindowTestMain.h"

// A user's whole round: a page made, saved as a project, the program left and
// started again, the project opened and published once more.
class NewUserTest : public QObject {
    Q_OBJECT

    static void outlineAndLink(AppFixture& app, QToolButton* tool, QPoint from, QPoint to, const QString& url,
                               const QString& alt) {
        TForm1& form = app.form1();
        QTest::mouseClick(tool, Qt::LeftButton);
        QTest::mousePress(form.Image1, Qt::LeftButton, {}, from);
        // Passing through the midpoint makes this a drag and not one jump: from (20, 30) to (140,
        // 110) the first move lands on (80, 70).
        QTest::mouseMove(form.Image1, (from + to) / 2);
        QTest::mouseMove(form.Image1, to);
        QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, to);
        // A failed QVERIFY returns from this helper alone; the calling slot goes on with its next
        // line.
        QVERIFY(app.form2().isVisible());
        app.form2().Edit1->setText(url);
        app.form2().Edit2->setText(alt);
        QTest::mouseClick(app.form2().BitBtn6, Qt::LeftButton);
    }

    // "HTML Menu", "Done" with the picture saved as page.jpg, "Save as web page".
    static void publish(AppFixture& app, const QString& projects) {
        TForm1& form = app.form1();
        QTest::mouseClick(form.Label4, Qt::LeftButton);
        // Answers and names are queued before the click because the dialogs are answered while it
        // is being handled.
        app.dialogs.answers << Dialogs::Ok;
        app.dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app.dialogs.fileNames << projects + "mysite.jpg";
        QTest::mouseClick(form.PageInfo->Button2, Qt::LeftButton);
        QVERIFY(form.bwebsave->isEnabled());
        QTest::mouseClick(form.bwebsave, Qt::LeftButton);
    }

private slots:
    void pageSurvivesAProjectRoundTrip() {
        AppFixture app;
        app.form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.form1()));
        TForm1* form = &app.form1();
        QTRY_VERIFY(!form->Timer1->isActive());
        const QString projects = form->ProjectsFolder;
        QImage photo(440, 220, QImage::Format_RGB888);
        // The colours stay within 0 to 255 without clamping: at x = 439 red is 219 and blue 36.
        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < 440; ++x)
                photo.setPixelColor(x, y, QColor(x / 2, y, 255 - x / 2));
        JpegCodec::writeEncoded(JpegCodec::encode(photo), app.folder.file("holiday.jpg"));

        // New project, named at once, with a picture.
        app.dialogs.fileNames << projects + "mysite.zdlp" << app.folder.file("holiday.jpg");
        app.dialogs.answers << Dialogs::Yes;
        app.dialogs.expect("Do you want to load an existing picture now?");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QVERIFY(form->Panel3->isHidden());
        QCOMPARE(form->windowTitle(), QString("mysite"));
        QCOMPARE(form->Image1->picture().size(), QSize(440, 220));

        outlineAndLink(app, form->SpeedButton2, {20, 30}, {140, 110}, "http://example.com/a", "First");
        outlineAndLink(app, form->SpeedButton1, {250, 40}, {330, 120}, "http://example.com/b", "Second");
        form->PageInfo->Edit1->setText("Ann Author");
        form->PageInfo->Edit5->setText("My site");
        publish(app, projects);
        const QByteArray published = fileBytes(projects + "mysite.html");
        QVERIFY(published.contains("http://example.com/a"));
        QVERIFY(published.contains("My site"));

        // "&Save Project" from the menu writes back to the project's own files without
        // asking, then "&Exit".
        QTest::mouseClick(form->SpeedButton16, Qt::LeftButton);
        QTRY_VERIFY(!form->Timer1->isActive());
        // The count is taken here so that any dialog raised by the save makes the next comparison
        // fail.
        const qsizetype shownBefore = app.dialogs.shown.size();
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        QCOMPARE(app.dialogs.shown.size(), shownBefore);
        // The picture was not changed after loading, so the copy must match the loaded file byte
        // for byte.
        QCOMPARE(fileBytes(projects + "mysite.jpg"), fileBytes(app.folder.file("holiday.jpg")));
        QTest::mouseClick(form->SpeedButton16, Qt::LeftButton);
        QTRY_VERIFY(!form->Timer1->isActive());
        app.dialogs.answers << Dialogs::No;
        app.dialogs.expect("Save project before exit?");
        QTest::mouseClick(form->Button13, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QVERIFY(app.dialogs.fileNames.isEmpty());

        // A new run: open the project and publish again.
        app.restart();
        // The pointer is fetched again because the restarted program has its own form; the old one
        // must not be used.
        form = &app.form1();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTRY_VERIFY(!form->Timer1->isActive());
        app.dialogs.fileNames << projects + "mysite.zdlp";
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        QCOMPARE(form->ProjectOpen, quint8(1));
        QCOMPARE(form->PageInfo->Edit5->text(), QString("My site"));
        // Without this removal the file of the first run could satisfy the comparison although
        // nothing was published.
        QFile::remove(projects + "mysite.html");
        publish(app, projects);
        QCOMPARE(fileBytes(projects + "mysite.html"), published);
    }
};

ZENDOLYN_QTEST_MAIN(NewUserTest)
#include "NewUserTest.moc"
