/*
 * Drives the page information panel through a complete application fixture and checks what ends up
 * in the page document, in files on disk and in the dialogs. Before each test init() builds a new
 * fixture with a 440x220 picture; the dialogs are scripted, so answers, file names and expected
 * messages must be queued before the click that uses them. The usual path opens the panel with
 * Label4Click(), sets ticks and texts, presses "Done" through done(), which fills form().Memo1 and
 * saves the JPEG, and then clicks bwebsave to write the HTML beside that JPEG and show it in the
 * browser window.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include "app/AccessiblePageTexts.h"
#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "app/PagePublisher.h"
#include "areas/AreaTag.h"
#include "areas/PublishedAreas.h"
#include "base/PictureView.h"
#include "document/FittedPageLines.h"
#include "document/LanguageTag.h"
#include "document/PageTemplate.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"
#include "web/MiniBrowserWindow.h"
#include "web/WebBrowser.h"

// The "HTML Menu" panel and "Save as web page", driven through the main window.
class PageInfoPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    // Looked up through the fixture on each call, so no reference outlives the fixture when
    // cleanup() destroys it.
    TForm1& form() { return app->form1(); }
    PageInfoPanel& panel() { return *app->form1().PageInfo; }
    QString projects() { return form().ProjectsFolder; }

    // A file that cannot be opened gives the same empty array as an empty file. Comparisons with a
    // filled page still fail then, but an expected empty result would not show that the file is
    // missing.
    QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // "Done" answered with the given button, the JPEG saved under name in Projects.
    void done(Dialogs::Button answer, const QString& name) {
        // The click at the end runs the question and the save dialog before it returns, so the
        // answer, the expected text and the file name are all queued first. An empty name is
        // queued as an empty string, not as the bare folder path.
        app->dialogs.answers = {answer};
        app->dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app->dialogs.fileNames = {name.isEmpty() ? QString() : projects() + name};
        QTest::mouseClick(panel().Button2, Qt::LeftButton);
    }

private slots:
    // The assignment builds the new fixture before it destroys what app held. cleanup() has
    // emptied app by then, so two fixtures do not exist side by side.
    void init() {
        app = std::make_unique<AppFixture>();
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(30, 120, 200));
        form().Work.setPicture(picture);
        form().show();
        // The startup timer has to run out before a test begins. The tests watch Timer2 and
        // positions, and should not start while the window is still working through its own
        // opening.
        QTRY_VERIFY(!form().Timer1->isActive());
        form().Panel3->hide();
    }

    void cleanup() { app.reset(); }

    // Both labels open the same panel at different heights, and the slide moves it 30 pixels down:
    // 288 to 318 for Label3, 240 to 270 for Label4. The second opening also shows that an open
    // panel is moved to the other start position.
    void openingSlidesThirtyPixelsAndTakesASnapshot() {
        QTest::mouseClick(form().Label3, Qt::LeftButton);
        QVERIFY(form().Panel4->isVisible());
        // The timer needs the event loop to tick, and the click returns without running it, so the
        // panel is still at its starting place here.
        QCOMPARE(form().Panel4->pos(), QPoint(4, 288));
        QVERIFY(form().Timer2->isActive());
        QTRY_VERIFY(!form().Timer2->isActive());
        QCOMPARE(form().Panel4->y(), 318);
        QCOMPARE(form().SlideStep, 0);
        const QString snapshot = form().WorkFolder + "temp$_$52$$0$.bmp";
        // QImage gives an empty size for a file it cannot load, so this one comparison proves both
        // that the snapshot was written and that it has the size of the picture set in init().
        QCOMPARE(QImage(snapshot).size(), QSize(440, 220));

        QTest::mouseClick(form().Label4, Qt::LeftButton);
        QCOMPARE(form().Panel4->y(), 240);
        QTRY_VERIFY(!form().Timer2->isActive());
        QCOMPARE(form().Panel4->y(), 270);
    }

    void rowLabelsSitWhereTheLayoutPutsThem() {
        // Positions are relative to the label's parent, so they do not depend on where the panel
        // itself stands or whether it is sliding.
        const QList<std::pair<QLabel*, QPoint>> labels = {
            {panel().Label5, {64, 8}},    {panel().Label6, {16, 40}},    {panel().Label7, {16, 72}},
            {panel().Label8, {16, 104}},  {panel().Label9, {16, 136}},   {panel().Label11, {16, 168}},
            {panel().Label12, {16, 200}}, {panel().Label14, {368, 200}}, {panel().Label15, {368, 216}},
        };
        // The label's text goes into the failure message, since a bare mismatch inside the loop
        // would not tell which row is out of place.
        for (const auto& [label, place] : labels)
            QVERIFY2(label->pos() == place, qPrintable(label->text()));
    }

    // Opening again puts the panel back to 240 but does not restart the count of steps. A full
    // slide is 30 pixels in steps of 2, so 15 steps; six are used up before the second opening,
    // nine remain, and the panel rests at 240 + 18 = 258.
    void reopeningWhileSlidingRestsLessThanThirtyBelow() {
        panel().Label4Click();
        // With the timer stopped the steps are made by direct calls, so exactly six happen however
        // slow the machine is. The second opening has to start the timer again, or the panel would
        // stay at 240.
        form().Timer2->stop();
        for (int i = 0; i < 6; ++i)
            panel().Timer2Timer();
        panel().Label4Click();
        QTRY_VERIFY(!form().Timer2->isActive());
        QCOMPARE(form().Panel4->y(), 240 + 9 * 2);
    }

    void snapshotFailureReachesTheErrorReport() {
        // The snapshot goes into the work folder, so removing that folder makes the write fail.
        // The panel must open all the same.
        QVERIFY(QDir(form().WorkFolder).removeRecursively());
        app->dialogs.expect("Cannot create file " + form().WorkFolder + "temp$_$52$$0$.bmp.");
        QTest::mouseClick(form().Label4, Qt::LeftButton);
        QVERIFY(form().Panel4->isVisible());
        // Comparing the whole list proves that the failure is reported once and that nothing else
        // was shown.
        QCOMPARE(app->dialogs.texts(),
                 QStringList{"Cannot create file " + form().WorkFolder + "temp$_$52$$0$.bmp."});
    }

    void doneWithDefaultTicksWritesTitleCopyrightAndImage() {
        panel().Label4Click();
        done(Dialogs::Ok, "page.jpg");
        // The dialogs are recorded in the order they appear: the question comes first, at index 0,
        // and the save dialog second, at index 1.
        const ScriptedDialogs::Shown& q = app->dialogs.shown[0];
        QCOMPARE(q.text, QString("OK to write information beside check marks to HTML Document now?"));
        QCOMPARE(q.caption, QString("About to process web page"));
        QCOMPARE(q.buttons, Dialogs::Ok | Dialogs::Cancel);
        QCOMPARE(app->dialogs.shown[1].kind, QString("save"));
        QCOMPARE(app->dialogs.shown[1].request.fileName, QString("Project1.jpg"));

        const PageDocument& doc = form().Memo1;
        QCOMPARE(doc.line(3), QByteArray("~Unknown Author"));
        QCOMPARE(doc.line(12), QByteArray("~Unknown Keywords"));
        QCOMPARE(doc.line(19), QByteArray("Blank"));
        QCOMPARE(doc.line(21), QByteArray("<!Copyright (c) Year -Your Name Here - optional>"));
        QCOMPARE(doc.line(30), QByteArray("page.jpg"));
        QVERIFY(QFile::exists(projects() + "page.jpg"));
        // A finished "Done" closes the panel, allows publishing and gives the save button of the
        // other window back. The cancelling test below expects the same except for publishing.
        QVERIFY(!form().Panel4->isVisible());
        QVERIFY(form().bwebsave->isEnabled());
        QVERIFY(app->form2().BitBtn6->isEnabled());
        QCOMPARE(form().EmbossMode, 0);
    }

    void cancelToTheQuestionStillSavesAndFillsTheImageLine() {
        const QList<QByteArray> before = form().Memo1.lines();
        panel().Label4Click();
        done(Dialogs::Cancel, "shop.jpg");
        // The expectation is the old document with one line replaced, so a change to any other
        // line fails the test too.
        QList<QByteArray> expected = before;
        expected[30] = "shop.jpg";
        QCOMPARE(form().Memo1.lines(), expected);
        QVERIFY(form().bwebsave->isEnabled());
        QVERIFY(!form().Panel4->isVisible());
    }

    void removalButtonBlanksWhatDoneWrote() {
        panel().Label4Click();
        panel().CheckBox1->setChecked(true);
        panel().Edit1->setText("Ann Example");
        done(Dialogs::Ok, "page.jpg");
        QCOMPARE(form().Memo1.line(3), QByteArray("Ann Example"));
        // The button empties both the edit box and the document line that "Done" filled from it;
        // the line itself stays in place as an empty one, so the fixed line numbers of the page
        // remain right.
        QTest::mouseClick(panel().SpeedButton4, Qt::LeftButton);
        QVERIFY(panel().Edit1->text().isEmpty());
        QCOMPARE(form().Memo1.line(3), QByteArray());

        // On an empty box it changes nothing.
        const QList<QByteArray> before = form().Memo1.lines();
        QTest::mouseClick(panel().SpeedButton4, Qt::LeftButton);
        QCOMPARE(form().Memo1.lines(), before);
    }

    void cancelClosesWithoutWriting() {
        const QList<QByteArray> before = form().Memo1.lines();
        panel().Label4Click();
        // Set to a value other than 0 after opening, so that the check for 0 below proves that
        // closing resets it.
        form().EmbossMode = 1;
        QTest::mouseClick(panel().Button7, Qt::LeftButton);
        QCOMPARE(form().Memo1.lines(), before);
        QVERIFY(!form().Panel4->isVisible());
        QVERIFY(!form().bwebsave->isEnabled());
        QCOMPARE(form().EmbossMode, 0);
        QVERIFY(app->form2().BitBtn6->isEnabled());
    }

    void clickIntoABoxSelectsItsText() {
        panel().Label4Click();
        // The click is sent once the panel rests, so the box does not move under the mouse.
        QTRY_VERIFY(!form().Timer2->isActive());
        QTest::mouseClick(panel().Edit3, Qt::LeftButton);
        QCOMPARE(panel().Edit3->selectedText(), panel().Edit3->text());
    }

    // The page takes the image's name with the extension replaced, also when that is in capitals:
    // SHOP.JPG gives SHOP.html in the same folder.
    void publishingWritesThePageBesideTheImageAndShowsIt() {
        panel().Label4Click();
        done(Dialogs::Ok, "SHOP.JPG");
        QTest::mouseClick(form().bwebsave, Qt::LeftButton);
        const QString page = projects() + "SHOP.html";
        QCOMPARE(readFile(page), form().Memo1.toBytes());
        TForm6& browser = app->form6();
        QVERIFY(browser.isVisible());
        // The address is shown at once, while the browser loads the page on its own time. That is
        // why the location is polled further down, for up to 20 seconds.
        QCOMPARE(browser.Edit1->text(), "file://" + page);
        QCOMPARE(browser.StatusText->text(),
                 QString("RIGHT CLICK ON YOUR NEW WEB PAGE TO MAKE IT A DESKTOP ITEM"));
        QVERIFY(form().Label2->isVisible() && form().Label17->isVisible());
        QCOMPARE(app->form2().CaptureMode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(browser.WebBrowser1->LocationURL(), "file://" + page, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(browser.Edit1->text(), "file://" + page, 20000);

        // A second press writes the same file again.
        form().Memo1.append("<!-- again -->");
        // The line appended before this click makes the document differ from the file on disk, so
        // equal bytes afterwards prove that the file was replaced and not left as it was.
        QTest::mouseClick(form().bwebsave, Qt::LeftButton);
        QCOMPARE(readFile(page), form().Memo1.toBytes());
    }

    // The ticks for the whole page share the strip below the e-mail row, unticked.
    void pageTicksSitInAFreeSpot() {
        panel().Label4Click();  // the labels are fitted to their texts when shown
        QTRY_VERIFY(!form().Timer2->isActive());
        const std::pair<QCheckBox*, const char*> boxes[] = {
            {panel().CheckBox9, "Show areas on hover and focus"},
            {panel().CheckBox8, "Fit small screens (areas scale with the picture)"},
            {panel().CheckBox10, "Show ALT text as a tooltip"},
            {panel().AccessiblePageBox, "Accessible, valid page"}};
        // The ticks start unset, so a page published without touching them gets none of the
        // extras.
        for (const auto& [box, caption] : boxes) {
            QCOMPARE(box->text(), QString(caption));
            QVERIFY(!box->isChecked());
            QVERIFY(box->sizeHint().width() <= box->width());  // the caption is not cut
        }
        // The button for the accessible page's texts beside them, named for screen readers.
        QToolButton* texts = panel().AccessibleTextsButton;
        QCOMPARE(texts->accessibleName(), QString("Picture description and page language"));
        QVERIFY(!panel().AccessibleTexts->isVisible());
        QList<QWidget*> added = {texts};
        for (const auto& box : boxes)
            added << box.first;
        // geometry() is relative to the parent, so a comparison is valid among direct children of
        // Panel4 only. Hidden widgets take no room, and child windows such as a popup have
        // coordinates of their own, so both are left out. The added controls are among those
        // children and are thereby also checked against one another.
        for (QWidget* control : added) {
            QVERIFY(form().Panel4->contentsRect().contains(control->geometry()));
            for (QWidget* other : form().Panel4->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other != control && !other->isHidden() && !other->isWindow())
                    QVERIFY2(!other->geometry().intersects(control->geometry()),
                             qPrintable(control->accessibleName() + " / " + other->objectName()));
            }
        }
    }

    // Ticking "Accessible, valid page" offers the page title and the system's language
    // for its empty texts, in one step of the history, and shows them; what is typed
    // there is the work's. "Save as web page" then writes the page with the additions,
    // the page document stays as "Done" left it, and the checks say nothing of the page.
    void accessiblePageTickOffersItsTextsAndChoosesThePublishedBytes() {
        panel().Label4Click();
        QTRY_VERIFY(!form().Timer2->isActive());
        // The page title has to be filled in before the tick, because the tick copies it into the
        // empty picture description.
        panel().Edit5->setText("Shoe shop");
        // The click goes near the left edge, where the tick mark is. The default would be the
        // middle of the widget, which depends on how wide the box is.
        QTest::mouseClick(panel().AccessiblePageBox, Qt::LeftButton, {}, QPoint(5, 7));
        AccessiblePageTexts& texts = *panel().AccessibleTexts;
        QVERIFY(panel().AccessiblePageBox->isChecked());
        QTRY_VERIFY(texts.isVisible());
        QCOMPARE(texts.DescriptionEdit->text(), QString("Shoe shop"));
        QCOMPARE(texts.DescriptionEdit->selectedText(), QString("Shoe shop"));
        QCOMPARE(texts.LanguageEdit->text(), systemLanguageTag());
        PageInfoTexts info = form().Work.pageInfo();
        QVERIFY(info.accessiblePage);
        QCOMPARE(info.pictureDescription, QString("Shoe shop"));
        // One undo must take back the tick and both offered texts together, and one redo must
        // restore the same state. If they were separate steps, the tick would still be set or a
        // text would remain after the first undo.
        form().Work.history().undo();
        QVERIFY(!panel().AccessiblePageBox->isChecked());
        QCOMPARE(texts.DescriptionEdit->text(), QString());
        QCOMPARE(texts.LanguageEdit->text(), QString());
        form().Work.history().redo();
        QCOMPARE(form().Work.pageInfo(), info);

        // Typed: the language box takes only what tags are made of, and says whether
        // the text is one.
        texts.popUp(panel().AccessibleTextsButton);
        texts.LanguageEdit->selectAll();
        // The underscore and the exclamation mark are dropped as they are typed, which leaves
        // "deCH-". Its characters are all allowed, but a tag cannot end in a hyphen, so the hint
        // reports it as no tag.
        QTest::keyClicks(texts.LanguageEdit, "de_CH!-");
        QCOMPARE(texts.LanguageEdit->text(), QString("deCH-"));
        QVERIFY(!texts.languageValid());
        QCOMPARE(texts.LanguageHint->text(), QString("Not a language tag such as en, de or pt-BR"));
        texts.LanguageEdit->selectAll();
        QTest::keyClicks(texts.LanguageEdit, "pt-BR");
        QCOMPARE(texts.LanguageHint->text(), QString("Language tag"));
        // The typed language reaches the work's page information without "Done" or closing the
        // popup.
        QCOMPARE(form().Work.pageInfo().pageLanguage, QString("pt-BR"));
        QTest::keyClick(texts.LanguageEdit, Qt::Key_Escape);
        QVERIFY(!texts.isVisible());

        // The area links to x.html, which does not exist in the projects folder. This gives the
        // check after publishing exactly one thing to report.
        insertBelowAreaMarkers(
            form().Memo1,
            R"(<AREA SHAPE="RECT" ALT="Shop" COORDS="0,0,100,100" HREF="x.html" TARGET="_self" >)");
        done(Dialogs::Ok, "page.jpg");
        const QList<QByteArray> document = form().Memo1.lines();
        QTest::mouseClick(form().bwebsave, Qt::LeftButton);
        QCOMPARE(form().Memo1.lines(), document);
        PageDocument expected;
        expected.setLines(document);
        // The first two flags are the outline and the tooltip, both off here; the inner group
        // holds the accessible page tick with its two texts. The expected bytes come from the same
        // function the extras are defined by, so the literal checks below pin down the important
        // parts independently.
        applyAreaExtras(expected, {false, false, {true, "Shoe shop", "pt-BR"}});
        const QByteArray published = readFile(projects() + "page.html");
        QCOMPARE(published, expected.toBytes());
        QVERIFY(
            published.startsWith("<!DOCTYPE html>\r\n<HTML lang=\"pt-BR\"><HEAD><meta charset=\"utf-8\">"));
        QVERIFY(published.contains("\" usemap=\"#DOC1\" alt=\"Shoe shop\">"));
        // With description and language filled in, the summary mentions the missing link and adds
        // nothing about the page itself.
        QCOMPARE(app->form6().StatusText->text(), QString("RIGHT CLICK ON YOUR NEW WEB PAGE TO MAKE IT A "
                                                          "DESKTOP ITEM - 1 area links to a missing file"));

        // Unticked again, the page is the page document's bytes.
        panel().AccessiblePageBox->setChecked(false);
        QTest::mouseClick(form().bwebsave, Qt::LeftButton);
        QCOMPARE(readFile(projects() + "page.html"), form().Memo1.toBytes());
    }

    // With the tick, "Done" refuses a page language that is no tag: it says so, writes
    // nothing and shows the language box; an empty language is only a finding.
    void doneRefusesAPageLanguageThatIsNoTag() {
        panel().Label4Click();
        QTRY_VERIFY(!form().Timer2->isActive());
        panel().AccessiblePageBox->setChecked(true);
        AccessiblePageTexts& texts = *panel().AccessibleTexts;
        // Setting the tick brings up the texts. They are hidden again so that their being visible
        // after the refusal proves that "Done" showed them.
        texts.hide();
        texts.LanguageEdit->setText("en-");
        const QList<QByteArray> before = form().Memo1.lines();
        const QString refusal =
            "\"en-\" is not a language tag such as en, de or pt-BR. Correct the page language of "
            "\"Accessible, valid page\", or empty it.";
        // The usual question is not expected: the refusal comes before it, and the text list
        // checked below holds the refusal alone.
        app->dialogs.expect(refusal);
        QTest::mouseClick(panel().Button2, Qt::LeftButton);
        QCOMPARE(app->dialogs.texts(), QStringList{refusal});
        QCOMPARE(app->dialogs.shown[0].caption, QString("Page language"));
        QCOMPARE(form().Memo1.lines(), before);
        QVERIFY(form().Panel4->isVisible());
        QVERIFY(texts.isVisible());
        QVERIFY(!form().bwebsave->isEnabled());
        texts.hide();

        texts.LanguageEdit->clear();
        // Drops the recorded refusal, so that index 0 is the question of the second attempt.
        app->dialogs.reset();
        done(Dialogs::Ok, "page.jpg");
        QCOMPARE(app->dialogs.shown[0].text,
                 QString("OK to write information beside check marks to HTML Document now?"));
        QVERIFY(form().bwebsave->isEnabled());
    }

    // The page published with the outline and tooltip ticks is the page document with
    // those extras; the page document itself stays as "Done" left it.
    void outlineAndTooltipTicksChooseThePublishedBytes() {
        panel().Label4Click();
        panel().CheckBox9->setChecked(true);
        panel().CheckBox10->setChecked(true);
        insertBelowAreaMarkers(
            form().Memo1,
            R"(<AREA SHAPE="RECT" ALT="Shop" COORDS="0,0,100,100" HREF="x.html" TARGET="_self" >)");
        done(Dialogs::Ok, "page.jpg");
        const QList<QByteArray> document = form().Memo1.lines();
        QTest::mouseClick(form().bwebsave, Qt::LeftButton);
        QCOMPARE(form().Memo1.lines(), document);
        PageDocument expected;
        expected.setLines(document);
        // The flags match CheckBox9 and CheckBox10, which were ticked above. The tooltip text is
        // taken from the area's ALT, so ALT="Shop" gives TITLE="Shop".
        applyAreaExtras(expected, {true, true});
        QCOMPARE(readFile(projects() + "page.html"), expected.toBytes());
        QVERIFY(expected.toBytes().contains(R"(TARGET="_self" TITLE="Shop" >)"));
        // The checks are summed up after the usual hint: x.html is not in the folder.
        QCOMPARE(app->form6().StatusText->text(), QString("RIGHT CLICK ON YOUR NEW WEB PAGE TO MAKE IT A "
                                                          "DESKTOP ITEM - 1 area links to a missing file"));
    }

    // The published page for each way of pressing "Done": the page as the Parts
    // make it, or that page fitting small screens.
    void fitSmallScreensChoosesThePublishedBytes_data() {
        // The two lists run in parallel: entry i is the state of the tick and the answer for the
        // i-th press of "Done". The last column tells which form the document must have after the
        // last press.
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("unticked") << QList<bool>{false} << QList<int>{Dialogs::Ok} << false;
        QTest::newRow("ticked") << QList<bool>{true} << QList<int>{Dialogs::Ok} << true;
        // A second "Done" on a page that is already fitted must not insert the viewport line or
        // the script again.
        QTest::newRow("ticked, Done twice")
            << QList<bool>{true, true} << QList<int>{Dialogs::Ok, Dialogs::Ok} << true;
        // Unticking has to take the inserted lines out again, which returns the document to
        // exactly the plain form.
        QTest::newRow("ticked then unticked")
            << QList<bool>{true, false} << QList<int>{Dialogs::Ok, Dialogs::Ok} << false;
        // Answering Cancel writes nothing the check marks choose.
        QTest::newRow("unticked, question cancelled")
            << QList<bool>{true, false} << QList<int>{Dialogs::Ok, Dialogs::Cancel} << true;
    }
    void fitSmallScreensChoosesThePublishedBytes() {
        QFETCH(QList<bool>, ticks);
        QFETCH(QList<int>, answers);
        QFETCH(bool, fitted);
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            panel().Label4Click();
            panel().CheckBox8->setChecked(ticks[i]);
            done(Dialogs::Button(answers[i]), "page.jpg");
        }
        QTest::mouseClick(form().bwebsave, Qt::LeftButton);

        // The expected page is built from the startup text and the three lines "Done" writes with
        // the default ticks, so it does not depend on what the panel made of the document.
        PageDocument plain;
        fillStartupDocument(plain);
        plain.put(19, "Blank");
        plain.put(21, "<!Copyright (c) Year -Your Name Here - optional>");
        plain.put(30, "page.jpg");
        QList<QByteArray> expected = plain.lines();
        if (fitted) {
            expected[31] = kFittedPageImageEnd;
            for (qsizetype k = 0; k < kFittedPageScript.size(); ++k)
                expected.insert(32 + k, kFittedPageScript[k]);
            expected.insert(22, kFittedPageViewport);
        }
        QCOMPARE(form().Memo1.lines(), expected);
        QCOMPARE(readFile(projects() + "page.html"), form().Memo1.toBytes());
    }

    void publishingWithoutTheImageFileWritesNothing() {
        // The button is enabled by hand, because without a finished "Done" it is still disabled.
        // Edit6 holds the image name the page would be published for.
        form().bwebsave->setEnabled(true);
        form().Edit6->setText("gone.jpg");
        const QString noImage = "Unable to find image file. Use VOZEveve to resave first and then press done";
        app->dialogs.expect(noImage, 2);  // here and for the empty name below
        QTest::mouseClick(form().bwebsave, Qt::LeftButton);
        QCOMPARE(app->dialogs.texts(), QStringList{noImage});
        QCOMPARE(app->dialogs.shown[0].caption, QString("Error"));
        // The failed attempt disables publishing until "Done" has saved an image again, so the
        // test has to enable the button once more before the second attempt.
        QVERIFY(!form().bwebsave->isEnabled());
        QVERIFY(!QFile::exists(projects() + "gone.html"));
        QVERIFY(!app->form6().isVisible());

        // An empty name points at the folder itself, which is no image file.
        app->dialogs.reset();
        form().bwebsave->setEnabled(true);
        form().Edit6->clear();
        QTest::mouseClick(form().bwebsave, Qt::LeftButton);
        // The record was cleared above, so one entry means that the second attempt gave its
        // message and opened nothing further.
        QCOMPARE(app->dialogs.shown.size(), 1);
    }

    void aPageThatCannotBeWrittenReachesTheErrorReport() {
        panel().Label4Click();
        done(Dialogs::Ok, "page.jpg");
        // A folder of the same name makes it impossible to create the file, while the image beside
        // it exists. The failure therefore comes from writing the page and not from the image
        // check.
        QVERIFY(QDir(projects()).mkdir("page.html"));  // a folder where the page should go
        app->dialogs.reset();
        app->dialogs.expect("Cannot create file " + projects() + "page.html.");
        QTest::mouseClick(form().bwebsave, Qt::LeftButton);
        QCOMPARE(app->dialogs.texts(), QStringList{"Cannot create file " + projects() + "page.html."});
        QCOMPARE(app->dialogs.shown[0].icon, Dialogs::Icon::Error);
        // Unlike a missing image, a failed write leaves the button enabled, so the user can try
        // again. The browser and the hint labels stay hidden because there is no new page to show.
        QVERIFY(form().bwebsave->isEnabled());
        QVERIFY(!form().Label2->isVisible());
        QVERIFY(!app->form6().isVisible());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included here, after the class. Without it the test would not link.
ZENDOLYN_QTEST_MAIN(PageInfoPanelTest)
#include "PageInfoPanelTest.moc"
