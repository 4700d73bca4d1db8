#include "project/ProjectCommands.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/PictureFiles.h"
#include "base/Folders.h"
#include "document/PageTemplate.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/RunMarker.h"

namespace {

const QString kQuestion = QStringLiteral("Question");

}  // namespace

ProjectCommands::ProjectCommands(TForm1& form)
    : QObject(&form),
      form1(form),
      runMarker_(std::make_unique<RunMarker>(form.WorkFolder + RunMarker::fileName())) {
    // Every step of the history, done, undone or redone, arms the autosave.
    connect(&form1.Work, &Project::changed, this, &ProjectCommands::pageEdited);
}

ProjectCommands::~ProjectCommands() = default;

bool ProjectCommands::hasUnsavedWork() const {
    return form1.Work.hasUnsavedWork();
}

QString ProjectCommands::askProjectFile() {
    Dialogs::FileRequest& dialog = form1.SaveDialog1;
    // Until the first project is saved, the dialog opens in the installation's
    // Projects folder (the per-user one when the installation cannot be written).
    dialog.folder = form1.FirstProjectSave ? form1.folders.projectsFolder : form1.ProjectsFolder;
    dialog.fileName = form1.ProjectName + QStringLiteral(".zdlp");
    QString fileName = form1.dialogs.saveFile(dialog);
    if (!fileName.isEmpty() && upperExtension(fileName) != QLatin1String(ProjectFile::kExtension))
        fileName += QStringLiteral(".zdlp");
    return fileName;
}

QStringList ProjectCommands::projectLines(const QString& documentPath, const QString& pictureName) const {
    const PageInfoTexts& info = form1.Work.pageInfo();
    QStringList lines = {documentPath, info.author, info.classification, info.description, info.keywords,
                         info.title,   pictureName, info.copyright,      info.email};
    if (info.fitSmallScreens)
        lines << QLatin1String(ProjectFile::kFitSmallScreensLine);
    if (info.showAreas)
        lines << QLatin1String(ProjectFile::kShowAreasLine);
    if (info.altTooltips)
        lines << QLatin1String(ProjectFile::kAltTooltipsLine);
    ProjectFile::appendAccessiblePageLines(lines, info);
    return lines;
}

bool ProjectCommands::writeProject(const QString& fileName, const QString& pictureName) {
    const QString documentPath =
        folderOf(fileName) + ProjectFile::projectNameOf(fileName) + QStringLiteral(".iicr");
    try {
        form1.Memo1.saveToFile(documentPath);
    } catch (const std::exception&) {
        return false;
    }
    const QStringList lines = projectLines(documentPath, pictureName);
    form1.ListBox1->clear();
    form1.ListBox1->addItems(lines);
    if (!ProjectFile::write(fileName, lines))
        return false;
    return true;
}

ProjectCommands::SaveOutcome ProjectCommands::saveWork(SaveKind kind) {
    Project& work = form1.Work;
    PictureFiles& pictures = *form1.Pictures;
    std::optional<PictureFiles::PictureTarget> picture;
    QString projectFile;
    if (kind == SaveKind::NewPage) {
        projectFile = askProjectFile();
        if (projectFile.isEmpty())
            return SaveOutcome::Cancelled;
        picture = pictures.askPictureTarget(ProjectFile::projectNameOf(projectFile), folderOf(projectFile));
        if (!picture)
            return SaveOutcome::Cancelled;
    } else {
        picture = pictures.askPictureTarget(form1.ProjectName, form1.ProjectsFolder);
        if (!picture && kind == SaveKind::Whole)
            return SaveOutcome::Cancelled;
    }

    // The picture first, so the project file names a picture that is on disk.
    if (picture) {
        // "&Save Project" saves the picture as "Save Image As" does, and goes on to the
        // project whatever became of it.
        if (kind == SaveKind::SaveProject) {
            if (!pictures.writePageImage(picture->fileName, picture->asBitmap))
                picture.reset();
        } else if (!pictures.writePicture(picture->fileName, picture->asBitmap)) {
            return SaveOutcome::Failed;
        }
    }
    if (projectFile.isEmpty()) {
        projectFile = askProjectFile();
        if (projectFile.isEmpty())
            return SaveOutcome::Cancelled;
    }
    const QString pictureName = picture ? fileNameOf(picture->fileName) : work.pictureName();
    if (!writeProject(projectFile, pictureName)) {
        if (kind != SaveKind::Whole)
            form1.ProjectOpen = 0;
        showSaveError();
        return SaveOutcome::Failed;
    }

    // All written: the project takes its name and folder, and the work its saved point.
    if (picture) {
        work.setPictureName(pictureName);
        work.notePictureOnDisk(picture->fileName);
    }
    projectWritten(projectFile);
    return SaveOutcome::Saved;
}

void ProjectCommands::projectWritten(const QString& projectFile) {
    form1.ProjectName = ProjectFile::projectNameOf(projectFile);
    form1.FirstProjectSave = 0;
    form1.setWindowTitle(form1.ProjectName);
    form1.ProjectsFolder = folderOf(projectFile);
    form1.ProjectOpen = 1;
    // The page and the project are written; the work is saved when its picture is too.
    if (form1.Work.pictureOnDisk() || !form1.Work.hasUserPicture())
        form1.Work.markSaved();
    emit projectFileChanged(projectFile);
}

quint8 ProjectCommands::dosave() {
    const QString projectFile = askProjectFile();
    if (projectFile.isEmpty())
        return 1;
    if (!writeProject(projectFile, form1.Work.pictureName())) {
        form1.ProjectOpen = 0;
        showSaveError();
        return 0;
    }
    projectWritten(projectFile);
    return 1;
}
bool ProjectCommands::askAndSave(const QString& text, const QString& caption) {
    const Dialogs::Button answer =
        form1.dialogs.question(text, caption, Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
    if (answer == Dialogs::Cancel)
        return false;
    return answer != Dialogs::Yes || saveWork(SaveKind::Whole) == SaveOutcome::Saved;
}

bool ProjectCommands::mayReplaceWork() {
    return !hasUnsavedWork() ||
           askAndSave(QStringLiteral("Save Project First?"), QStringLiteral("Project Already Open"));
}

bool ProjectCommands::mayClose() {
    return exiting_ || !hasUnsavedWork() ||
           askAndSave(QStringLiteral("Save project before exit?"), kQuestion);
}

void ProjectCommands::showSaveError() {
    form1.dialogs.message(QStringLiteral("Unable to save project file"), QStringLiteral("Save Error"));
}

void ProjectCommands::showLoadError() {
    form1.dialogs.message(QStringLiteral("Unable to open project file"), QStringLiteral("Load Error"));
}

ProjectCommands::ReadResult ProjectCommands::readProject() {
    const QString fileName = form1.dialogs.openFile(form1.OpenDialog1);
    if (fileName.isEmpty())
        return ReadResult::Cancelled;
    return readProjectFile(fileName);
}

ProjectCommands::ReadResult ProjectCommands::readProjectFile(const QString& fileName) {
    if (upperExtension(fileName) != QLatin1String(ProjectFile::kExtension)) {
        form1.dialogs.message(QStringLiteral("Not a Zendolyn Project File"), QStringLiteral("Load Error"));
        return ReadResult::WrongExtension;
    }
    // A file that cannot be a project, or that names a page document too large to be
    // one, is refused before anything of the current work is replaced.
    QStringList lines;
    if (!ProjectFile::read(fileName, lines)) {
        showLoadError();
        return ReadResult::Failed;
    }
    const QString documentPath = lines.isEmpty() ? QString() : ProjectFile::findDocument(lines[0], fileName);
    if (!documentPath.isEmpty() && QFileInfo(documentPath).size() > ProjectFile::kMaxDocumentFileSize) {
        showLoadError();
        return ReadResult::Failed;
    }

    form1.ListBox1->clear();
    form1.ListBox1->addItems(lines);
    form1.ProjectsFolder = folderOf(fileName);
    QString picturePath;
    Project& work = form1.Work;
    try {
        // The opened project is what its files hold: the history starts there.
        work.startOver(
            [&] {
                if (!documentPath.isEmpty())
                    form1.Memo1.loadFromFile(documentPath);
                PageInfoTexts info = work.pageInfo();
                QString* const texts[] = {&info.author, &info.classification, &info.description,
                                          &info.keywords, &info.title};
                for (int n = 2; n <= 6; ++n)
                    if (lines.size() >= n)
                        *texts[n - 2] = lines[n - 1];
                work.setPageInfo(info);
                if (lines.size() >= 7)
                    work.setPictureName(lines[6]);
                const QString picture = work.pictureName();
                if (!picture.isEmpty()) {
                    // A bare name refers to the project file's folder.
                    picturePath = QDir::isRelativePath(picture) ? folderOf(fileName) + picture : picture;
                    // A picture that cannot be opened is said, and the project opens all
                    // the same, with the working picture as it was and its name kept.
                    try {
                        form1.Pictures->loadpic(picturePath);
                        if (QFileInfo::exists(picturePath))
                            work.notePictureOnDisk(picturePath);
                    } catch (const std::exception& failure) {
                        form1.Pictures->showOpenError(picturePath, failure);
                    }
                }
                if (lines.size() >= 8)
                    info.copyright = lines[7];
                if (lines.size() >= 9)
                    info.email = lines[8];
                info.fitSmallScreens = ProjectFile::hasTickLine(lines, ProjectFile::kFitSmallScreensLine);
                info.showAreas = ProjectFile::hasTickLine(lines, ProjectFile::kShowAreasLine);
                info.altTooltips = ProjectFile::hasTickLine(lines, ProjectFile::kAltTooltipsLine);
                ProjectFile::readAccessiblePageLines(lines, info);
                work.setPageInfo(info);
            },
            true);
    } catch (const std::exception&) {
        form1.ProjectOpen = 0;
        showLoadError();
        return ReadResult::Failed;
    }
    form1.ProjectOpen = 1;
    emit projectFileChanged(fileName);
    return ReadResult::Read;
}

ProjectCommands::ReadResult ProjectCommands::openProjectFile(const QString& fileName) {
    if (!mayReplaceWork())
        return ReadResult::Cancelled;
    return readProjectFile(fileName);
}

void ProjectCommands::pageEdited() {
    if (form1.PageChanged == 0) {
        form1.Timer3->start();
        form1.PageChanged = 1;
    }
}

void ProjectCommands::Timer3Timer() {
    // The tick always ends the change it was armed for, so the next change arms the
    // autosave again; a failed write is reported and retried on that next change.
    form1.Timer3->stop();
    const bool write = form1.PageChanged != 0 && form1.ProjectOpen != 0 && hasUnsavedWork();
    form1.PageChanged = 0;
    if (write)
        form1.Memo1.saveToFile(form1.folders.writePath(autosaveName()));
}

void ProjectCommands::BitBtn1Click() {
    form1.BitBtn2->setEnabled(true);
    if (!mayReplaceWork())
        return;
    // The new page starts a new history; the picture and the page information stay.
    form1.Work.startOver(
        [this] {
            form1.ListBox1->clear();
            form1.Memo1.clear();
            fillFreshDocument(form1.Memo1, form1.ProgramFolder);
        },
        false);
    dosave();
    if (form1.dialogs.question(QStringLiteral("Do you want to load an existing picture now?"), kQuestion,
                               Dialogs::Yes | Dialogs::No) == Dialogs::Yes) {
        form1.Pictures->SpeedButton11Click();
        form1.Panel3->hide();
    }
}

void ProjectCommands::BitBtn3Click() {
    form1.BitBtn2->setEnabled(true);
    if (!mayReplaceWork())
        return;
    if (readProject() != ReadResult::WrongExtension)
        form1.Panel3->hide();
}

void ProjectCommands::closeProject() {
    form1.ProjectOpen = 0;
    form1.Panel3->hide();
}

void ProjectCommands::BitBtn2Click() {
    saveWork(SaveKind::SaveProject);
    closeProject();
}

void ProjectCommands::Button13Click() {
    const Dialogs::Button answer = form1.dialogs.question(
        QStringLiteral("Save project before exit?"), kQuestion, Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
    if (answer == Dialogs::Cancel)
        return;
    // A save the user asked for and did not get (a dialog cancelled, a save failed)
    // keeps the program running with the work as it is.
    if (answer == Dialogs::Yes) {
        if (saveWork(SaveKind::Whole) != SaveOutcome::Saved)
            return;
        closeProject();
    }
    exiting_ = true;
    form1.close();
}

void ProjectCommands::offerRecovery() {
    if (!runMarker_->previousRunEndedAbnormally())
        return;
    const QString autosave = form1.folders.readPath(autosaveName());
    const QFileInfo info(autosave);
    if (!info.isFile() || info.size() > ProjectFile::kMaxDocumentFileSize)
        return;
    if (form1.dialogs.question(
            QStringLiteral(
                "Zendolyn did not close normally last time. Restore the page it saved automatically?"),
            kQuestion, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    if (!mayReplaceWork())
        return;
    form1.Work.edit(QStringLiteral("Restore Autosaved Page"), [&] { form1.Memo1.loadFromFile(autosave); });
}
