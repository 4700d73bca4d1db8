#include "app/ProjectCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/PictureFiles.h"
#include "base/ErrorText.h"
#include "base/Folders.h"
#include "document/PageTemplate.h"
#include "imaging/PictureReader.h"
#include "imaging/UnchangedJpeg.h"
#include "project/Autosave.h"
#include "project/FileFailure.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectStore.h"
#include "project/RunMarker.h"

namespace {

const QString kQuestion = QStringLiteral("Question");

// The busy cursor while a save runs, put back however it ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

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

QString ProjectCommands::autosavePath() const {
    return form1.folders.writePath(autosaveName());
}

QString ProjectCommands::askProjectFile() {
    Dialogs::FileRequest& dialog = form1.SaveDialog1;
    // Until the first project is saved or opened, the dialog opens in the
    // installation's Projects folder (the per-user one when the installation cannot
    // be written); then in the project's folder.
    dialog.folder = form1.FirstProjectSave ? form1.folders.projectsFolder : form1.ProjectsFolder;
    dialog.fileName = form1.ProjectName + QStringLiteral(".zdlp");
    QString fileName = form1.dialogs.saveFile(dialog);
    if (!fileName.isEmpty() && upperExtension(fileName) != QLatin1String(ProjectFile::kExtension))
        fileName += QStringLiteral(".zdlp");
    return fileName;
}

std::optional<PictureFiles::PictureTarget> ProjectCommands::pictureBeside(const QString& projectFile) const {
    const Project& work = form1.Work;
    // The start picture is nobody's: a project whose picture could not be read keeps
    // its picture's name and file, and writes no other pixels under them.
    if (!work.hasUserPicture())
        return std::nullopt;
    QString name = fileNameOf(work.pictureName());
    const QString ext = upperExtension(name);
    if (name.isEmpty())
        name = ProjectFile::projectNameOf(projectFile) + QStringLiteral(".jpg");
    else if (!isJpegExtension(ext) && ext != QLatin1String(".BMP"))
        name += QStringLiteral(".jpg");
    const QString target = folderOf(projectFile) + name;
    if (work.pictureOnDisk() && isSameFile(work.pictureFile(), target))
        return std::nullopt;
    return PictureFiles::PictureTarget{target, upperExtension(name) == QLatin1String(".BMP")};
}

ProjectCommands::SaveOutcome ProjectCommands::writeProject(const QString& projectFile,
                                                           std::optional<PictureFiles::PictureTarget> picture,
                                                           bool staysOpen) {
    Project& work = form1.Work;
    // The picture lies beside the project file, which names it without a folder.
    if (picture)
        picture->fileName = folderOf(projectFile) + fileNameOf(picture->fileName);
    const QString pictureName = picture ? fileNameOf(picture->fileName) : work.pictureName();
    const QStringList lines =
        ProjectFile::linesFor(ProjectStore::documentPathFor(projectFile), work.pageInfo(), pictureName);
    form1.ListBox1->clear();
    form1.ListBox1->addItems(lines);

    ProjectStore::Save save;
    save.projectFile = projectFile;
    save.lines = lines;
    save.document = form1.Memo1.toBytes();
    if (picture) {
        save.pictureFile = picture->fileName;
        const bool asBitmap = picture->asBitmap;
        save.writePicture = [this, asBitmap](QIODevice& device) {
            form1.Pictures->writePictureTo(device, asBitmap);
        };
    }
    try {
        BusyCursor busy;
        ProjectStore::save(save);
    } catch (const FileFailure& failure) {
        // The guard's save keeps the project open, so the unsaved work goes on being
        // autosaved; the other saves close it, as a failed project save does.
        if (!staysOpen)
            form1.ProjectOpen = 0;
        showSaveError(failure.text(), picture && failure.file() == picture->fileName);
        return SaveOutcome::Failed;
    }

    // All in place: the project takes its name and folder, and the work its saved point.
    if (picture) {
        work.setPictureName(pictureName);
        work.notePictureOnDisk(picture->fileName);
    }
    projectWritten(projectFile);
    return SaveOutcome::Saved;
}

ProjectCommands::SaveOutcome ProjectCommands::saveWork(SaveKind kind) {
    Project& work = form1.Work;
    PictureFiles& pictures = *form1.Pictures;
    // A project with its own files is written back to them.
    if (kind != SaveKind::NewPage && !work.projectFilePath.isEmpty())
        return writeProject(work.projectFilePath, pictureBeside(work.projectFilePath),
                            kind == SaveKind::Whole);

    // Every question comes before anything is written.
    std::optional<PictureFiles::PictureTarget> picture;
    QString projectFile;
    if (kind == SaveKind::NewPage) {
        // The new page is no longer the project it replaced: until it is saved it
        // has no project file, and a later save asks for one.
        work.projectFilePath.clear();
        form1.setWindowTitle(QStringLiteral("Zendolyn"));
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
        projectFile = askProjectFile();
        if (projectFile.isEmpty())
            return SaveOutcome::Cancelled;
    }
    return writeProject(projectFile, picture, kind == SaveKind::Whole);
}

void ProjectCommands::projectWritten(const QString& projectFile) {
    becomeProject(projectFile);
    form1.ProjectOpen = 1;
    // The page and the project are written; the work is saved when its picture is too.
    if (form1.Work.pictureOnDisk() || !form1.Work.hasUserPicture())
        form1.Work.markSaved();
    // The autosave of this project holds nothing the files do not.
    if (const std::optional<Autosave::Found> found = Autosave::find(autosavePath()))
        if (found->projectFile.isEmpty() || found->projectFile == form1.Work.projectFilePath)
            Autosave::remove(autosavePath());
    emit projectFileChanged(projectFile);
}

void ProjectCommands::becomeProject(const QString& projectFile) {
    form1.ProjectName = ProjectFile::projectNameOf(projectFile);
    form1.FirstProjectSave = 0;
    form1.setWindowTitle(form1.ProjectName);
    form1.ProjectsFolder = folderOf(projectFile);
    form1.Work.projectFilePath = QFileInfo(projectFile).absoluteFilePath();
}

quint8 ProjectCommands::dosave() {
    const QString projectFile = askProjectFile();
    if (projectFile.isEmpty())
        return 1;
    return writeProject(projectFile, std::nullopt) == SaveOutcome::Saved ? 1 : 0;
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

void ProjectCommands::showSaveError(const QString& detail, bool picture) {
    if (picture)
        form1.dialogs.message(QStringLiteral("Unable to save image to disk\n\n") + detail,
                              QStringLiteral("File Save Error"));
    else
        form1.dialogs.message(QStringLiteral("Unable to save project file\n\n") + detail,
                              QStringLiteral("Save Error"));
}

void ProjectCommands::showLoadError(const QString& detail) {
    form1.dialogs.message(QStringLiteral("Unable to open project file\n\n") + detail,
                          QStringLiteral("Load Error"));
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
    // Everything is read before anything of the current work is replaced.
    ProjectStore::Read read;
    try {
        BusyCursor busy;
        read = ProjectStore::read(fileName);
    } catch (const FileFailure& failure) {
        showLoadError(failure.text());
        return ReadResult::Failed;
    }
    const QStringList& lines = read.lines;
    form1.ListBox1->clear();
    form1.ListBox1->addItems(lines);
    Project& work = form1.Work;
    // The opened project is what its files hold: the history starts there. What the
    // file does not hold is as a fresh project has it, never the previous project's.
    work.startOver(
        [&] {
            if (read.documentProblem.isEmpty()) {
                form1.Memo1.setLines(read.document);
            } else {
                form1.Memo1.clear();
                fillFreshDocument(form1.Memo1, form1.ProgramFolder);
            }
            PageInfoTexts info = work.startPageInfo();
            QString* const texts[] = {&info.author,    &info.classification, &info.description,
                                      &info.keywords,  &info.title,          nullptr,
                                      &info.copyright, &info.email};
            for (int n = 2; n <= 9; ++n)
                if (texts[n - 2] && lines.size() >= n)
                    *texts[n - 2] = lines[n - 1];
            info.fitSmallScreens = ProjectFile::hasTickLine(lines, ProjectFile::kFitSmallScreensLine);
            info.showAreas = ProjectFile::hasTickLine(lines, ProjectFile::kShowAreasLine);
            info.altTooltips = ProjectFile::hasTickLine(lines, ProjectFile::kAltTooltipsLine);
            ProjectFile::readAccessiblePageLines(lines, info);
            work.setPageInfo(info);
            work.setPictureName(lines.value(6));
            if (!read.picture.isNull()) {
                work.setPicture(read.picture);
                work.notePictureOnDisk(read.pictureFile);
            } else {
                work.showStartPicture();
            }
        },
        true);
    becomeProject(fileName);
    form1.ProjectOpen = 1;
    emit projectFileChanged(fileName);
    // What could not be read is said once the project is open.
    if (!read.documentProblem.isEmpty())
        form1.dialogs.message(errorReportText(read.documentProblem), QStringLiteral("Load Error"));
    if (!read.pictureProblem.isEmpty())
        form1.dialogs.message(errorReportText(read.pictureProblem), QStringLiteral("Open Error"));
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
        Autosave::write(autosavePath(), form1.Memo1.toBytes(), form1.Work.projectFilePath,
                        QDateTime::currentDateTimeUtc());
}

void ProjectCommands::BitBtn1Click() {
    form1.BitBtn2->setEnabled(true);
    if (!mayReplaceWork())
        return;
    // A new project starts new: a fresh page, the start picture and page
    // information, no picture file and no project file yet.
    Project& work = form1.Work;
    work.startOver(
        [this, &work] {
            form1.ListBox1->clear();
            form1.Memo1.clear();
            fillFreshDocument(form1.Memo1, form1.ProgramFolder);
            work.setPictureName(QString());
            work.setPageInfo(work.startPageInfo());
            work.showStartPicture();
        },
        false);
    work.projectFilePath.clear();
    form1.ProjectName = QStringLiteral("Project1");
    form1.setWindowTitle(QStringLiteral("Zendolyn"));
    // A save that failed (already said) stops the command.
    if (dosave() == 0)
        return;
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
    const std::optional<Autosave::Found> found = Autosave::find(autosave);
    if (!found || QFileInfo(autosave).size() > ProjectFile::kMaxDocumentFileSize)
        return;
    // A page older than what its project's files hold is nothing to restore.
    if (!Autosave::isNewerThanProject(*found))
        return;
    const QString when = found->written.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString text =
        found->projectFile.isEmpty()
            ? QStringLiteral(
                  "Zendolyn did not close normally last time. Restore the page it saved automatically?")
            : QStringLiteral(
                  "Zendolyn did not close normally last time. Restore the page of the project %1 "
                  "it saved automatically at %2?")
                  .arg(QDir::toNativeSeparators(found->projectFile), when);
    if (form1.dialogs.question(text, kQuestion, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    if (!mayReplaceWork())
        return;
    // The page goes back into its project, so a save writes it there.
    if (QFileInfo(found->projectFile).isFile() && readProjectFile(found->projectFile) != ReadResult::Read)
        return;
    form1.Work.edit(QStringLiteral("Restore Autosaved Page"), [&] { form1.Memo1.loadFromFile(autosave); });
}
