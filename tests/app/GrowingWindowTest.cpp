#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "ImagingTestTools.h"
#include "app/AppWindows.h"
#include "app/Embossing.h"
#include "app/MainWindowLayout.h"
#include "app/PageInfoPanel.h"
#include "app/ProjectCommands.h"
#include "base/PictureView.h"
#include "imaging/BmpFile.h"
#include "links/OverlayShape.h"
#include "support/AppFixture.h"
#include "support/UnderWindowManager.h"
#include "support/WindowTestMain.h"

// The main window grown, maximised and given files by drag and drop.
class GrowingWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    TForm1& f() { return app->form1(); }
    TForm2& link() { return app->form2(); }
    QString file(const QString& name) { return app->folder.programFolder() + name; }

    // Every control of the specified layout with a place of its own, by name.
    QList<QPair<QString, QWidget*>> specifiedControls() {
        TForm1& w = f();
        QList<QPair<QString, QWidget*>> controls;
        auto add = [&controls](const char* name, QWidget* widget) {
            controls.append({QString(name), widget});
        };
        add("SpeedButton16", w.SpeedButton16);
        add("SpeedButton11", w.SpeedButton11);
        add("BitBtn6", w.BitBtn6);
        add("SpeedButton15", w.SpeedButton15);
        add("sbut4", w.sbut4);
        add("butfin", w.butfin);
        add("butstart", w.butstart);
        add("butcancel", w.butcancel);
        add("SpeedButton2", w.SpeedButton2);
        add("SpeedButton1", w.SpeedButton1);
        add("SpeedButton3", w.SpeedButton3);
        add("SpeedButton12", w.SpeedButton12);
        add("Panel1", w.Panel1);
        add("ScrollBox1", w.ScrollBox1);
        add("Image1", w.Image1);
        add("Label16", w.Label16);
        add("Label3", w.Label3);
        add("Label4", w.Label4);
        add("RadioButton1", w.RadioButton1);
        add("RadioButton2", w.RadioButton2);
        add("bwebsave", w.bwebsave);
        add("Panel5", w.Panel5);
        add("bg1", w.bg1);
        add("Label13", w.Label13);
        add("Label1", w.Label1);
        add("Panel4", w.Panel4);
        add("Panel3", w.Panel3);
        add("Button1", w.Button1);
        add("Button13", w.Button13);
        add("BitBtn1", w.BitBtn1);
        return controls;
    }
    QMap<QString, QRect> geometries() {
        QMap<QString, QRect> g;
        for (const auto& [name, w] : specifiedControls())
            g[name] = w->geometry();
        return g;
    }
    void resizeTo(const QSize& size) {
        f().resize(size);
        QTRY_COMPARE(f().size(), size);
    }
    // Delivers a drop of the given files on the main window, as a file manager does.
    bool drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(300, 150);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f(), &dropped);
        return dropped.isAccepted();
    }
    bool dropFile(const QString& path) { return drop({QUrl::fromLocalFile(path)}); }
    // The pixel of the picture is seen in the view, with the picture on top there.
    void verifySeen(QPoint pixel) {
        QWidget* viewport = f().ScrollBox1->viewport();
        const QPoint at = f().Image1->mapTo(viewport, pixel);
        QVERIFY2(viewport->rect().contains(at), qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
        QCOMPARE(viewport->childAt(at), static_cast<QWidget*>(f().Image1));
    }
    // Outlines a rectangle with the mouse between the given picture pixels and writes it.
    QByteArray writeRectangle(QPoint from, QPoint to) {
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        verifySeen(from);
        verifySeen(to);
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, from);
        QTest::mouseMove(f().Image1, to);
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, to);
        // The outline sits on those pixels of the picture.
        if (!QTest::qCompare(f().Shape1->geometry().topLeft(), f().Image1->pos() + from, "outline", "pixel",
                             __FILE__, __LINE__))
            return {};
        link().Edit1->setText("next.html");
        link().Edit2->setText("Next");
        QTest::mouseClick(link().BitBtn6, Qt::LeftButton);
        return f().Memo1.line(f().Memo1.indexOfContaining("<! area tags >") + 1);
    }
    // Maximises the window; without a window manager (Xvfb alone) nothing does, so
    // the window then takes the screen's available area as one would give it.
    void maximise() {
        f().showMaximized();
        QVERIFY(f().windowState() & Qt::WindowMaximized);
        const QRect screen = f().screen()->availableGeometry();
        if (!QTest::qWaitFor([&] { return f().width() > 546; }, 1000))
            f().setGeometry(screen);
        QTRY_VERIFY(f().width() > 1000);
    }

private slots:
    void init() { app = std::make_unique<AppFixture>(); }
    void cleanup() { app.reset(); }

    // At 546x606 every control has its specified place and size, before and after the
    // window was larger; a larger window gives the picture view room up to what shows
    // the whole picture, and the controls under it move down with its bottom edge.
    void growsAndComesBackToTheSpecifiedLayout() {
        app->showMainWindow();
        f().Panel3->show();  // the start menu at rest
        f().Panel3->move(10, 8);
        f().Work.setPicture(QImage(880, 440, QImage::Format_RGB888));
        const QMap<QString, QRect> specified = geometries();
        QCOMPARE(specified["Panel1"], QRect(32, 32, 489, 265));
        QCOMPARE(specified["ScrollBox1"], QRect(1, 1, 480, 256));
        QCOMPARE(specified["bwebsave"], QRect(328, 300, 161, 35));
        QCOMPARE(specified["Panel5"], QRect(16, 336, 505, 185));
        QCOMPARE(specified["bg1"], QRect(32, 520, 489, 17));

        resizeTo(QSize(1200, 900));
        const QMap<QString, QRect> large = geometries();
        // The whole 880x440 picture at 13,13 with the scroll bars beside it.
        const int extent = f().ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int frame = 2 * f().ScrollBox1->frameWidth();
        const QSize box(893 + extent + frame, 453 + extent + frame);
        QCOMPARE(large["ScrollBox1"], QRect(QPoint(1, 1), box));
        QCOMPARE(large["Panel1"], QRect(QPoint(32, 32), box + QSize(9, 9)));
        // The whole picture fits: no scroll bars take room from the view.
        QCOMPARE(f().ScrollBox1->viewport()->size(), QSize(893 + extent, 453 + extent));
        QVERIFY(!f().ScrollBox1->horizontalScrollBar()->isVisible());
        QVERIFY(!f().ScrollBox1->verticalScrollBar()->isVisible());
        const int down = box.height() - 256;
        for (const char* name :
             {"Label3", "Label4", "RadioButton1", "RadioButton2", "bwebsave", "Panel5", "bg1"})
            QCOMPARE(large[name], specified[name].translated(0, down));
        for (const char* name :
             {"SpeedButton16", "SpeedButton11", "BitBtn6", "sbut4", "SpeedButton2", "SpeedButton12", "butfin",
              "Panel3", "Panel4", "Image1", "Label16", "Button13"})
            QCOMPARE(large[name], specified[name]);
        // Nothing overlaps: the view ends above the row under it and inside the window.
        QVERIFY(large["Panel1"].bottom() < large["bwebsave"].top());
        QVERIFY(large["Panel1"].bottom() < large["Label3"].top());
        QVERIFY(large["bg1"].bottom() < f().height());
        QVERIFY(large["Panel1"].right() < f().width());

        // A larger picture lets the view grow further: as wide as the scrolled surface
        // (1037), as high as the window gives (294 more).
        f().Work.setPicture(QImage(1024, 742, QImage::Format_RGB888));
        QCOMPARE(f().Panel1->geometry(), QRect(32, 32, 1037 + extent + frame + 9, 265 + 294));
        QCOMPARE(f().bwebsave->geometry(), specified["bwebsave"].translated(0, 294));

        resizeTo(MainWindowLayout::specifiedWindowSize());
        QCOMPARE(geometries(), specified);
    }

    void canBeMaximisedAndNoSmallerThanSpecified() {
        app->showMainWindow();
        QCOMPARE(f().minimumSize(), QSize(546, 606));
        QVERIFY(f().maximumSize().width() > 2000);
        f().Work.setPicture(QImage(880, 440, QImage::Format_RGB888));
        maximise();
        QVERIFY(f().Panel1->width() > 489);
        QVERIFY(f().Panel1->height() > 265);
    }

    // An area outlined with the mouse in a maximised, scrolled window is written with
    // the same coordinates as in the window of the specified size.
    void outlinesInPictureCoordinatesAtEverySize() {
        app->showMainWindow();
        f().Work.setPicture(QImage(880, 440, QImage::Format_RGB888));
        f().ScrollBox1->horizontalScrollBar()->setValue(400);
        f().ScrollBox1->verticalScrollBar()->setValue(200);
        const QByteArray specified = writeRectangle({600, 300}, {700, 380});
        QVERIFY2(specified.contains("COORDS=\"600,301,698,379\""), specified.constData());

        maximise();
        f().ScrollBox1->horizontalScrollBar()->setValue(40);
        f().ScrollBox1->verticalScrollBar()->setValue(20);
        QCOMPARE(writeRectangle({600, 300}, {700, 380}), specified);
    }

    // The emboss text placed by dragging on the picture of a maximised, scrolled window
    // lands on the pressed pixel, as in the window of the specified size.
    void placesTheEmbossTextInPictureCoordinates() {
        app->showMainWindow();
        f().Work.setPicture(QImage(880, 440, QImage::Format_RGB888));
        maximise();
        f().ScrollBox1->horizontalScrollBar()->setValue(20);
        f().ScrollBox1->verticalScrollBar()->setValue(10);
        QTest::mouseClick(f().Label4, Qt::LeftButton);
        QTRY_VERIFY(!f().Timer2->isActive());
        QTest::mouseClick(f().PageInfo->SpeedButton13, Qt::LeftButton);
        verifySeen({100, 50});
        QTest::mousePress(f().Image1, Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mouseMove(f().Image1, QPoint(150, 80));
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, QPoint(150, 80));
        // Left is the pressed column and Top the row below, as at 546x606.
        QCOMPARE(f().Emboss->anchor(false), QPoint(100, 51));
    }

    void remembersItsSizeAndComesBackOntoAScreen() {
        QSettings settings(file("settings.ini"), QSettings::IniFormat);
        f().rememberSizeIn(&settings);
        QCOMPARE(f().size(), QSize(546, 606));  // nothing remembered yet
        app->showMainWindow();
        resizeTo(QSize(800, 700));
        QVERIFY(f().close());
        QCOMPARE(settings.value("MainWindow/size").toSize(), QSize(800, 700));
        QCOMPARE(settings.value("MainWindow/maximized").toBool(), false);

        app->restart();
        f().rememberSizeIn(&settings);
        QCOMPARE(f().size(), QSize(800, 700));
        QCOMPARE(f().pos(), QPoint(178, 9));

        // Larger than any screen: brought back onto one.
        settings.setValue("MainWindow/size", QSize(5000, 4000));
        app->restart();
        f().rememberSizeIn(&settings);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(f().geometry()));

        settings.setValue("MainWindow/size", QSize(600, 650));
        settings.setValue("MainWindow/maximized", true);
        app->restart();
        f().rememberSizeIn(&settings);
        QVERIFY(f().windowState() & Qt::WindowMaximized);
    }

    // Under a window manager a remembered size keeps the frame, title bar and all, at
    // the window's place, as on the first start (not its inside, with the title bar
    // pushed above the screen).
    void aRememberedSizeKeepsTheTitleBarOnTheScreen() {
        if (!underWindowManager()) {
            const QString failed = runUnderWindowManager("aRememberedSizeKeepsTheTitleBarOnTheScreen");
            if (failed.startsWith("skip:"))
                QSKIP(qPrintable(failed));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            return;
        }
        QSettings settings(file("settings.ini"), QSettings::IniFormat);
        for (const QSize size : {QSize(546, 606), QSize(600, 650)}) {
            settings.setValue("MainWindow/size", size);
            app->restart();
            f().rememberSizeIn(&settings);
            app->showMainWindow();
            // The frame is known some time after the window is first shown.
            QTRY_VERIFY_WITH_TIMEOUT(f().frameGeometry() != f().geometry(), 5000);
            QCOMPARE(f().frameGeometry().topLeft(), QPoint(178, 9));
            QCOMPARE(f().size(), size);
        }
    }

    // --- Files dropped on the window. ---

    void droppedPicturesOpenAsTheOpenCommandOpensThem_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("bmp") << "drop.bmp";
        QTest::newRow("jpeg") << "drop.JPG";
        QTest::newRow("png") << "drop.png";
        QTest::newRow("gif") << "drop.gif";
        QTest::newRow("webp") << "drop.webp";
        QTest::newRow("tiff") << "drop.tif";
    }

    void droppedPicturesOpenAsTheOpenCommandOpensThem() {
        app->showMainWindow();
        QFETCH(QString, name);
        // Made by ImageMagick from a bitmap, under a name of the right kind.
        writeBmpFile(imagingtest::gradientPicture(120, 80), file("made.bmp"));
        if (name.endsWith(".bmp"))
            QVERIFY(QFile::copy(file("made.bmp"), file(name)));
        else
            imagingtest::convert({file("made.bmp"), QFileInfo(name).suffix() + ":" + file(name)});
        f().Edit6->setText("before.jpg");
        QVERIFY(dropFile(file(name)));
        QCOMPARE(f().Image1->picture().size(), QSize(120, 80));
        QCOMPARE(f().Image1->picture().format(), QImage::Format_RGB888);
        // Only a JPEG names the page's picture, as with the open command.
        QCOMPARE(f().Edit6->text(), name.endsWith(".JPG") ? name : QString("before.jpg"));
        QCOMPARE(app->dialogs.texts(), QStringList());
    }

    void aDamagedDroppedPictureIsReportedAndThePictureStays() {
        app->showMainWindow();
        const QImage before = f().Image1->picture();
        QFile bad(file("cut.png"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("\x89PNG\r\n\x1a\n and nothing else");
        bad.close();
        app->dialogs.expect("The picture " + file("cut.png") +
                            " is not a valid PNG file: unable to read image data.");
        dropFile(file("cut.png"));
        QCOMPARE(app->dialogs.shown.size(), 1);
        QVERIFY2(app->dialogs.shown[0].text.startsWith("The picture " + file("cut.png") +
                                                       " is not a valid PNG file"),
                 qPrintable(app->dialogs.shown[0].text));
        QCOMPARE(f().Image1->picture(), before);
    }

    void aDroppedProjectOpensAsTheOpenProjectCommandOpensIt() {
        app->showMainWindow();
        f().Panel3->show();
        // A project written by the program itself.
        app->dialogs.fileNames << file("Projects/site.zdlp");
        QCOMPARE(f().Projects->dosave(), 1);
        f().Work.edit("Change", [this] { f().Memo1.append("changed since"); });
        const qsizetype lines = f().Memo1.count();
        QVERIFY(!f().BitBtn2->isEnabled());

        // Unsaved work is offered a save first; Cancel keeps it.
        app->dialogs.expect("Save Project First?", 2);
        app->dialogs.answers << Dialogs::Cancel << Dialogs::No;
        QVERIFY(dropFile(file("Projects/site.zdlp")));
        QCOMPARE(f().Memo1.count(), lines);
        QVERIFY(f().Panel3->isVisible());

        QVERIFY(dropFile(file("Projects/site.zdlp")));
        QCOMPARE(f().Memo1.count(), lines - 1);
        QCOMPARE(f().ProjectOpen, 1);
        QVERIFY(f().BitBtn2->isEnabled());
        QVERIFY(!f().Panel3->isVisible());
        QCOMPARE(app->dialogs.shown.size(), 3);  // the save dialog above and the two questions
    }

    void anythingElseIsIgnoredWithAHint() {
        app->showMainWindow();
        const QImage before = f().Image1->picture();
        QFile text(file("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        QVERIFY(dropFile(file("notes.txt")));
        QVERIFY(f().Label13->isVisible());
        QCOMPARE(f().Label13->text(), QString("Only pictures and project files can be opened here"));
        QVERIFY(drop({QUrl::fromLocalFile(file("a.png")), QUrl::fromLocalFile(file("b.png"))}));
        QCOMPARE(f().Label13->text(), QString("Drop one picture or one project file to open it"));
        QVERIFY(drop({QUrl("https://example.com/a.png")}));
        QCOMPARE(f().Label13->text(), QString("Drop one picture or one project file to open it"));
        QCOMPARE(f().Image1->picture(), before);
        QCOMPARE(app->dialogs.texts(), QStringList());

        // Text without files is not taken.
        QMimeData plain;
        plain.setText("hello");
        QDragEnterEvent enter(QPoint(300, 150), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f(), &enter);
        QVERIFY(!enter.isAccepted());
    }
};

ZENDOLYN_QTEST_MAIN(GrowingWindowTest)
#include "GrowingWindowTest.moc"
