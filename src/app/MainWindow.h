#pragma once

#include <functional>

#include <QLabel>
#include <QWidget>

#include "base/Dialogs.h"
#include "base/Folders.h"
#include "base/LateWindow.h"
#include "document/PageDocument.h"
#include "project/Project.h"

class QCheckBox;
class QSettings;
class QFrame;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolButton;
class Embossing;
class AreaEditor;
class MainWindowLayout;
class MapExports;
class WebPageImport;
class OutlineTools;
class PageInfoPanel;
class PagePublisher;
class OverlayShape;
class PictureFiles;
class PictureView;
class ProjectCommands;
class TForm2;
class TForm6;
class TraceTool;
class ViewZoom;
class StandardCommands;
class KeyboardCursor;

// A label that reports clicks (the "HTML Menu" labels). One that takes the keyboard
// (by Tab) shows a focus frame, and Space or Enter clicks it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The main window. It holds the work (Work: the page document, the picture, the page
// information and the project's state) and shows it; the window's own state is the
// fields below, which the link window and the browser window read and write.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // executablePath decides ProgramFolder; tests pass a path inside a temporary folder.
    explicit TForm1(Dialogs& dialogs, const QString& executablePath = QString());
    ~TForm1() override;

    // The other two windows, set once they are created. The link window is built
    // the first time it is used, by buildLinkWindow, which keeps it.
    void setWindows(std::function<TForm2*()> buildLinkWindow, TForm6* browserWindow);
    LateWindow<TForm2> Form2;
    TForm6* Form6 = nullptr;
    Dialogs& dialogs;

    // The work. The windows show it and change it through it.
    Project Work;
    // The project's state and the page document under the names the windows have
    // always used; they are the work's own.
    quint8& ProjectOpen = Work.ProjectOpen;
    QString& ProjectName = Work.ProjectName;
    QString& ProjectsFolder = Work.ProjectsFolder;
    quint8& FirstProjectSave = Work.FirstProjectSave;
    PageDocument& Memo1 = Work.Memo1;

    // --- State, with the values set when the window is created. ---
    quint8 OutlineFollowsSpins = 0;
    quint8 Dragging = 0;
    quint8 PolyPointCount = 0;
    quint8 ToolMode = 0;  // 0 none, 1 rectangle, 2 circle, 3 polygon, 4/5 text placement
    qint32 OutlineWidth = 1;
    qint32 LastPointX = 1;
    qint32 LastPointY = 1;
    quint16 SlideStep = 0;
    quint8 PageChanged = 0;
    quint8 HalfScaleLoad = 0;
    QString ProgramFolder;
    QString WorkFolder;
    // The folders as set at start, for the program's own files: write them to
    // folders.writePath(name) and read them from folders.readPath(name), which differ
    // from ProgramFolder + name only when the program folder cannot be written.
    Folders folders;
    quint8 EmbossMode = 0;

    // The screen height the "Convert Web Page" check reads; tests replace it.
    std::function<int()> screenHeight;

    // --- Controls. ---
    // Toolbar.
    QToolButton* SpeedButton16 = nullptr;  // "&Menu"
    QToolButton* SpeedButton11 = nullptr;  // open picture
    QPushButton* BitBtn6 = nullptr;        // save picture
    QToolButton* SpeedButton15 = nullptr;  // mini browser
    QToolButton* sbut4 = nullptr;          // link window toggle
    // Polygon bar and outline holders.
    QPushButton* butfin = nullptr;
    QPushButton* butstart = nullptr;
    QPushButton* butcancel = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    // Tool column.
    QToolButton* SpeedButton2 = nullptr;   // rectangle
    QToolButton* SpeedButton1 = nullptr;   // circle
    QToolButton* SpeedButton3 = nullptr;   // polygon
    QToolButton* SpeedButton12 = nullptr;  // resize to 440x220
    // Picture area.
    QFrame* Panel1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* ScrollContent = nullptr;  // the scrolled surface holding the picture and shapes
    PictureView* Image1 = nullptr;
    QLabel* Label16 = nullptr;
    OverlayShape* Shape1 = nullptr;
    OverlayShape* Shape2 = nullptr;
    OverlayShape* Shape3 = nullptr;
    OverlayShape* Shape4 = nullptr;
    OverlayShape* Shape5 = nullptr;
    OverlayShape* Shape6 = nullptr;
    OverlayShape* Shape7 = nullptr;
    OverlayShape* Shape8 = nullptr;
    OverlayShape* Shape9 = nullptr;
    OverlayShape* Shape10 = nullptr;
    OverlayShape* Shape11 = nullptr;
    OverlayShape* Shape12 = nullptr;
    // Row under the picture.
    ClickLabel* Label3 = nullptr;
    ClickLabel* Label4 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* bwebsave = nullptr;
    // Lower area.
    QFrame* Panel5 = nullptr;
    QProgressBar* bg1 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    // Overlay panels.
    QFrame* Panel4 = nullptr;  // page information
    QFrame* Panel3 = nullptr;  // start menu
    QLabel* Image2 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Image3 = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn3 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn5 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button13 = nullptr;
    // Hidden holders. Edit6 shows the work's picture name, and a name put into it
    // becomes the work's.
    QLineEdit* Edit6 = nullptr;
    // Copyright and e-mail boxes of the page-information panel.
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    // Timers.
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    // File dialogs: their settings persist between uses, as the dialogs' own do.
    Dialogs::FileRequest SaveDialog1;
    Dialogs::FileRequest OpenDialog1;
    Dialogs::FileRequest OpenPictureDialog1;
    Dialogs::FileRequest SavePictureDialog1;
    Dialogs::FileRequest SaveDialog2;

    // Picture files: opening and saving the picture, the resize to 440x220.
    PictureFiles* Pictures = nullptr;

    // Outline tools: the shape buttons, outlining on the picture, the polygon bar.
    OutlineTools* Outline = nullptr;

    // The "HTML Menu" page-information panel, and "Save as web page".
    PageInfoPanel* PageInfo = nullptr;
    PagePublisher* Publisher = nullptr;

    // The project commands, the autosave and the recovery of an autosaved page.
    ProjectCommands* Projects = nullptr;
    // Embossing the copyright or e-mail line into the picture.
    Embossing* Emboss = nullptr;

    // The written areas: shown on the picture, listed, edited, deleted, undone.
    AreaEditor* Areas = nullptr;
    // The trace tool: one click on a shape of the picture outlines it as a polygon.
    TraceTool* Trace = nullptr;
    // "Import Web Page…": a project started from a web page's image map.
    WebPageImport* Import = nullptr;
    // The image map for another site's page: the HTML snippet and the SVG.
    MapExports* Exports = nullptr;

    // Sets the one-line hint label's text and shows it.
    void showHint(const QString& text);

    // Lays the window out for its size: the picture view grows in a larger window.
    MainWindowLayout* Layout = nullptr;
    // Zooming the picture view, and the pointer's place on the picture.
    ViewZoom* Zoom = nullptr;
    // Ctrl+S, and the Undo and Redo buttons.
    StandardCommands* Commands = nullptr;
    // The keyboard's cursor on the picture, which outlines as the mouse does.
    KeyboardCursor* Keyboard = nullptr;

    // Opens a file given to the program (dropped on the window or named on the command
    // line): a picture as "Open image file from disk" opens the file chosen in its
    // dialog, a ".zdlp" file as "&Open Existing Project" opens it; anything else is
    // ignored with a hint. True when the file was a picture or a project and was read.
    bool openGivenFile(const QString& fileName);

    // Takes the window's size (and whether it was maximised) from the settings, brought
    // onto a screen, and keeps it there when the window closes. Nothing is read or
    // written without it.
    void rememberSizeIn(QSettings* settings);
    // Where the window sizes are kept; null when they are not.
    QSettings* sizeSettings() const { return sizeSettings_; }

public slots:
    void FormShow();
    void SpeedButton16Click();
    void Timer1Timer();
    void Button1Click();
    void BitBtn5Click();
    void SpeedButton15Click();
    void sbut4Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing by the title bar asks about unsaved work as "&Exit" does.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab go through the controls that can be seen, in reading order.
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate(const QString& executablePath);
    // The constructor's steps, in the order it takes them.
    void createTimers();
    void setUpFileDialogs();
    void createPictureCommands();
    void createPanels();
    void createProjectCommands();
    void createAreaTools();
    void buildToolbar();
    void buildPictureArea();
    void buildLowerArea();
    void buildStartMenu();
    void openStartMenu();

    bool shown_ = false;
    QSettings* sizeSettings_ = nullptr;
};
