#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/PictureFiles.h"

class TForm1;
class RunMarker;

// The project commands of the start menu (new, open, save, exit), the one guard
// every command that replaces or closes the work passes, and the one save of the
// whole work: the questions and dialogs come first, then the project is written as
// one unit (ProjectStore), or read as one. Also the autosave of the page document
// and the recovery of the autosaved page after a run that did not end normally.
// Whether there is unsaved work is the work's own answer (Project::hasUnsavedWork).
class ProjectCommands : public QObject {
    Q_OBJECT
public:
    explicit ProjectCommands(TForm1& form);
    ~ProjectCommands() override;

    // The autosave copy of the page document, one fixed file for every project.
    static QString autosaveName() { return QStringLiteral("2783gyten123tmp.iicr"); }

    // Runs the project save dialog and writes the page document and the project
    // file; the picture is not written. 1 when written or cancelled, 0 when writing
    // failed (already reported).
    quint8 dosave();

    // How the one save asks for its files. A project that has its project file
    // (opened, or saved before) is written back to its own files without asking,
    // except after a new page.
    enum class SaveKind {
        // The picture's dialog, then the project's; a cancelled dialog stops.
        Whole,
        // "&Save Project": the picture's dialog, then the project's; the picture's
        // cancelled, the project is saved with the picture's file as it was.
        SaveProject,
        // A page just made or imported: the project's dialog, then the picture's
        // (proposed under the project's new name); a cancelled dialog stops.
        NewPage,
    };
    enum class SaveOutcome { Saved, Cancelled, Failed };
    // The one save: every question first, then the picture, the page document and
    // the project file naming the picture, written as one transaction into the
    // project's folder. The project's name, folder, caption and the work's saved
    // point change only once all of them are in place; a failure is said (the file
    // and the system's reason) and leaves every file as it was.
    SaveOutcome saveWork(SaveKind kind);

    // What the project reader did.
    enum class ReadResult { Cancelled, WrongExtension, Read, Failed };
    // The open dialog and the reading of the chosen project file.
    ReadResult readProject();
    // Reads the given project file as the reader does after its dialog.
    ReadResult readProjectFile(const QString& fileName);
    // Opens a project file given otherwise than through the open dialog (dropped on
    // the window, named on the command line) as "&Open Existing Project" does.
    ReadResult openProjectFile(const QString& fileName);

    // Arms the autosave after a change of the page: the page document is written to
    // the autosave file one second later, while a project is open.
    void pageEdited();

    bool hasUnsavedWork() const;

    // The one guard, before a command replaces the work: with unsaved work, asks
    // "Save Project First?" and saves the whole work when answered Yes. False when
    // the command is to stop (answered Cancel, a dialog cancelled, a save failed).
    bool mayReplaceWork();

    // The guard for closing the window other than through "&Exit": with unsaved
    // work, asks "Save project before exit?". False keeps it open.
    bool mayClose();

    // At start: when the last run did not end normally and left an autosaved page
    // newer than its project's files, offers to restore it, saying which project
    // and when: the project is opened and the page restored into it.
    void offerRecovery();

signals:
    // A project file was read or written: the work is now that project's.
    void projectFileChanged(const QString& fileName);

public slots:
    void BitBtn1Click();   // "&New Web Page Project"
    void BitBtn3Click();   // "&Open Existing Project"
    void BitBtn2Click();   // "&Save Project"
    void Button13Click();  // "&Exit"
    void Timer3Timer();

private:
    // Asks text with Yes / No / Cancel and saves the whole work on Yes. False when
    // the command is to stop.
    bool askAndSave(const QString& text, const QString& caption);
    // The project file the user chooses in the project save dialog, with ".zdlp"
    // added where it is missing; empty when cancelled.
    QString askProjectFile();
    // Where a save of the known project writes its picture: beside the project file
    // under the picture's name (or the project's + ".jpg"); none when there is
    // nothing to write (the file holds the picture already, or the picture is not
    // the user's).
    std::optional<PictureFiles::PictureTarget> pictureBeside(const QString& projectFile) const;
    // Writes the project as one unit: its page document, its project file and,
    // when given, its picture; the picture lands in the project's folder.
    // A failed write closes the project (ProjectOpen 0) unless staysOpen.
    SaveOutcome writeProject(const QString& projectFile, std::optional<PictureFiles::PictureTarget> picture,
                             bool staysOpen = false);
    // The project's name, folder and caption after its files were written.
    void projectWritten(const QString& projectFile);
    // The work now is the project of this file: its name, folder and caption.
    void becomeProject(const QString& projectFile);
    void showSaveError(const QString& detail, bool picture);
    void showLoadError(const QString& detail);
    void closeProject();
    QString autosavePath() const;

    TForm1& form1;
    std::unique_ptr<RunMarker> runMarker_;
    bool exiting_ = false;
};
