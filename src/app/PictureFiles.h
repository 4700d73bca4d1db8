#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "base/Dialogs.h"
#include "imaging/JpegCodec.h"

class QIODevice;
class TForm1;

// Picture files of the main window: opening BMP and JPEG files into the working
// picture, the JPEG writer and the image saves, and the reduction to the hand-held
// page size. Owned by the main window, which connects its buttons here; the project,
// page-information and capture code call these operations as well.
class PictureFiles : public QObject {
    Q_OBJECT
public:
    explicit PictureFiles(TForm1& form);

    // The temporary JPEG through which a picture is halved, in the work folder.
    static QString temporaryJpegName() { return QStringLiteral("temp$_$52$$0$.jpg"); }

    // Writes the picture as a JPEG file (quality 100) under the busy cursor. A failure
    // is passed on to the caller; the cursor is restored in any case.
    void saveasjpg(const QString& fileName);
    // Applies the decoding settings to a JPEG waiting to be decoded; nothing otherwise.
    void SetJPEGOptions();
    // Opens a JPEG file into the picture, at half size while HalfScaleLoad is set.
    // A file that holds no JPEG picture, is missing or unreadable, or cannot be
    // decoded leaves the picture as it was and throws AppError with the reason.
    void OpenJpegFile(const QString& fileName);
    // Turns what the picture holds into a plain 24-bit bitmap, decoding a waiting JPEG.
    void cnvtbit();
    // Opens a picture of a project: JPEG, PNG, GIF, WebP or TIFF by extension,
    // anything else as a BMP, as the file stores it (no orientation applied). A file
    // that does not exist is ignored. A picture that cannot be opened leaves the
    // working picture and throws AppError.
    void loadpic(const QString& fileName);
    // The message for a picture that could not be opened: the file and the reason.
    void showOpenError(const QString& fileName, const std::exception& failure);
    // The hint line's word on a picture that opened whole although the decoder had
    // to skip a flaw in it (JpegCodec::decode's warning); nothing without one.
    void showPictureWarning(const QString& fileName, const QString& warning);
    // Image saves through the picture dialogs; true when the picture was written.
    bool savepic();
    bool savepic2();
    // The picture save dialog of savepic, opening in folder and proposing name +
    // ".jpg": the chosen file and whether it is a bitmap; none when cancelled or
    // refused (already said).
    struct PictureTarget {
        QString fileName;
        bool asBitmap = false;
    };
    std::optional<PictureTarget> askPictureTarget(const QString& name, const QString& folder);
    // A picture save dialog proposing name + ".jpg", opening in folder when one is
    // given: the chosen file, which the dialog remembers for next time, or an empty
    // name when cancelled.
    QString askPictureFile(Dialogs::FileRequest& dialog, const QString& name,
                           const std::optional<QString>& folder = std::nullopt);
    // Writes the picture's bytes to the device as JPEG or BMP: a picture that is what
    // its JPEG file holds as that file's bytes. Throws AppError on failure.
    void writePictureTo(QIODevice& device, bool asBitmap);
    // Writes the picture into the file through a temporary file beside it, which
    // replaces the file only once it is whole. Throws FileFailure naming the file and
    // the system's reason.
    void writePictureFile(const QString& fileName, bool asBitmap);
    // Writes the picture as JPEG or BMP; shows the save error and returns false on failure.
    bool writePicture(const QString& fileName, bool asBitmap);
    // Writes the page's picture for savepic and savepic2: on success the picture's
    // name and folder become the page's; on failure (said) the name stays.
    bool writePageImage(const QString& fileName, bool asBitmap);

    // Brings the picture to 440x220 through an 880x440 stretch and a half-size JPEG reload.
    void resize_jpg();
    // Writes the picture to the work folder's temporary JPEG and opens that again, at
    // half size when halfScale is set. A failure reaches the caller; HalfScaleLoad is
    // clear afterwards in any case.
    void reloadThroughJpeg(bool halfScale);

    // Opens the chosen file as "Open image file from disk" does after its dialog: a
    // JPEG, BMP, PNG, GIF, WebP or TIFF file by its extension; any other extension is
    // refused with "Unsupported File Type". A file that cannot be read reaches the
    // caller as AppError and leaves the picture as it was.
    void openPicture(const QString& fileName);

public slots:
    void SpeedButton11Click();  // "Open image file from disk"
    void BitBtn6Click();        // "Save Image to Disk"
    void SpeedButton12Click();  // "Resize the image to 440x220"
    void RadioButton1Click();
    void RadioButton2Click();

private:
    void showSaveError(const QString& detail = QString());
    void fitScrollContent();

    TForm1& form1;
    // JPEG data loaded into the picture and not yet decoded into its pixels.
    JpegCodec pendingJpeg_;
};
