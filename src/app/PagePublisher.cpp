#include "app/PagePublisher.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/MainWindow.h"
#include "app/PictureFiles.h"
#include "areas/AreaChecks.h"
#include "areas/AreaParser.h"
#include "areas/PublishedAreas.h"
#include "base/Folders.h"
#include "document/PageInfo.h"
#include "imaging/UnchangedJpeg.h"
#include "links/AreaEditor.h"
#include "links/LinkWindow.h"
#include "project/Project.h"
#include "web/MiniBrowserWindow.h"

PagePublisher::PagePublisher(TForm1& form) : QObject(&form), form_(form) {
    form_.bwebsave->setToolTip(
        QStringLiteral("Select HTML Menu to add your page title and other important information"));
    connect(form_.bwebsave, &QPushButton::clicked, this, &PagePublisher::bwebsaveClick);
}

void PagePublisher::bwebsaveClick() {
    const QString imagePath = form_.ProjectsFolder + form_.Edit6->text();
    if (!QFileInfo(imagePath).isFile()) {
        form_.dialogs.message(
            QStringLiteral("Unable to find image file. Use VOZEveve to resave first and then press done"),
            QStringLiteral("Error"));
        form_.bwebsave->setEnabled(false);
        return;
    }
    // The page shows what the window shows: a picture changed since its JPEG was
    // written is written again first; when that fails, nothing is published.
    Project& work = form_.Work;
    if (work.hasUserPicture() && !(work.pictureOnDisk() && isSameFile(work.pictureFile(), imagePath))) {
        try {
            form_.Pictures->writePictureFile(imagePath, upperExtension(imagePath) == QLatin1String(".BMP"));
        } catch (const std::exception& failure) {
            form_.dialogs.message(
                QStringLiteral("Unable to save image to disk\n\n") + QString::fromStdString(failure.what()),
                QStringLiteral("File Save Error"));
            return;
        }
        work.notePictureOnDisk(imagePath);
    }
    const QString pagePath = pagePathForImage(imagePath);
    const PageInfoTexts& info = form_.Work.pageInfo();
    const AreaExtras extras{info.showAreas, info.altTooltips, info.accessible()};
    if (extras.any()) {
        PageDocument page;
        page.setLines(form_.Memo1.lines());
        applyAreaExtras(page, extras);
        page.saveToFile(pagePath);
    } else {
        form_.Memo1.saveToFile(pagePath);
    }
    // The checks of the areas, against the folder the page was written to, are
    // summed up in the status text; they hold nothing back.
    AreaChecks::Page checked{form_.Work.picture().size(), info.fitSmallScreens,
                             QFileInfo(pagePath).absolutePath()};
    checked.setAccessiblePage(extras.accessible);
    AreaChecks checks(checked);
    // The area editor has read the page and counted its hidden areas (on a worker for
    // a large page); that answer is taken rather than counted again here.
    if (const std::optional<AreaEditor::ReadPage> read = form_.Areas->readPage())
        checks.run(read->entries, read->shapes, read->hidden);
    else
        checks.run(form_.Memo1);
    form_.Form6->loadwebfile(pagePath);
    form_.Form2->CaptureMode = 0;
    form_.Form6->show();
    form_.Form6->raise();
    form_.Form6->activateWindow();
    form_.Label2->show();
    form_.Label17->show();
    form_.Form6->setStatusText(QStringLiteral("RIGHT CLICK ON YOUR NEW WEB PAGE TO MAKE IT A DESKTOP ITEM") +
                               checks.summary());
}
