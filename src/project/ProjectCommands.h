#pragma once

#include <memory>

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TForm1;
class RunMarker;

// The project commands of the start menu (new, open, save, exit), the project writer
// dosave and the project reader, the autosave of the page document, and the recovery
// of the autosaved page after a run that did not end normally. Owned by the main
// window, whose state they change.
class ProjectCommands : public QObject {
    Q_OBJECT
public:
    explicit ProjectCommands(TForm1& form);
    ~ProjectCommands() override;

    // The autosave copy of the page document, one fixed file for every project.
    static QString autosaveName() { return QStringLiteral("2783gyten123tmp.iicr"); }

    // Runs the project save dialog and writes the project file and the page-document
    // file. 1 when written or cancelled, 0 when writing failed (already reported).
    quint8 dosave();

    // What the project reader did.
    enum class ReadResult { Cancelled, WrongExtension, Read, Failed };
    // The open dialog and the reading of the chosen project file.
    ReadResult readProject();
    // Reads the given project file as the reader does after its dialog.
    ReadResult readProjectFile(const QString& fileName);
    // Opens a project file given otherwise than through the open dialog (dropped on
    // the window, named on the command line) as "&Open Existing Project" does: unsaved
    // work is offered a save first. Cancelled when the user stops there.
    ReadResult openProjectFile(const QString& fileName);

    // Arms the autosave after a change of the page: the page document is written to
    // the autosave file one second later, while a project is open.
    void pageEdited();

    // True when the page document or the picture changed since the project was last
    // saved or opened (or since start).
    bool hasUnsavedWork() const;

    // Before a command replaces the work with a new page: with unsaved work, asks
    // "Save Project First?" and saves when answered Yes. False when the command is to
    // stop (answered Cancel, or the save did not happen).
    bool mayReplaceWork();

    // Decides whether the main window may close now: asks about unsaved work when
    // the window is closed other than through "&Exit". False keeps it open.
    bool mayClose();

    // At start: when the last run did not end normally and left an autosaved page,
    // offers to restore it into the page document.
    void offerRecovery();

public slots:
    void BitBtn1Click();   // "&New Web Page Project"
    void BitBtn3Click();   // "&Open Existing Project"
    void BitBtn2Click();   // "&Save Project"
    void Button13Click();  // "&Exit"
    void Timer3Timer();

private:
    enum class SaveOutcome { Saved, Cancelled, Failed };
    // dosave, telling a cancelled dialog from a written project.
    SaveOutcome saveProject();
    // What a command that saves first puts back when the user cancels a save dialog
    // or a save fails: the project as it stood before.
    struct ProjectState {
        quint8 projectOpen;
        quint8 firstProjectSave;
        QString name;
        QString caption;
        QString folder;
        QString pictureName;
    };
    ProjectState projectState() const;
    void restore(const ProjectState& state);
    // Saves before a command replaces or ends the work ("Save Project First?" or
    // "Save project before exit?" answered Yes), the picture first when asked. False
    // when a dialog was cancelled or a save failed: the project state is then as it
    // was, and the command stops.
    bool saveFirst(bool withPicture);
    // Asks "Save Project First?" and saves when answered Yes. False when the command
    // is to stop: answered Cancel, or the save did not happen.
    bool offerSaveFirst();
    bool writeProject(const QString& fileName);
    void showSaveError();
    void showLoadError();
    // Saves the picture and the project, closes the project and puts the start menu away.
    void saveAll();
    void closeProject();
    // Takes the current page and picture as the saved state.
    void markSaved();

    TForm1& form1;
    std::unique_ptr<RunMarker> runMarker_;
    bool exiting_ = false;
    QList<QByteArray> savedDocument_;
    qint64 savedPictureKey_ = 0;
    QStringList savedPageInfo_;
    // The page-information texts and the small-screen tick, as a project keeps them.
    QStringList pageInfo() const;
};
