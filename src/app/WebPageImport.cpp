#include "app/WebPageImport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/PageInfoPanel.h"
#include "app/PictureFiles.h"
#include "app/ProjectCommands.h"
#include "areas/ImageMapImport.h"
#include "base/AppError.h"
#include "base/Folders.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "imaging/PictureReader.h"
#include "links/AreaEditor.h"

WebPageImport::WebPageImport(TForm1& form) : QObject(&form), f(form) {
    ImportAction = new QAction(QStringLiteral("Import Web Page…"), this);
    ImportAction->setIconText(QStringLiteral("Import…"));
    ImportAction->setToolTip(QStringLiteral("Import Web Page…: start a project from a web page's image map"));
    connect(ImportAction, &QAction::triggered, this, &WebPageImport::importPage);

    // On the top row, where the main window's layout places it.
    ImportButton = new QToolButton(&f);
    ImportButton->setDefaultAction(ImportAction);
    ImportButton->setAccessibleName(QStringLiteral("Import Web Page…"));

    f.Areas->PictureMenu->addSeparator();
    f.Areas->PictureMenu->addAction(ImportAction);

    OpenPageDialog.title = caption();
    OpenPageDialog.filter = QStringLiteral("Web pages (*.html, *.htm)|*.html;*.htm|All files (*.*)|*.*");
}

void WebPageImport::refuse(const QString& text) {
    f.dialogs.message(text, caption(), Dialogs::Icon::Warning);
}

void WebPageImport::importPage() {
    // As "&New Web Page Project": unsaved work is offered a save first.
    if (!f.Projects->mayReplaceWork())
        return;
    const QString fileName = f.dialogs.openFile(OpenPageDialog);
    if (fileName.isEmpty())
        return;
    OpenPageDialog.folder = folderOf(fileName);
    importFile(fileName);
}

bool WebPageImport::importFile(const QString& fileName) {
    const QString page = QDir::toNativeSeparators(fileName);
    auto cannot = [&](const QString& why) {
        refuse(QStringLiteral("The page %1 cannot be imported.\n\n%2").arg(page, why));
        return false;
    };
    // The size is judged before anything is read.
    const QFileInfo info(fileName);
    if (info.size() > ImageMapImport::maxPageBytes)
        return cannot(QStringLiteral("The page is larger than 16 MiB."));
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return cannot(QStringLiteral("The file cannot be read."));
    const QByteArray html = file.read(ImageMapImport::maxPageBytes + 1);
    file.close();

    ImportedPage imported;
    try {
        ImageMapImport import;
        imported = import.read(html, fileName);
    } catch (const AppError& e) {
        return cannot(e.text());
    }

    if (imported.picturePath.isEmpty()) {
        if (imported.pictureAddress.isEmpty())
            return cannot(QStringLiteral("The picture of its image map has no address."));
        return cannot(QStringLiteral("The picture %1 is not on this computer: only a picture beside the page "
                                     "or elsewhere on this computer can be imported.")
                          .arg(imported.pictureAddress));
    }
    const QString picturePath = imported.picturePath;
    if (!QFileInfo(picturePath).isFile())
        return cannot(
            QStringLiteral("The picture %1 cannot be found.").arg(QDir::toNativeSeparators(picturePath)));
    QImage picture;
    try {
        picture = readPictureByExtension(picturePath);
    } catch (const std::exception& failure) {
        f.Pictures->showOpenError(picturePath, failure);
        return false;
    }

    f.BitBtn2->setEnabled(true);
    // The imported page, picture, document and texts, is one step of the history.
    f.Work.edit(QStringLiteral("Import Web Page"), [&] {
        f.Work.setPicture(picture);
        // The imported picture has no file of the project's until it is saved.
        f.Work.setPictureName(QString());
        f.ListBox1->clear();
        f.Memo1.clear();
        fillFreshDocument(f.Memo1, f.ProgramFolder);
        writeImportedAreas(f.Memo1, imported.areaLines);
        PageInfoTexts info = f.Work.pageInfo();
        const std::pair<QString*, QString> texts[] = {{&info.title, imported.title},
                                                      {&info.author, imported.author},
                                                      {&info.description, imported.description},
                                                      {&info.keywords, imported.keywords}};
        // The template's placeholders are no text of the page's author.
        for (const auto& [field, text] : texts)
            if (!text.isEmpty() && !isTemplatePlaceholder(text))
                *field = text;
        f.Work.setPageInfo(info);
    });
    f.Panel3->hide();
    f.dialogs.message(importSummary(imported), caption(), Dialogs::Icon::Information);
    // Then as after "Make Web Page": the new page is saved whole.
    f.Projects->saveWork(ProjectCommands::SaveKind::NewPage);
    // The checks see the page in the project's folder at once, not at the first edit.
    f.Areas->runChecksNow();
    return true;
}
