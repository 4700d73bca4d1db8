#include "app/PagePublisher.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/MainWindow.h"
#include "areas/AreaParser.h"
#include "document/PageInfo.h"
#include "links/LinkWindow.h"
#include "web/MiniBrowserWindow.h"

namespace {

// Added to the status text when areas of the page have no ALT text.
QString missingAltNote(int count) {
    if (count == 0)
        return QString();
    if (count == 1)
        return QStringLiteral(" - 1 area has no ALT text");
    return QStringLiteral(" - %1 areas have no ALT text").arg(count);
}

}  // namespace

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
    const QString pagePath = pagePathForImage(imagePath);
    form_.Memo1.saveToFile(pagePath);
    form_.Form6->loadwebfile(pagePath);
    form_.Form2->CaptureMode = 0;
    form_.Form6->show();
    form_.Form6->raise();
    form_.Form6->activateWindow();
    form_.Label2->show();
    form_.Label17->show();
    form_.Form6->setStatusText(QStringLiteral("RIGHT CLICK ON YOUR NEW WEB PAGE TO MAKE IT A DESKTOP ITEM") +
                               missingAltNote(countAreasWithoutAlt(form_.Memo1)));
}
