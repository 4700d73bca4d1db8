/*
 * Tests how pictures are opened, saved and shrunk, both through the buttons of the main window and
 * by direct calls to form1().Pictures. Sample files are made in the fixture's temporary program
 * folder by helpers and external tools, some are then damaged byte by byte, and the scripted
 * dialogs supply file names and record the messages. Most failure tests follow one pattern: note
 * the working picture and the page's picture name in Edit6, provoke the failure, then check the
 * message and that both are unchanged. Expected messages and file names have to be queued before
 * the action that uses them.
 */
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ImagingTestTools.h"
#include "app/PictureFiles.h"
#include "base/AppError.h"
#include "base/Folders.h"
#include "base/PictureView.h"
#include "base/QtDialogs.h"
#include "imaging/BmpFile.h"
#include "imaging/ExifOrientation.h"
#include "support/AppFixture.h"
#include "support/FileBytes.h"
#include "support/WindowTestMain.h"

using namespace imagingtest;

namespace {

// While it lives, no file of this process grows beyond the given size, as on a full
// disk: writes fail instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights. With SIGXFSZ ignored, a write beyond the limit fails with
    // the error "File too large" and the process lives on.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    }
    // The limit is lifted before the signal handler is put back. The other way round there would
    // be a moment in which a large write could end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    // Holds both the soft and the hard limit as they were, for the destructor to restore.
    rlimit old_{};
    sighandler_t oldHandler_;
};

}  // namespace

class PictureFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    // These two point into the fixture and own nothing. init() sets them again for each test, and
    // between cleanup() and the next init() they must not be used.
    TempFolder* folder = nullptr;
    ScriptedDialogs* dialogs = nullptr;

    TForm1& form1() { return app->form1(); }
    // Returns a reference to the picture the view holds now. A test that wants to compare before
    // and after has to take a copy, as the "before" variables do.
    const QImage& picture() { return form1().Image1->picture(); }
    void setPicture(const QImage& image) { form1().Work.setPicture(image); }

    // Joins by plain appending, so the program folder must end in a separator. file("") is then
    // the folder with that separator, which the message tables use for their "@".
    QString file(const QString& name) { return folder->programFolder() + name; }
    // A JPEG made by cjpeg in the program folder.
    QString jpeg(const QString& name, int width, int height) {
        // The result is turned into native separators, since the tests compare paths inside
        // message texts character by character.
        const QString made = cjpegFile(gradientPicture(width, height), folder->path(), name);
        return QDir::toNativeSeparators(made);
    }
    // Gives an empty array when Qt has no reader for what the file holds, so a missing or broken
    // file fails a comparison with "jpeg" or "bmp".
    QByteArray formatOf(const QString& path) { return QImageReader(path).format(); }
    // Qt keeps override cursors on a stack. A null result means that each one set during the
    // action was taken off again, also when the action failed.
    bool cursorIsNormal() { return QApplication::overrideCursor() == nullptr; }

private slots:
    void init() {
        app = std::make_unique<AppFixture>();
        folder = &app->folder;
        dialogs = &app->dialogs;
    }

    // Destroying the fixture here and not in the next init() matters, because the assignment there
    // would build the new fixture before the old one is gone.
    void cleanup() { app.reset(); }

    // --- Opening pictures. ---

    // The open dialog as Qt shows it: "All pictures" chosen, so no picture the
    // program reads is hidden, and every entry names its patterns once.
    void openDialogShowsAllPicturesChosen() {
        QStringList filters;
        QString chosen;
        QTimer poll;
        // openFile() blocks until the dialog closes, so the check has to run from inside the
        // dialog's own event loop. The timer fires there every 50 ms, reads the filters once the
        // dialog is visible and rejects it, which lets openFile() return.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    filters = dialog->nameFilters();
                    chosen = dialog->selectedNameFilter();
                    dialog->reject();
                }
        });
        poll.start(50);
        // Uses the real Qt dialogs here, not the scripted ones of the fixture, because the point
        // is how the filter text is turned into entries.
        QtDialogs().openFile(app->form1().OpenPictureDialog1);
        // The request names the first entry just "All pictures", so its patterns are added in
        // brackets. The other two have theirs in the caption already, and must not get them twice:
        // "Bitmap (*.bmp)" stays as it is.
        QCOMPARE(filters, QStringList({"All pictures (*.bmp *.jpg *.jpeg *.png *.gif *.webp *.tif *.tiff)",
                                       "Bitmap (*.bmp)", "JPG (*.jpg *.jpeg)"}));
        QCOMPARE(chosen, filters.first());
    }

    void openTellsFileKindsByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");  // "jpeg", "bmp" or "refused"
        QTest::newRow("upper and lower case") << "photo.JpEg"
                                              << "jpeg";
        QTest::newRow("jpg") << "photo.jpg"
                             << "jpeg";
        QTest::newRow("jfif is not offered") << "photo.jfif"
                                             << "refused";
        QTest::newRow("BMP") << "photo.BMP"
                             << "bmp";
        QTest::newRow("no extension") << "photo"
                                      << "refused";
        // The kind "other" stands for files that are made by ImageMagick. They must open like the
        // rest, but leave the page's picture name alone, since the page itself uses JPEG files.
        QTest::newRow("PNG") << "photo.Png"
                             << "other";
        QTest::newRow("GIF") << "photo.gif"
                             << "other";
        QTest::newRow("WebP") << "photo.webp"
                              << "other";
        QTest::newRow("TIFF") << "photo.TIF"
                              << "other";
        QTest::newRow("tiff") << "photo.tiff"
                              << "other";
        QTest::newRow("apng is not offered") << "photo.apng"
                                             << "refused";
    }

    void openTellsFileKindsByExtension() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        TForm1& f = form1();
        const QString path = file(name);
        // A refused file gets real JPEG data in the last branch, the same as an accepted one. The
        // refusal of photo.jfif or of a name without extension can thus come from the name alone.
        if (kind == "bmp") {
            writeBmpFile(gradientPicture(300, 200), path);
        } else if (kind == "other") {
            // Made by ImageMagick under a name of the right kind, then renamed.
            writePpm(gradientPicture(300, 200), file("made.ppm"));
            // convert chooses the output format by the extension. The file is therefore made with
            // a plain lower-case suffix and renamed afterwards: photo.TIF starts as made.tif.
            const QString suffix = QFileInfo(name).suffix().toLower();
            convert({file("made.ppm"), file("made.") + suffix});
            QFile::rename(file("made.") + suffix, path);
        } else {
            QFile::rename(jpeg("made.jpg", 300, 200), path);
        }
        // A known name is put in first, so that the checks can tell "left alone" from "set to the
        // opened file".
        f.Edit6->setText("before.jpg");
        const QImage before = picture();
        dialogs->fileNames << path;
        if (kind == "refused")
            dialogs->expect("Unsupported File Type");
        QTest::mouseClick(f.SpeedButton11, Qt::LeftButton);

        QCOMPARE(dialogs->shown.first().kind, QString("open"));
        QCOMPARE(dialogs->shown.first().request.filter,
                 QString("All pictures|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.webp;*.tif;*.tiff|"
                         "Bitmap (*.bmp)|*.bmp|JPG (*.jpg,*.jpeg)|*.jpg;*.jpeg"));
        // The index counts from 1, so this is the "All pictures" entry.
        QCOMPARE(dialogs->shown.first().request.filterIndex, 1);
        if (kind == "refused") {
            QCOMPARE(dialogs->shown.size(), 2);
            QCOMPARE(dialogs->shown[1].text, QString("Unsupported File Type"));
            QCOMPARE(dialogs->shown[1].caption, QString("Open Error"));
            QCOMPARE(dialogs->shown[1].icon, Dialogs::Icon::None);
            QCOMPARE(picture(), before);
            QCOMPARE(f.Edit6->text(), QString("before.jpg"));
            return;
        }
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(picture().size(), QSize(300, 200));
        // Whatever the file holds, the working picture ends up with three bytes per pixel, as the
        // later steps and comparisons expect.
        QCOMPARE(picture().format(), QImage::Format_RGB888);
        // PNG and TIFF keep the pixels exactly, so their tolerance is 0. A mean difference of up
        // to 4 per channel is allowed for WebP, and GIF is left out because its reduced palette
        // shifts the colours of a gradient.
        if (kind == "other" && !name.endsWith("gif")) {              // GIF keeps at most 256 colours
            const double tolerance = name.endsWith("webp") ? 4 : 0;  // WebP is lossy unless asked
            QVERIFY(meanChannelDifference(picture(), gradientPicture(300, 200)) <= tolerance);
        }
        // Only a JPEG becomes the page's picture, and its name is taken over as written, with the
        // case of the extension kept.
        QCOMPARE(f.Edit6->text(), kind == "jpeg" ? name : QString("before.jpg"));
        QCOMPARE(f.Image1->size(), QSize(1024, 742));  // loading keeps the control's size
    }

    // A picture that cannot be opened is refused with a message naming the file and
    // the reason; the working picture and the page's picture name stay.
    void openingAPictureThatFailsKeepsTheWorkingPicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // empty: no such file
        QTest::addColumn<QString>("message");   // "@" is the folder
        QTest::newRow("no JPEG data")
            << "x.jpg" << QByteArray("this is no picture")
            << "The picture @x.jpg cannot be opened: The file holds no JPEG picture that can be read.";
        QTest::newRow("no bitmap data") << "x.bmp" << QByteArray("BM no bitmap")
                                        << "The picture @x.bmp cannot be opened: Bitmap image is not valid.";
        // A missing file has its own message, apart from one that exists but cannot be decoded.
        // The empty byte array tells the test below not to create the file.
        QTest::newRow("missing JPEG") << "gone.jpg" << QByteArray() << "Cannot open file @gone.jpg.";
        QTest::newRow("missing bitmap") << "gone.bmp" << QByteArray() << "Cannot open file @gone.bmp.";
        QTest::newRow("missing PNG") << "gone.png" << QByteArray() << "Cannot open file @gone.png.";
    }
    void openingAPictureThatFailsKeepsTheWorkingPicture() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TForm1& f = form1();
        if (!bytes.isEmpty())
            writeBytes(file(name), bytes);
        f.Edit6->setText("before.jpg");
        const QImage before = picture();
        dialogs->fileNames << file(name);
        // The folder is known only once the fixture exists, so the placeholder is filled in here.
        // This has to happen before expect(), which needs the final text.
        message.replace("@", file(""));
        dialogs->expect(message);
        QTest::mouseClick(f.SpeedButton11, Qt::LeftButton);
        // Two entries: the open dialog itself and the error after it.
        QCOMPARE(dialogs->shown.size(), 2);
        QCOMPARE(dialogs->shown[1].text, message);
        QCOMPARE(dialogs->shown[1].caption, QString("Open Error"));
        QCOMPARE(picture(), before);
        QCOMPARE(f.Edit6->text(), QString("before.jpg"));
    }

    void aPictureTooLargeIsRefusedAndThePreviousOneStays() {
        TForm1& f = form1();
        QByteArray data = readBytes(jpeg("small.jpg", 16, 16));
        // FF C0 starts the frame header of a baseline JPEG. After the marker come two bytes of
        // length and one of precision, then the height and the width with two bytes each, high
        // byte first. Offsets 5 and 7 are therefore the high bytes of height and width.
        const qsizetype sof = data.indexOf("\xFF\xC0");
        // indexOf() gives -1 when the marker is absent; the writes below would then hit unrelated
        // bytes and the test would check something else.
        QVERIFY(sof > 0);
        // The picture is 16 pixels high and wide, which is 00 10 in the header. With the high byte
        // set to FF this becomes FF10, or 65296, the number in the expected message. That is over
        // 4000 megapixels, so the refusal must come from the header, before memory for the pixels
        // is taken.
        data[sof + 5] = char(0xFF);  // about 65000 x 65000 pixels
        data[sof + 7] = char(0xFF);
        writeBytes(file("huge.jpg"), data);
        const QImage before = picture();
        dialogs->fileNames << file("huge.jpg");
        dialogs->expect("The picture " + file("huge.jpg") +
                        " is too large to open: 65296x65296 pixels (at most 200 megapixels).");
        QTest::mouseClick(f.SpeedButton11, Qt::LeftButton);
        QCOMPARE(dialogs->shown.size(), 2);
        QCOMPARE(dialogs->shown[1].caption, QString("Open Error"));
        QCOMPARE(picture(), before);
    }

    // A damaged file of a kind read through Qt's readers is refused with its name and
    // the reason; the picture and the page's picture name stay.
    void aDamagedPictureIsRefusedAndThePreviousOneStays() {
        TForm1& f = form1();
        writePpm(gradientPicture(80, 60), file("made.ppm"));
        convert({file("made.ppm"), file("whole.gif")});
        // The whole file is made first and then cut to its first 300 bytes, so the start is a
        // proper GIF and the kind is recognised. What is wrong is just that the data stops.
        writeBytes(file("cut.gif"), readBytes(file("whole.gif")).left(300));
        f.Edit6->setText("before.jpg");
        const QImage before = picture();
        dialogs->fileNames << file("cut.gif");
        const QString message = "The picture " + file("cut.gif") +
                                " is not a valid GIF file: the file ends before its picture does.";
        dialogs->expect(message);
        QTest::mouseClick(f.SpeedButton11, Qt::LeftButton);
        QCOMPARE(dialogs->shown.size(), 2);
        QCOMPARE(dialogs->shown[1].text, message);
        QCOMPARE(dialogs->shown[1].caption, QString("Open Error"));
        QCOMPARE(picture(), before);
        QCOMPARE(f.Edit6->text(), QString("before.jpg"));
    }

    // A JPEG that ends early or holds corrupt data is refused through the open
    // command with its name and the reason; the picture and its name stay. One with
    // stray bytes libjpeg skips opens whole, and the hint line says what was skipped.
    void aDamagedJpegIsRefusedAndThePreviousOneStays_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut short") << "cut"
                                   << "the file ends early (Premature end of JPEG file).";
        QTest::newRow("corrupt data")
            << "corrupt"
            << "its data is damaged (Corrupt JPEG data: premature end of data segment).";
    }
    void aDamagedJpegIsRefusedAndThePreviousOneStays() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        TForm1& f = form1();
        QByteArray data = readBytes(jpeg("whole.jpg", 320, 240));
        if (damage == "cut") {
            // Half the file keeps the headers whole, so the size is known and decoding begins; the
            // data then runs out before the last row.
            data = data.left(data.size() / 2);
        } else {
            // FF DA starts the scan, and 220 bytes further on lies compressed picture data, past
            // the scan header. The loop writes the repeating bytes FF FE FD over 60 of them. An FF
            // followed by a byte other than 0 reads as a marker, so the decoder finds the data
            // segment ending too early.
            const qsizetype scan = data.indexOf("\xFF\xDA") + 220;
            for (qsizetype i = scan; i < scan + 60; ++i)
                data[i] = char(0xFF - (i % 3));
        }
        writeBytes(file("damaged.jpg"), data);
        // The previous picture is opened for real, which also sets Edit6 to before.jpg. The checks
        // at the end thus cover a picture and a name that belong together.
        f.Pictures->openPicture(jpeg("before.jpg", 40, 30));
        const QImage before = picture();
        dialogs->fileNames << file("damaged.jpg");
        const QString message = "Cannot read the JPEG picture " + file("damaged.jpg") + ": " + reason;
        dialogs->expect(message);
        QTest::mouseClick(f.SpeedButton11, Qt::LeftButton);
        QCOMPARE(dialogs->shown.size(), 2);
        QCOMPARE(dialogs->shown[1].text, message);
        QCOMPARE(dialogs->shown[1].caption, QString("Open Error"));
        QCOMPARE(picture(), before);
        QCOMPARE(f.Edit6->text(), QString("before.jpg"));
    }

    void aJpegWithStrayBytesOpensAndTheHintSaysSo() {
        TForm1& f = form1();
        const QString whole = jpeg("whole.jpg", 96, 64);
        QByteArray data = readBytes(whole);
        // FF DB starts a quantization table. Three bytes put right in front of it belong to no
        // segment; libjpeg skips them with a warning, which is where the "3 extraneous bytes
        // before marker 0xdb" in the hint comes from.
        data.insert(data.indexOf("\xFF\xDB"), "abc");
        writeBytes(file("stray.jpg"), data);
        dialogs->fileNames << file("stray.jpg");
        QTest::mouseClick(f.SpeedButton11, Qt::LeftButton);
        QCOMPARE(dialogs->texts(), QStringList());
        // The reference is the undamaged file decoded by djpeg. Equal pixels prove that skipping
        // the stray bytes cost nothing of the picture.
        QCOMPARE(picture(), djpegPicture(whole));
        QCOMPARE(f.Edit6->text(), QString("stray.jpg"));
        // isHidden() looks at the label's own state. isVisible() would also be false when the
        // window around it has not been shown.
        QVERIFY(!f.Label13->isHidden());
        QCOMPARE(f.Label13->text(),
                 QString("stray.jpg opened; the decoder skipped a flaw in it: Corrupt JPEG "
                         "data: 3 extraneous bytes before marker 0xdb"));
    }

    // A JPEG whose EXIF orientation turns it opens upright, as browsers show it, and is
    // saved upright with no orientation; a project's picture opens as its file stores
    // it, and is saved as stored, its orientation made 1.
    void aTurnedJpegOpensUprightAndIsSavedSo() {
        TForm1& f = form1();
        const QString plain = cjpegFile(quadrantPicture(200, 100), folder->path(), "plain.jpg");
        // Orientation 6 means that the stored picture has to be turned a quarter to the right for
        // display, so 200x100 stored pixels are shown as 100x200.
        writeBytes(file("turned.jpg"), withExifOrientation(readBytes(plain), 6));
        const QImage stored = djpegPicture(plain);
        f.Pictures->openPicture(file("turned.jpg"));
        QCOMPARE(picture().size(), QSize(100, 200));
        QCOMPARE(picture(), shownWithOrientation(stored, 6));
        dialogs->fileNames << file("saved.jpg");
        QVERIFY(f.Pictures->savepic2());
        // An offset of -1 means that no orientation was found. The pixels are saved already
        // turned, and a leftover 6 would make a browser turn them once more.
        QCOMPARE(exifOrientationOf(readBytes(file("saved.jpg"))).offset, qsizetype(-1));
        QCOMPARE(QImage(file("saved.jpg")).size(), QSize(100, 200));

        // loadpic() is the way for project pictures, and it takes the pixels as stored. Area
        // coordinates of a project refer to those pixels, so turning the picture here would move
        // it away under them.
        f.Pictures->loadpic(file("turned.jpg"));
        QCOMPARE(picture(), stored);
        // Tells the work which file the picture came from. The save below can then take over that
        // file's data in place of encoding it again.
        f.Work.notePictureOnDisk(file("turned.jpg"));
        dialogs->fileNames << file("project.jpg");
        QVERIFY(f.Pictures->savepic2());
        const QByteArray saved = readBytes(file("project.jpg"));
        // Value 1 means "show as stored". The same file length and the same decoded pixels go with
        // a change of the orientation value in place, with the rest of the file kept.
        QCOMPARE(exifOrientationOf(saved).value, 1);
        QCOMPARE(saved.size(), readBytes(file("turned.jpg")).size());
        QCOMPARE(djpegPicture(file("project.jpg")), stored);
        QCOMPARE(dialogs->texts(), QStringList());
    }

    void halfScaleLoadHalvesJpegFiles() {
        TForm1& f = form1();
        const QString path = jpeg("odd.jpg", 881, 441);
        f.HalfScaleLoad = 1;
        f.Pictures->OpenJpegFile(path);
        // Halving rounds odd sizes up: 881 becomes 441 and 441 becomes 221, so no column or row at
        // the edge is lost.
        QCOMPARE(picture().size(), QSize(441, 221));
        // The flag stays as it was set across calls of OpenJpegFile(), so it has to go back to 0
        // to get the full size.
        f.HalfScaleLoad = 0;
        f.Pictures->OpenJpegFile(path);
        QCOMPARE(picture().size(), QSize(881, 441));
    }

    void loadpicOpensProjectPictures() {
        TForm1& f = form1();
        f.Edit6->setText("keep.jpg");
        const QImage before = picture();
        // A missing project picture is passed over quietly: no message, no exception, and the
        // working picture stays. A file that exists but cannot be read throws instead, as the end
        // of this test checks.
        f.Pictures->loadpic(file("missing.jpg"));
        QCOMPARE(picture(), before);

        f.Pictures->loadpic(jpeg("page.JPEG", 120, 60));
        QCOMPARE(picture().size(), QSize(120, 60));
        writeBmpFile(gradientPicture(50, 40), file("page.dat"));  // any other extension is read as BMP
        f.Pictures->loadpic(file("page.dat"));
        QCOMPARE(picture().size(), QSize(50, 40));
        // loadpic() leaves the page's picture name alone for a JPEG as well, unlike opening
        // through the button, because the project already has its name.
        QCOMPARE(f.Edit6->text(), QString("keep.jpg"));
        QCOMPARE(dialogs->texts(), QStringList());

        writePpm(gradientPicture(70, 30), file("made.ppm"));
        convert({file("made.ppm"), file("page.tiff")});
        f.Pictures->loadpic(file("page.tiff"));
        QCOMPARE(picture().size(), QSize(70, 30));
        QCOMPARE(f.Edit6->text(), QString("keep.jpg"));
        writeBmpFile(gradientPicture(50, 40), file("page.dat"));
        // Brings back the 50x40 picture after the TIFF, so that the size checked after the two
        // failures belongs to a known good load.
        f.Pictures->loadpic(file("page.dat"));

        writeBytes(file("broken.bmp"), "no bitmap");
        // The direct call lets the exception reach the test. The picture is replaced only after
        // decoding has worked, so the size is still 50x40 after both failures.
        QVERIFY_THROWS_EXCEPTION(AppError, f.Pictures->loadpic(file("broken.bmp")));
        QCOMPARE(picture().size(), QSize(50, 40));
        writeBytes(file("broken.jpg"), "no JPEG");
        QVERIFY_THROWS_EXCEPTION(AppError, f.Pictures->loadpic(file("broken.jpg")));
        QCOMPARE(picture().size(), QSize(50, 40));
    }

    // --- Saving pictures. ---

    void saveasjpgShowsTheBusyCursorWhilePumpingMessages() {
        TForm1& f = form1();
        setPicture(smoothPicture(200, 100));
        const QImage before = picture();
        // Starts with another shape than the busy cursor, so that the comparison below fails if
        // the callback finds no override cursor.
        Qt::CursorShape during = Qt::ArrowCursor;
        bool ran = false;
        // A timer of 0 ms fires as soon as events are processed. Nothing in this test runs the
        // event loop before "ran" is checked, so the callback can run only if saveasjpg() handles
        // events itself, and it then sees the cursor of that moment.
        QTimer::singleShot(0, &f, [&] {
            ran = true;
            if (QApplication::overrideCursor())
                during = QApplication::overrideCursor()->shape();
        });
        f.Pictures->saveasjpg(file("out.jpg"));
        QVERIFY(ran);
        QCOMPARE(during, Qt::WaitCursor);
        QVERIFY(cursorIsNormal());
        QCOMPARE(formatOf(file("out.jpg")), QByteArray("jpeg"));
        const QImage readBack = djpegPicture(file("out.jpg"));
        QCOMPARE(readBack.size(), QSize(200, 100));
        // JPEG loses a little, so the pixels are compared by their mean difference. The picture is
        // a smooth one, for which a mean below 1 is a fair bound.
        QVERIFY(meanChannelDifference(readBack, picture()) < 1.0);
        QCOMPARE(picture(), before);  // the picture keeps its own pixels

        // The failure leaves the function by an exception, and the busy cursor has to be taken off
        // on that way out too.
        QVERIFY_THROWS_EXCEPTION(AppError, f.Pictures->saveasjpg(file("nofolder/out.jpg")));
        QVERIFY(cursorIsNormal());
    }

    void imageSaves_data() {
        QTest::addColumn<QString>("save");  // "button", "savepic", "savepic2"
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");  // file expected, "" for none
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("edit6");
        QTest::addColumn<bool>("folderFollows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("result");

        // A null string compares equal to an empty one, so this serves both for "no file" and for
        // "no message".
        const QString none;
        const QString web = "Image files for the web should be in JPG format";
        const QString webHave = "Image files for the web have to be in JPG format";
        QTest::newRow("button jpg") << "button"
                                    << "p/page.jpg"
                                    << "p/page.jpg" << QByteArray("jpeg") << "page.jpg" << true << none
                                    << true;
        QTest::newRow("button JPEG") << "button"
                                     << "p/page.JPEG"
                                     << "p/page.JPEG" << QByteArray("jpeg") << "page.JPEG" << true << none
                                     << true;
        // The button turns a name without a known extension into a JPEG by appending .JPG. In this
        // case neither the page's picture name nor the projects folder follows the save.
        QTest::newRow("button no extension")
            << "button"
            << "p/page"
            << "p/page.JPG" << QByteArray("jpeg") << "old.jpg" << false << none << true;
        // An unsupported extension is kept and .JPG added behind it, so page.png becomes
        // page.png.JPG. The file's name then tells its real format.
        QTest::newRow("button png") << "button"
                                    << "p/page.png"
                                    << "p/page.png.JPG" << QByteArray("jpeg") << "old.jpg" << false << none
                                    << true;
        // Saved by the button, a bitmap moves the projects folder but does not become the page's
        // picture. savepic() below differs there: it takes page.bmp over as the name.
        QTest::newRow("button bmp") << "button"
                                    << "p/page.bmp"
                                    << "p/page.bmp" << QByteArray("bmp") << "old.jpg" << true << none << true;
        QTest::newRow("savepic jpg") << "savepic"
                                     << "p/page.jpg"
                                     << "p/page.jpg" << QByteArray("jpeg") << "page.jpg" << true << none
                                     << true;
        QTest::newRow("savepic bmp") << "savepic"
                                     << "p/page.bmp"
                                     << "p/page.bmp" << QByteArray("bmp") << "page.bmp" << true << none
                                     << true;
        // savepic() refuses what the button would have renamed: nothing is written, the name and
        // the folder stay, and the result is false.
        QTest::newRow("savepic png") << "savepic"
                                     << "p/page.png" << none << QByteArray() << "old.jpg" << false << web
                                     << false;
        QTest::newRow("savepic2 jpg")
            << "savepic2"
            << "p/page.jpg"
            << "p/page.jpg" << QByteArray("jpeg") << "page.jpg" << true << none << true;
        // savepic2() accepts JPEG names only. A bitmap, fine for the other two ways, gets its own
        // message here.
        QTest::newRow("savepic2 bmp")
            << "savepic2"
            << "p/page.bmp" << none << QByteArray() << "old.jpg" << false << webHave << false;
        QTest::newRow("savepic2 none")
            << "savepic2"
            << "p/page" << none << QByteArray() << "old.jpg" << false << webHave << false;
    }

    void imageSaves() {
        QFETCH(QString, save);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        QFETCH(QString, edit6);
        QFETCH(bool, folderFollows);
        QFETCH(QString, message);
        QFETCH(bool, result);

        TForm1& f = form1();
        // The folder has to exist before the save. Its being empty at first makes the file count
        // further down exact.
        QDir(folder->path()).mkdir("p");
        setPicture(gradientPicture(160, 90));
        f.Edit6->setText("old.jpg");
        f.ProjectName = "Site";
        const QString projects = f.ProjectsFolder;
        const QString target = file(QDir::toNativeSeparators(chosen));
        dialogs->fileNames << target;
        if (!message.isEmpty())
            dialogs->expect(message);

        // A click returns nothing, so this value stands for the button rows, and their "result"
        // column is true to match.
        bool returned = true;
        if (save == "button")
            QTest::mouseClick(f.BitBtn6, Qt::LeftButton);
        else if (save == "savepic")
            returned = f.Pictures->savepic();
        else
            returned = f.Pictures->savepic2();

        QCOMPARE(returned, result);
        const Dialogs::FileRequest& request = dialogs->shown.first().request;
        // The suggested name is made from the project's name, not from the picture's old name in
        // Edit6.
        QCOMPARE(request.fileName, QString("Site.jpg"));
        if (save == "savepic2") {
            QCOMPARE(request.title, QString());
            QCOMPARE(request.filter, QString("JPG (*.jpg)|*.jpg"));
        } else {
            QCOMPARE(request.title, QString("Save Image As"));
            QCOMPARE(request.filter, QString("JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp"));
        }
        if (save == "savepic")
            QCOMPARE(request.folder, projects);
        if (!written.isEmpty()) {
            const QString path = file(QDir::toNativeSeparators(written));
            QCOMPARE(formatOf(path), format);
            QCOMPARE(QImage(path).size(), QSize(160, 90));
        }
        // One file or none at all: this also catches a temporary file left behind beside the
        // target.
        QCOMPARE(QDir(folder->path() + "/p").entryList(QDir::Files).size(), written.isEmpty() ? 0 : 1);
        QCOMPARE(f.Edit6->text(), edit6);
        // The folder keeps its trailing separator, because file names are appended to it directly.
        QCOMPARE(f.ProjectsFolder, folderFollows ? file("p") + QDir::separator() : projects);
        if (message.isEmpty()) {
            QCOMPARE(dialogs->texts(), QStringList());
        } else {
            QCOMPARE(dialogs->texts(), QStringList{message});
            QCOMPARE(dialogs->shown.last().caption, QString("Error"));
        }
        QVERIFY(cursorIsNormal());
    }

    // No file name is queued, so each of the three save dialogs comes back without one. Three
    // dialogs and no message prove that cancelling is not treated as a failure.
    void cancelledSavesChangeNothing() {
        TForm1& f = form1();
        f.Edit6->setText("old.jpg");
        const QString projects = f.ProjectsFolder;
        QTest::mouseClick(f.BitBtn6, Qt::LeftButton);
        QCOMPARE(f.Pictures->savepic(), false);
        QCOMPARE(f.Pictures->savepic2(), false);
        QCOMPARE(dialogs->shown.size(), 3);
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(f.Edit6->text(), QString("old.jpg"));
        QCOMPARE(f.ProjectsFolder, projects);
    }

    void failedSavesReportAndKeepTheOldFile_data() {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("edit6");
        // A failed save keeps the picture's name: the file it names is still on disk.
        QTest::newRow("button") << "button"
                                << "old.jpg";
        QTest::newRow("savepic") << "savepic"
                                 << "old.jpg";
        QTest::newRow("savepic2") << "savepic2"
                                  << "old.jpg";
    }

    void failedSavesReportAndKeepTheOldFile() {
        QFETCH(QString, save);
        QFETCH(QString, edit6);
        TForm1& f = form1();
        const QString projects = f.ProjectsFolder;
        // QVERIFY inside the lambda returns from the lambda alone. A failure is still recorded,
        // but the test body goes on after run().
        auto run = [&] {
            if (save == "button")
                QTest::mouseClick(f.BitBtn6, Qt::LeftButton);
            else if (save == "savepic")
                QVERIFY(!f.Pictures->savepic());
            else
                QVERIFY(!f.Pictures->savepic2());
        };

        // Each of the three attempts below is reported once, with the file and why.
        const QString failed = "Unable to save image to disk\n\n";
        const QString noFolder = failed + file("nofolder/page.jpg") + ": No such file or directory";
        const QString empty =
            failed + file("page.jpg") + ": Cannot write JPEG data: Empty JPEG image (DNL not supported)";
        const QString full = failed + file("page.jpg") + ": File too large";
        // The three messages are announced together, although the record of shown dialogs is reset
        // between the attempts. They have to be registered before the first run().
        dialogs->expect(noFolder);
        dialogs->expect(empty);
        dialogs->expect(full);

        // A folder that does not exist.
        f.Edit6->setText("old.jpg");
        dialogs->fileNames << file("nofolder/page.jpg");
        run();
        QCOMPARE(dialogs->texts(), QStringList{noFolder});
        QCOMPARE(dialogs->shown.last().caption, QString("File Save Error"));
        QCOMPARE(dialogs->shown.last().icon, Dialogs::Icon::None);
        QCOMPARE(f.Edit6->text(), edit6);
        QCOMPARE(f.ProjectsFolder, projects);
        QVERIFY(cursorIsNormal());

        // A picture that cannot be encoded (an empty one)
        // over an existing file: the old file stays as it was.
        dialogs->reset();
        // The name is set anew for each attempt, so that a change made by an earlier one cannot
        // hide or cause a difference in the next.
        f.Edit6->setText("old.jpg");
        writeBytes(file("page.jpg"), "old contents");
        setPicture(QImage());
        dialogs->fileNames << file("page.jpg");
        run();
        QCOMPARE(dialogs->texts(), QStringList{empty});
        // The old contents survive although the target name was the same. So the existing file is
        // not touched until the new data is complete.
        QCOMPARE(readBytes(file("page.jpg")), QByteArray("old contents"));
        QCOMPARE(f.Edit6->text(), edit6);
        QVERIFY(cursorIsNormal());
        // The pattern would match a temporary file with "page" in its name as well, so a single
        // entry shows that the failed save left nothing of the kind behind.
        QCOMPARE(QDir(folder->path()).entryList({"*page*"}, QDir::Files), QStringList{"page.jpg"});

        // A full disk: a limit on file size stops the write part-way. The old file
        // stays as it was.
        dialogs->reset();
        f.Edit6->setText("old.jpg");
        setPicture(gradientPicture(400, 300));
        dialogs->fileNames << file("page.jpg");
        {
            // The limit covers the whole process, so it is held just for the save and lifted at
            // the closing brace, before files are read and results reported. The picture is large
            // enough for its JPEG to exceed 4096 bytes. Within the braces this name hides the
            // message string "full", which is used again after them.
            const FileSizeLimit full(4096);
            run();
        }
        QCOMPARE(dialogs->texts(), QStringList{full});
        QCOMPARE(readBytes(file("page.jpg")), QByteArray("old contents"));
        QCOMPARE(f.Edit6->text(), edit6);
        QCOMPARE(QDir(folder->path()).entryList({"*page*"}, QDir::Files), QStringList{"page.jpg"});
    }

    // A picture that is what its JPEG file holds is saved as that file's bytes, however
    // often, so it never wears down; once changed, it is encoded anew.
    void anUnchangedJpegIsSavedAsItsBytes() {
        const QString source = jpeg("photo.jpg", 64, 48);
        const QByteArray bytes = fileBytes(source);
        form1().Pictures->openPicture(source);
        QCOMPARE(form1().Edit6->text(), QString("photo.jpg"));
        // The targets alternate between copy0.jpg and copy1.jpg. From the third round on the save
        // goes over an existing file, and what it saves came from the round before, so a loss that
        // adds up with each save would show within the 20 rounds.
        for (int round = 0; round < 20; ++round) {
            const QString target = file(QString("copy%1.jpg").arg(round % 2));
            dialogs->fileNames << target;
            QVERIFY(form1().Pictures->savepic2());
            QCOMPARE(fileBytes(target), bytes);
            // The page now names the copy, which holds the same picture.
            QCOMPARE(form1().Edit6->text(), fileNameOf(target));
        }
        // picture() gives a reference to the view's own picture, so the change is made on a copy
        // and handed over with setPicture(). One pixel is enough to end the reuse of the file's
        // bytes.
        QImage changed = picture().copy();
        changed.setPixel(0, 0, qRgb(255, 0, 255));
        setPicture(changed);
        dialogs->fileNames << file("changed.jpg");
        QVERIFY(form1().Pictures->savepic2());
        // The bytes must differ because the picture was encoded anew; the size check makes sure
        // that a real picture was written, since different bytes alone could also be an empty or
        // broken file.
        QVERIFY(fileBytes(file("changed.jpg")) != bytes);
        QCOMPARE(QImage(file("changed.jpg")).size(), QSize(64, 48));
    }

    // --- Resizing. ---

    void resizeAsksOnlyWhenThePictureIsLarger_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("asks");
        QTest::newRow("440x220") << QSize(440, 220) << false;
        QTest::newRow("smaller") << QSize(300, 100) << false;
        QTest::newRow("empty") << QSize(0, 0) << false;
        // The limits are 440 wide and 220 high, and one pixel over either of them is enough to
        // ask. Exactly 440x220 and smaller pictures get the plain message, and so does an empty
        // picture.
        QTest::newRow("441x220") << QSize(441, 220) << true;
        QTest::newRow("440x221") << QSize(440, 221) << true;
    }

    void resizeAsksOnlyWhenThePictureIsLarger() {
        QFETCH(QSize, size);
        QFETCH(bool, asks);
        TForm1& f = form1();
        const QImage before = size.isEmpty() ? QImage() : gradientPicture(size.width(), size.height());
        setPicture(before);
        // The answer is queued in both cases, but used only by the question. With "No" the picture
        // must stay as it is, so the checks at the end hold for each row.
        dialogs->answers << Dialogs::No;
        dialogs->expect(asks ? "Do you want to shrink the image to a size of 440x220 ?"
                             : "Image size is already 440x220");
        QTest::mouseClick(f.SpeedButton12, Qt::LeftButton);
        QCOMPARE(dialogs->shown.size(), 1);
        const ScriptedDialogs::Shown& shown = dialogs->shown.first();
        QCOMPARE(shown.icon, Dialogs::Icon::None);
        if (asks) {
            QCOMPARE(shown.kind, QString("question"));
            QCOMPARE(shown.text, QString("Do you want to shrink the image to a size of 440x220 ?"));
            QCOMPARE(shown.caption, QString("Question"));
            QCOMPARE(shown.buttons, Dialogs::Yes | Dialogs::No);
        } else {
            QCOMPARE(shown.kind, QString("message"));
            QCOMPARE(shown.text, QString("Image size is already 440x220"));
            QCOMPARE(shown.caption, QString("Resize Image"));
        }
        QCOMPARE(picture(), before);
        // The temporary file belongs to the shrinking itself, so it must not appear when nothing
        // was shrunk.
        QVERIFY(!QFile::exists(f.WorkFolder + "temp$_$52$$0$.jpg"));
    }

    void resizeDropsEverySecondRowAndColumnOfADoubleSizePicture() {
        TForm1& f = form1();
        // Even rows and columns blue, every odd row and column red: a stretch that drops
        // every second row and column keeps only blue, any blending would show red.
        QImage source(1760, 880, QImage::Format_RGB888);
        // The pattern repeats every two pixels, so that it can tell which pixels the stretch from
        // 1760x880 to 880x440 picks: taking the even ones gives plain blue.
        for (int y = 0; y < 880; ++y) {
            for (int x = 0; x < 1760; ++x)
                source.setPixelColor(x, y, (x % 2 || y % 2) ? QColor(Qt::red) : QColor(0, 40, 200));
        }
        setPicture(source);
        app->showMainWindow();
        dialogs->answers << Dialogs::Yes;
        dialogs->expect("Do you want to shrink the image to a size of 440x220 ?");
        QTest::mouseClick(f.SpeedButton12, Qt::LeftButton);

        QCOMPARE(picture().size(), QSize(440, 220));
        QCOMPARE(picture().format(), QImage::Format_RGB888);
        QImage blue(440, 220, QImage::Format_RGB888);
        blue.fill(QColor(0, 40, 200));
        // The result has been through a JPEG file once, so a small difference per channel is
        // allowed. Mixed-in red would change the channels by far more than 4.
        QVERIFY(maxChannelDifference(picture(), blue) <= 4);
        const QString temporary = f.WorkFolder + "temp$_$52$$0$.jpg";
        // Shows the two stages: the picture is first stretched to 880x440 and written to the
        // temporary JPEG, and loading that at half scale then gives 440x220. The control keeps the
        // size of the first stage.
        QCOMPARE(QImageReader(temporary).size(), QSize(880, 440));
        QCOMPARE(f.Image1->size(), QSize(880, 440));
        // The view scrolls over the picture, not over the empty control beside it.
        QVERIFY(f.ScrollContent->width() >= 13 + 440 && f.ScrollContent->height() >= 13 + 220);
        QVERIFY(f.Image1->isVisible());
        // Half-scale loading is switched on just for reading the temporary file. Left on, it would
        // halve the next picture the user opens.
        QCOMPARE(f.HalfScaleLoad, 0);
        QVERIFY(cursorIsNormal());
        QVERIFY(f.RadioButton1->isChecked());
    }

    void resizeWidensAndFlattensWithoutCropping() {
        TForm1& f = form1();
        // A picture of 300x500 has to grow in width and shrink in height at once, which changes
        // its proportions and would reveal any cropping.
        setPicture(quadrantPicture(300, 500));
        f.Pictures->resize_jpg();
        QCOMPARE(picture().size(), QSize(440, 220));
        const QImage expected = quadrantPicture(440, 220);
        // Four points lie 5 pixels in from the corners, since 434 is 439 - 5 and 214 is 219 - 5.
        // The other two are the middles of the upper left and lower right quarters. If the picture
        // were cropped or shifted, at least one would have the wrong colour.
        for (QPoint p : {QPoint(5, 5), QPoint(434, 5), QPoint(5, 214), QPoint(434, 214), QPoint(110, 55),
                         QPoint(330, 165)}) {
            const QColor got = picture().pixelColor(p), want = expected.pixelColor(p);
            // Up to 8 per channel is allowed, because the picture passes through a JPEG on the
            // way.
            QVERIFY2(qAbs(got.red() - want.red()) <= 8 && qAbs(got.green() - want.green()) <= 8 &&
                         qAbs(got.blue() - want.blue()) <= 8,
                     qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        }
    }

    void resizeWithoutWorkFolderReportsAndKeepsTheStretchedPicture() {
        TForm1& f = form1();
        // The temporary JPEG cannot be created without this folder. The stretch has been done by
        // then, so the failure falls between the two stages.
        QVERIFY(QDir(f.WorkFolder).removeRecursively());
        setPicture(gradientPicture(1000, 600));
        app->showMainWindow();
        dialogs->answers << Dialogs::Yes;
        dialogs->expect("Do you want to shrink the image to a size of 440x220 ?");
        dialogs->expect("Cannot create file " + f.WorkFolder + "temp$_$52$$0$.jpg.");
        QTest::mouseClick(f.SpeedButton12, Qt::LeftButton);
        QCOMPARE(dialogs->shown.size(), 2);
        QCOMPARE(dialogs->shown[1].text, "Cannot create file " + f.WorkFolder + "temp$_$52$$0$.jpg.");
        QCOMPARE(dialogs->shown[1].icon, Dialogs::Icon::Error);
        // The size of the first stage: the picture was stretched to 880x440, but the halving
        // through the file did not take place.
        QCOMPARE(picture().size(), QSize(880, 440));
        // The flag, the view and the cursor must be back to normal after a failure too, or the
        // next picture would open at half size or stay out of sight.
        QCOMPARE(f.HalfScaleLoad, 0);
        QVERIFY(f.Image1->isVisible());
        QVERIFY(cursorIsNormal());
    }

    void pageSizeIndicatorFollowsTheRadioButtons() {
        TForm1& f = form1();
        QCOMPARE(f.Label16->text(), QString("440x220 to allow for hand held devices to visit your site"));
        // The buttons are disabled for the user, as the last line checks, but setChecked() works
        // on a disabled button as well and still sends its signals. The label follows those, and
        // the two buttons exclude each other.
        f.RadioButton2->setChecked(true);
        QVERIFY(!f.RadioButton1->isChecked());
        QCOMPARE(f.Label16->text(), QString("880x440 for your regular PC web Browser"));
        f.RadioButton1->setChecked(true);
        QCOMPARE(f.Label16->text(), QString("440x220 to allow for hand held devices to visit your site"));
        QVERIFY(!f.RadioButton1->isEnabled() && !f.RadioButton2->isEnabled());
    }
};

ZENDOLYN_QTEST_MAIN(PictureFilesTest)
#include "PictureFilesTest.moc"
