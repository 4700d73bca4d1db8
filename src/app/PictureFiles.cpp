#include "app/PictureFiles.h"

#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>

#include "app/MainWindow.h"
#include "areas/AreaScaling.h"
#include "base/AppError.h"
#include "base/ErrorText.h"
#include "base/Folders.h"
#include "base/PictureView.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegCodec.h"
#include "imaging/PictureReader.h"
#include "imaging/Stretch.h"
#include "imaging/UnchangedJpeg.h"
#include "project/FileFailure.h"
#include "project/StagedFile.h"

namespace {

// Runs a clean-up step when the scope ends, also when a failure leaves it.
template <class F>
class OnExit {
public:
    explicit OnExit(F f) : f_(std::move(f)) {}
    ~OnExit() { f_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F f_;
};

const QSize desktopPageSize(880, 440);

}  // namespace

PictureFiles::PictureFiles(TForm1& form) : QObject(&form), form1(form) {}

void PictureFiles::saveasjpg(const QString& fileName) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OnExit restoreCursor([] { QApplication::restoreOverrideCursor(); });
    // Pending events run before the file is opened, never while it is: a command
    // arriving then could change the picture or start another save of the file.
    QCoreApplication::processEvents();
    const QImage pixels = form1.Work.picture();
    // The data goes straight into a temporary file beside the target, which replaces
    // the target only once it is complete: a failure leaves an existing file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreateFile(fileName);
    JpegCodec::encodeTo(pixels, file, fileName);
    if (!file.flush() || !file.commit())
        throw AppError::cannotCreateFile(fileName);
}

void PictureFiles::SetJPEGOptions() {
    if (pendingJpeg_.isEmpty())
        return;
    pendingJpeg_.setHalfScale(form1.HalfScaleLoad != 0);
    // The picture control shows the picture only once it is fully decoded, so there
    // is no incremental display to switch off.
}

void PictureFiles::OpenJpegFile(const QString& fileName) {
    OnExit release([this] { pendingJpeg_.clear(); });
    const bool loaded = isJpegExtension(upperExtension(fileName)) && pendingJpeg_.loadFromFile(fileName);
    // The working picture stays: emptying it would lose the work for a bad file.
    if (!loaded)
        throw AppError(QStringLiteral("The file holds no JPEG picture that can be read"));
    SetJPEGOptions();
    cnvtbit();
}

void PictureFiles::cnvtbit() {
    if (!pendingJpeg_.isEmpty()) {
        // The previous picture stays until the new one is fully decoded.
        const QImage pixels = pendingJpeg_.decode();
        pendingJpeg_.clear();
        form1.Work.setPicture(pixels);
    }
    // Anything else the picture holds is already kept as a plain 24-bit bitmap.
}

void PictureFiles::loadpic(const QString& fileName) {
    if (!QFile::exists(fileName))
        return;
    // A project's picture is shown as its file stores it, where its areas were drawn.
    // The program saves every picture upright with no turning orientation, so a
    // picture whose EXIF orientation turns it belongs to a project saved before
    // pictures were read upright, whose areas lie over the stored pixels; its page
    // is published as stored too (writeJpegAsStored).
    QString warning;
    form1.Work.setPicture(readPictureByExtension(fileName, PictureOrientation::AsStored, &warning));
    showPictureWarning(fileName, warning);
}

void PictureFiles::showPictureWarning(const QString& fileName, const QString& warning) {
    if (!warning.isEmpty())
        form1.showHint(QStringLiteral("%1 opened; the decoder skipped a flaw in it: %2")
                           .arg(fileNameOf(fileName), warning));
}

void PictureFiles::SpeedButton11Click() {
    const QString fileName = form1.dialogs.openFile(form1.OpenPictureDialog1);
    if (fileName.isEmpty())
        return;
    form1.OpenPictureDialog1.fileName = fileName;
    openPicture(fileName);
}

void PictureFiles::openPicture(const QString& fileName) {
    const QString ext = upperExtension(fileName);
    if (!isJpegExtension(ext) && ext != QLatin1String(".BMP") && !pictureKindOf(ext)) {
        form1.dialogs.message(QStringLiteral("Unsupported File Type"), QStringLiteral("Open Error"));
        return;
    }
    // The opened picture is one step of the history: undoing it gives back the
    // picture before and its name. The picture is replaced only once the whole file
    // is read; a JPEG names the page's picture at once, the other kinds keep the
    // page's picture name until they are saved.
    // It is read upright, as browsers show it, and saved so.
    QString warning;
    try {
        form1.Work.edit(QStringLiteral("Open Picture"), [&] {
            form1.Work.setPicture(readPictureByExtension(fileName, PictureOrientation::Upright, &warning));
            if (isJpegExtension(ext)) {
                form1.Work.setPictureName(fileNameOf(fileName));
                form1.Work.notePictureOnDisk(fileName);
            }
        });
    } catch (const std::exception& failure) {
        // The picture and its stored name stay as they were.
        showOpenError(fileName, failure);
        return;
    }
    showPictureWarning(fileName, warning);
}

void PictureFiles::showOpenError(const QString& fileName, const std::exception& failure) {
    const QString path = QDir::toNativeSeparators(fileName);
    const QString reason = QString::fromStdString(failure.what());
    // Most readers' texts name the file already; the others get it in front.
    const QString text = reason.contains(path)
                             ? reason
                             : QStringLiteral("The picture %1 cannot be opened: %2").arg(path, reason);
    form1.dialogs.message(errorReportText(text), QStringLiteral("Open Error"));
}

void PictureFiles::writePictureTo(QIODevice& device, bool asBitmap) {
    const QImage& picture = form1.Work.picture();
    if (asBitmap) {
        QImageWriter writer(&device, "bmp");
        if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)))
            throw AppError(writer.errorString());
        return;
    }
    // A picture that is what a JPEG file holds, as the file stores it, is written as
    // that file's bytes: encoding it again at every save would wear it down. An EXIF
    // orientation in them is made 1, so browsers show the stored pixels the areas
    // were drawn on; a picture opened upright from a turned file is encoded anew.
    const QString source = form1.Work.pictureFile();
    if (!source.isEmpty() && isJpegExtension(upperExtension(source))) {
        const QByteArray bytes = keptJpegBytes(picture, source);
        if (!bytes.isEmpty()) {
            for (qsizetype at = 0; at < bytes.size(); at += qsizetype(1) << 20) {
                const qsizetype length = std::min(qsizetype(1) << 20, bytes.size() - at);
                if (device.write(bytes.constData() + at, length) != length)
                    throw AppError(device.errorString());
            }
            return;
        }
    }
    JpegCodec::encodeTo(picture, device, QString());
}

void PictureFiles::writePictureFile(const QString& fileName, bool asBitmap) {
    StagedFile file(fileName);
    file.open();
    try {
        writePictureTo(file.device(), asBitmap);
    } catch (const FileFailure&) {
        throw;
    } catch (const std::exception& failure) {
        // The file's own reason when writing it failed, else the writer's.
        const QString reason = file.failed() ? file.failureReason() : QString::fromStdString(failure.what());
        throw FileFailure(fileName, reason);
    }
    file.finish();
    file.commit();
}

bool PictureFiles::writePicture(const QString& fileName, bool asBitmap) {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        OnExit restoreCursor([] { QApplication::restoreOverrideCursor(); });
        writePictureFile(fileName, asBitmap);
        return true;
    } catch (const std::exception& failure) {
        showSaveError(QString::fromStdString(failure.what()));
        return false;
    }
}

void PictureFiles::showSaveError(const QString& detail) {
    // The specified text, then which file and why.
    form1.dialogs.message(QStringLiteral("Unable to save image to disk") +
                              (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail),
                          QStringLiteral("File Save Error"));
}

void PictureFiles::BitBtn6Click() {
    const QString fileName = askPictureFile(form1.SavePictureDialog1, form1.ProjectName);
    if (fileName.isEmpty())
        return;
    const QString ext = upperExtension(fileName);
    if (isJpegExtension(ext)) {
        if (writePicture(fileName, false)) {
            form1.Work.setPictureName(fileNameOf(fileName));
            form1.Work.notePictureOnDisk(fileName);
            form1.ProjectsFolder = folderOf(fileName);
        }
    } else if (ext == QLatin1String(".BMP")) {
        if (writePicture(fileName, true))
            form1.ProjectsFolder = folderOf(fileName);
    } else {
        writePicture(fileName + QStringLiteral(".JPG"), false);
    }
}

QString PictureFiles::askPictureFile(Dialogs::FileRequest& dialog, const QString& name,
                                     const std::optional<QString>& folder) {
    if (folder)
        dialog.folder = *folder;
    dialog.fileName = name + QStringLiteral(".jpg");
    const QString fileName = form1.dialogs.saveFile(dialog);
    if (!fileName.isEmpty())
        dialog.fileName = fileName;
    return fileName;
}

bool PictureFiles::savepic() {
    const std::optional<PictureTarget> target = askPictureTarget(form1.ProjectName, form1.ProjectsFolder);
    return target && writePageImage(target->fileName, target->asBitmap);
}

std::optional<PictureFiles::PictureTarget> PictureFiles::askPictureTarget(const QString& name,
                                                                          const QString& folder) {
    const QString fileName = askPictureFile(form1.SavePictureDialog1, name, folder);
    if (fileName.isEmpty())
        return std::nullopt;
    const QString ext = upperExtension(fileName);
    const bool asBitmap = ext == QLatin1String(".BMP");
    if (!asBitmap && !isJpegExtension(ext)) {
        form1.dialogs.message(QStringLiteral("Image files for the web should be in JPG format"),
                              QStringLiteral("Error"));
        return std::nullopt;
    }
    return PictureTarget{fileName, asBitmap};
}

bool PictureFiles::savepic2() {
    // The page's picture belongs in the project's folder: the dialog opens there.
    const QString fileName = askPictureFile(form1.SaveDialog2, form1.ProjectName, form1.ProjectsFolder);
    if (fileName.isEmpty())
        return false;
    if (!isJpegExtension(upperExtension(fileName))) {
        form1.dialogs.message(QStringLiteral("Image files for the web have to be in JPG format"),
                              QStringLiteral("Error"));
        return false;
    }
    return writePageImage(fileName, false);
}

bool PictureFiles::writePageImage(const QString& fileName, bool asBitmap) {
    // A failed write keeps the name of the picture that is still on disk.
    if (!writePicture(fileName, asBitmap))
        return false;
    form1.Work.setPictureName(fileNameOf(fileName));
    form1.Work.notePictureOnDisk(fileName);
    form1.ProjectsFolder = folderOf(fileName);
    return true;
}

void PictureFiles::SpeedButton12Click() {
    const QImage& picture = form1.Work.picture();
    if (picture.width() <= 440 && picture.height() <= 220) {
        form1.dialogs.message(QStringLiteral("Image size is already 440x220"),
                              QStringLiteral("Resize Image"));
        return;
    }
    if (form1.dialogs.question(QStringLiteral("Do you want to shrink the image to a size of 440x220 ?"),
                               QStringLiteral("Question"), Dialogs::Yes | Dialogs::No) == Dialogs::Yes)
        resize_jpg();
}

void PictureFiles::resize_jpg() {
    PictureView* image = form1.Image1;
    image->hide();
    // Shown again also when the save or the reload fails, so the stretched picture
    // stays visible beside the error report.
    OnExit showAgain([image] { image->show(); });
    // One step: the picture and the areas written on it, which shrink with it.
    form1.Work.edit(QStringLiteral("Resize Image"), [this, image] {
        const QSize before = form1.Work.picture().size();
        OnExit scaleAreas(
            [this, before] { scaleAreaLines(form1.Memo1, before, form1.Work.picture().size()); });
        {
            const QImage source = form1.Work.picture();
            image->resize(desktopPageSize);
            fitScrollContent();
            form1.Work.setPicture(stretchColorOnColor(source, desktopPageSize));
        }
        reloadThroughJpeg(true);
    });
}

void PictureFiles::reloadThroughJpeg(bool halfScale) {
    const QString temporary = form1.WorkFolder + temporaryJpegName();
    saveasjpg(temporary);
    form1.HalfScaleLoad = halfScale ? 1 : 0;
    OnExit clearHalfScale([this] { form1.HalfScaleLoad = 0; });
    OpenJpegFile(temporary);
}

void PictureFiles::fitScrollContent() {
    // The scrolled surface covers the picture control at its place, and whatever
    // else is shown on it; this sets the scroll range.
    QWidget* content = form1.ScrollContent;
    const QRect needed =
        QRect(QPoint(0, 0), form1.Image1->geometry().bottomRight()).united(content->childrenRect());
    content->resize(needed.right() + 1, needed.bottom() + 1);
}

void PictureFiles::RadioButton1Click() {
    form1.Label16->setText(QStringLiteral("440x220 to allow for hand held devices to visit your site"));
    form1.Label16->adjustSize();
}

void PictureFiles::RadioButton2Click() {
    form1.Label16->setText(QStringLiteral("880x440 for your regular PC web Browser"));
    form1.Label16->adjustSize();
}
