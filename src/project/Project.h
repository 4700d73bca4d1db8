#pragma once

#include <functional>

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "document/AccessiblePage.h"
#include "document/PageDocument.h"

class QUndoCommand;
class QUndoStack;

// The texts of the page-information panel and its ticks for the whole page (fit small
// screens, show areas on hover and focus, ALT text as tooltips, the page for screen
// readers and validators with its picture description and page language), as a
// project keeps them.
struct PageInfoTexts {
    QString author;
    QString classification;
    QString description;
    QString keywords;
    QString title;
    QString copyright;
    QString email;
    bool fitSmallScreens = false;
    bool showAreas = false;
    bool altTooltips = false;
    bool accessiblePage = false;
    // What the picture shows (the IMG's ALT) and the page's language tag.
    QString pictureDescription;
    QString pageLanguage;
    bool operator==(const PageInfoTexts&) const = default;
    // What the published page carries for screen readers and validators.
    AccessiblePage accessible() const {
        return {accessiblePage, pictureDescription.toLocal8Bit(), pageLanguage.trimmed().toLatin1()};
    }
};

// Everything a change of the work puts back when it is undone.
struct WorkState {
    QList<QByteArray> lines;
    QImage picture;
    QString pictureName;
    PageInfoTexts pageInfo;
};

// The work: the page document, the working picture and its file name, the page
// information, and the project's name, folder and open state. Windows show it and
// change it through it, and hear of every change by its signals.
//
// Every change of the work is a step of one history: areas written, shaped or
// deleted (their commands edit the document and are pushed here), and every change
// of the picture, the page information or the page as a whole. Whether there is
// unsaved work has one answer, hasUnsavedWork(): the history is away from the point
// of the last save, or the work was never saved and holds something.
class Project : public QObject {
    Q_OBJECT
public:
    explicit Project(QObject* parent = nullptr);
    ~Project() override;

    // --- The work. ---
    // The page document. Its lines change through steps of the history: the area
    // commands pushed with push(), or whatever runs inside edit().
    PageDocument Memo1;
    const QImage& picture() const { return picture_; }
    // The picture's file name, normally without folder; empty when none is known.
    const QString& pictureName() const { return pictureName_; }
    const PageInfoTexts& pageInfo() const { return pageInfo_; }

    // --- The project. ---
    QString ProjectName = QStringLiteral("Project1");
    QString ProjectsFolder;
    quint8 ProjectOpen = 0;
    quint8 FirstProjectSave = 1;

    // --- Changes. Outside edit() each is a step of its own, named text. ---
    // The picture is kept as a plain 24-bit bitmap.
    void setPicture(const QImage& picture, const QString& text = QStringLiteral("Change Picture"));
    void setPageInfo(const PageInfoTexts& texts,
                     const QString& text = QStringLiteral("Edit Page Information"));
    // Typing into one box of the panel: the changes of one box in a row make one step.
    void setPageInfoText(int field, const PageInfoTexts& texts);
    // Naming the picture is no step of its own: saves and opened pictures name it.
    void setPictureName(const QString& name);
    // Runs change as one step named text: whatever it changes of the picture, the
    // page document, the picture's name and the page information is undone and
    // redone together. Also when change throws, so what it did can be taken back;
    // the exception goes on. Inside another edit, change becomes part of that one.
    void edit(const QString& text, const std::function<void()>& change);
    // Runs work now, or, while a change of the work is under way (an emboss pass that
    // shows its progress), as soon as that change has landed: input that arrives
    // meanwhile waits instead of changing the picture under it.
    void whenIdle(std::function<void()> work);
    bool busy() const { return editDepth_ > 0; }
    // Pushes a step that changes the page document (an area command).
    void push(QUndoCommand* step);
    QUndoStack& history() { return *history_; }

    // --- Starting over. No step: the history begins anew. ---
    // Replaces the work as load says (an opened project, a fresh page). saved tells
    // whether the work then is what the files on disk hold.
    void startOver(const std::function<void()>& load, bool saved);
    // The start picture and page information, which count as nothing of the user's.
    void setStartPicture(const QImage& picture);
    void setStartPageInfo(const PageInfoTexts& texts);

    // --- Saving. ---
    bool hasUnsavedWork() const;
    // The work holds nothing of the user's: no AREA line, no picture but the start
    // picture, the page information as it began.
    bool isEmpty() const;
    // The picture is one of the user's: neither none nor the start picture.
    bool hasUserPicture() const { return !picture_.isNull() && picture_.cacheKey() != startPictureKey_; }
    // The whole work has been written: this is the history's clean point.
    void markSaved();
    // The current picture has been written to, or read from, the file path, which
    // pictureName() names.
    void notePictureOnDisk(const QString& path);
    // The file named by pictureName() holds the current picture.
    bool pictureOnDisk() const { return picture_.cacheKey() == pictureOnDiskKey_ && !pictureName_.isEmpty(); }
    // That file's path while it holds the current picture; empty otherwise.
    QString pictureFile() const { return pictureOnDisk() ? pictureOnDiskPath_ : QString(); }

    // The pictures the history keeps for undoing are bounded: past the bound the
    // oldest picture steps are dropped, with the steps before them.
    static constexpr qint64 kPictureHistoryBytes = qint64(512) << 20;
    void setPictureHistoryLimit(qint64 bytes) { pictureLimit_ = bytes; }
    qint64 pictureHistoryBytes() const;

    WorkState state() const;
    // Puts a state of the work in place, telling what changed; no step.
    void apply(const WorkState& state);

signals:
    void pictureChanged();
    void pictureNameChanged(const QString& name);
    void pageInfoChanged();
    // The page document changed; replaced when it was loaded or set as a whole.
    void documentChanged(bool replaced);
    // A step was done, undone or redone.
    void changed();
    // Steps were dropped from the history to keep its pictures within their bound.
    void historyDropped(int steps);

private:
    void pushStep(const QString& text, const WorkState& before, int mergeId);
    void runWaiting();
    void boundPictures();

    QUndoStack* history_ = nullptr;
    QImage picture_;
    QString pictureName_;
    PageInfoTexts pageInfo_;
    PageInfoTexts startPageInfo_;
    qint64 startPictureKey_ = 0;
    qint64 pictureOnDiskKey_ = -1;
    QString pictureOnDiskPath_;
    qint64 pictureLimit_ = kPictureHistoryBytes;
    int editDepth_ = 0;
    QList<std::function<void()>> waiting_;
    bool neverSaved_ = true;
};
