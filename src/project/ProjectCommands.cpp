#include "project/ProjectCommands.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "base/Folders.h"
#include "document/PageInfoPanel.h"
#include "document/PageTemplate.h"
#include "imaging/PictureFiles.h"
#include "imaging/PictureView.h"
#include "links/AreaEditor.h"
#include "project/ProjectFile.h"
#include "project/RunMarker.h"

namespace {

const QString kQuestion = QStringLiteral("Question");

}  // namespace

ProjectCommands::ProjectCommands(TForm1& form)
    : QObject(&form),
      form1(form),
      runMarker_(std::make_unique<RunMarker>(form.WorkFolder + RunMarker::fileName())) {
    markSaved();
}

ProjectCommands::~ProjectCommands() = default;

QStringList ProjectCommands::pageInfo() const {
    return {form1.PageInfo->Edit1->text(),
            form1.PageInfo->Edit2->text(),
            form1.PageInfo->Edit3->text(),
            form1.PageInfo->Edit4->text(),
            form1.PageInfo->Edit5->text(),
            form1.Edit7->text(),
            form1.Edit8->text(),
            form1.PageInfo->CheckBox8->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
}

void ProjectCommands::markSaved() {
    savedDocument_ = form1.Memo1.lines();
    savedPictureKey_ = form1.Image1->picture().cacheKey();
    savedPageInfo_ = pageInfo();
}

bool ProjectCommands::hasUnsavedWork() const {
    return form1.Memo1.lines() != savedDocument_ || form1.Image1->picture().cacheKey() != savedPictureKey_ ||
           pageInfo() != savedPageInfo_;
}

quint8 ProjectCommands::dosave() {
    return saveProject() == SaveOutcome::Failed ? 0 : 1;
}

ProjectCommands::SaveOutcome ProjectCommands::saveProject() {
    Dialogs::FileRequest& dialog = form1.SaveDialog1;
    // Until the first project is saved, the dialog opens in the installation's
    // Projects folder (the per-user one when the installation cannot be written).
    dialog.folder = form1.FirstProjectSave ? form1.folders.projectsFolder : form1.ProjectsFolder;
    dialog.fileName = form1.ProjectName + QStringLiteral(".zdlp");
    const QString chosen = form1.dialogs.saveFile(dialog);
    if (chosen.isEmpty())
        return SaveOutcome::Cancelled;
    if (!writeProject(chosen)) {
        form1.ProjectOpen = 0;
        showSaveError();
        return SaveOutcome::Failed;
    }
    markSaved();
    return SaveOutcome::Saved;
}

ProjectCommands::ProjectState ProjectCommands::projectState() const {
    return {form1.ProjectOpen,   form1.FirstProjectSave, form1.ProjectName,
            form1.windowTitle(), form1.ProjectsFolder,   form1.Edit6->text()};
}

void ProjectCommands::restore(const ProjectState& state) {
    form1.ProjectOpen = state.projectOpen;
    form1.FirstProjectSave = state.firstProjectSave;
    form1.ProjectName = state.name;
    form1.setWindowTitle(state.caption);
    form1.ProjectsFolder = state.folder;
    form1.Edit6->setText(state.pictureName);
}

bool ProjectCommands::saveFirst(bool withPicture) {
    const ProjectState before = projectState();
    const bool saved = (!withPicture || form1.Pictures->savepic()) && saveProject() == SaveOutcome::Saved;
    if (!saved)
        restore(before);
    return saved;
}

bool ProjectCommands::offerSaveFirst() {
    const Dialogs::Button answer =
        form1.dialogs.question(QStringLiteral("Save Project First?"), QStringLiteral("Project Already Open"),
                               Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
    if (answer == Dialogs::Cancel)
        return false;
    return answer != Dialogs::Yes || saveFirst(false);
}

bool ProjectCommands::writeProject(const QString& chosen) {
    QString fileName = chosen;
    if (upperExtension(fileName) != QLatin1String(ProjectFile::kExtension))
        fileName += QStringLiteral(".zdlp");
    // The project takes its new name and folder only once both files are written.
    const QString name = ProjectFile::projectNameOf(fileName);
    const QString folder = folderOf(fileName);
    const QString documentPath = folder + name + QStringLiteral(".iicr");
    try {
        form1.Memo1.saveToFile(documentPath);
    } catch (const std::exception&) {
        return false;
    }
    const QStringList lines = {documentPath,
                               form1.PageInfo->Edit1->text(),
                               form1.PageInfo->Edit2->text(),
                               form1.PageInfo->Edit3->text(),
                               form1.PageInfo->Edit4->text(),
                               form1.PageInfo->Edit5->text(),
                               form1.Edit6->text(),
                               form1.Edit7->text(),
                               form1.Edit8->text()};
    const QStringList written = form1.PageInfo->CheckBox8->isChecked()
                                    ? lines + QStringList{QLatin1String(ProjectFile::kFitSmallScreensLine)}
                                    : lines;
    form1.ListBox1->clear();
    form1.ListBox1->addItems(written);
    if (!ProjectFile::write(fileName, written))
        return false;
    form1.ProjectName = name;
    form1.FirstProjectSave = 0;
    form1.setWindowTitle(name);
    form1.ProjectsFolder = folder;
    form1.ProjectOpen = 1;
    return true;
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
    auto line = [&lines](int number) { return lines.size() >= number ? lines[number - 1] : QString(); };
    QString picturePath;
    try {
        if (!documentPath.isEmpty())
            form1.Memo1.loadFromFile(documentPath);
        QLineEdit* const boxes[] = {form1.PageInfo->Edit1, form1.PageInfo->Edit2, form1.PageInfo->Edit3,
                                    form1.PageInfo->Edit4, form1.PageInfo->Edit5, form1.Edit6};
        for (int n = 2; n <= 7; ++n) {
            if (lines.size() >= n)
                boxes[n - 2]->setText(line(n));
        }
        const QString picture = form1.Edit6->text();
        if (!picture.isEmpty()) {
            // A bare name refers to the project file's folder.
            picturePath = QDir::isRelativePath(picture) ? folderOf(fileName) + picture : picture;
            // A picture that cannot be opened is said, and the project opens all the
            // same, with the working picture as it was and the picture's name kept.
            try {
                form1.Pictures->loadpic(picturePath);
            } catch (const std::exception& failure) {
                form1.Pictures->showOpenError(picturePath, failure);
            }
        }
        if (lines.size() >= 8)
            form1.Edit7->setText(line(8));
        if (lines.size() >= 9)
            form1.Edit8->setText(line(9));
        form1.PageInfo->CheckBox8->setChecked(line(10) == QLatin1String(ProjectFile::kFitSmallScreensLine));
    } catch (const std::exception&) {
        form1.ProjectOpen = 0;
        showLoadError();
        return ReadResult::Failed;
    }
    form1.ProjectOpen = 1;
    markSaved();
    return ReadResult::Read;
}

bool ProjectCommands::mayReplaceWork() {
    return !hasUnsavedWork() || offerSaveFirst();
}

ProjectCommands::ReadResult ProjectCommands::openProjectFile(const QString& fileName) {
    if (hasUnsavedWork() && !offerSaveFirst())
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
    const bool write = form1.PageChanged != 0 && form1.ProjectOpen != 0;
    form1.PageChanged = 0;
    if (write)
        form1.Memo1.saveToFile(form1.folders.writePath(autosaveName()));
}

void ProjectCommands::BitBtn1Click() {
    form1.BitBtn2->setEnabled(true);
    if (form1.ProjectOpen && !offerSaveFirst())
        return;
    form1.ListBox1->clear();
    form1.Memo1.clear();
    fillFreshDocument(form1.Memo1, form1.ProgramFolder);
    dosave();
    if (form1.dialogs.question(QStringLiteral("Do you want to load an existing picture now?"), kQuestion,
                               Dialogs::Yes | Dialogs::No) == Dialogs::Yes) {
        form1.Pictures->SpeedButton11Click();
        form1.Panel3->hide();
    }
}

void ProjectCommands::BitBtn3Click() {
    form1.BitBtn2->setEnabled(true);
    // Opening replaces the work: unsaved work is offered a save first.
    if (hasUnsavedWork() && !offerSaveFirst())
        return;
    if (readProject() != ReadResult::WrongExtension)
        form1.Panel3->hide();
}

void ProjectCommands::saveAll() {
    form1.Pictures->savepic();
    dosave();
    closeProject();
}

void ProjectCommands::closeProject() {
    form1.ProjectOpen = 0;
    form1.Panel3->hide();
}

void ProjectCommands::BitBtn2Click() {
    saveAll();
}

void ProjectCommands::Button13Click() {
    const Dialogs::Button answer = form1.dialogs.question(
        QStringLiteral("Save project before exit?"), kQuestion, Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
    if (answer == Dialogs::Cancel)
        return;
    // A save the user asked for and did not get (a dialog cancelled, a save failed)
    // keeps the program running with the work as it is.
    if (answer == Dialogs::Yes) {
        if (!saveFirst(true))
            return;
        closeProject();
    }
    exiting_ = true;
    form1.close();
}

bool ProjectCommands::mayClose() {
    if (exiting_ || !hasUnsavedWork())
        return true;
    const Dialogs::Button answer = form1.dialogs.question(
        QStringLiteral("Save project before exit?"), kQuestion, Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
    if (answer == Dialogs::Cancel)
        return false;
    if (answer == Dialogs::Yes) {
        if (!saveFirst(true))
            return false;
        closeProject();
    }
    return true;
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
            kQuestion, Dialogs::Yes | Dialogs::No) == Dialogs::Yes)
        form1.Areas->replacePage(QStringLiteral("Restore Autosaved Page"),
                                 [&] { form1.Memo1.loadFromFile(autosave); });
}
