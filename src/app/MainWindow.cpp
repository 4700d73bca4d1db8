/*
 * Builds the program's main window by hand at fixed pixel positions and passes its events on to
 * helper objects that do the real work. The constructor runs in a strict order: controls first,
 * then the helpers whose connections need them, then the folders and start-up page, and last the
 * project commands and editing tools that rely on those. Helpers share state through this form's
 * members, with Work holding the picture that the view follows. After construction, setWindows
 * supplies the link and browser windows, which must happen before a button uses them. Showing,
 * dropping files and closing then drive recovery, opening and the stored settings.
 */
#include "app/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "app/Embossing.h"
#include "app/MainWindowLayout.h"
#include "app/MapExports.h"
#include "app/PageInfoPanel.h"
#include "app/PagePublisher.h"
#include "app/PictureFiles.h"
#include "app/ProjectCommands.h"
#include "app/StandardCommands.h"
#include "app/TabChain.h"
#include "app/ViewZoom.h"
#include "app/WebPageImport.h"
#include "base/Controls.h"
#include "base/Folders.h"
#include "base/PictureView.h"
#include "base/StartPictures.h"
#include "base/WindowGeometry.h"
#include "document/PageTemplate.h"
#include "imaging/BmpFile.h"
#include "imaging/PictureReader.h"
#include "links/AreaEditor.h"
#include "links/AreaShaper.h"
#include "links/KeyboardCursor.h"
#include "links/LinkWindow.h"
#include "links/OutlineTools.h"
#include "links/OverlayShape.h"
#include "links/TraceTool.h"
#include "project/ProjectFile.h"
#include "web/MiniBrowserWindow.h"

using StartPictures::Glyph;

// Only a left release inside the label counts. Qt sends the release to the widget that was
// pressed, so a press dragged off the label ends here too and has to be told apart by position.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// Space, Return and Enter act like a click. Auto-repeat is left out so that holding a key gives
// one click and not a stream of them; repeats and all other keys go on to QLabel. The return keeps
// a handled key from also reaching the parent.
void ClickLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    // A one-pixel outline drawn by drawRect reaches one pixel past the rectangle's width and
    // height. A label of 60 by 13 is therefore outlined with 59 by 12, or its right and bottom
    // edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {

QToolButton* toolButton(QWidget* parent, int x, int y, int w, int h, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setGeometry(x, y, w, h);
    b->setToolTip(hint);
    // A button that shows only a picture is named by what its hint says it does.
    b->setAccessibleName(hint);
    return b;
}

// A hidden spin box used as a store for a number. QSpinBox starts with the range 0 to 99 and
// clamps what it is given, so the full int range is set to let negative and large values through
// unchanged.
QSpinBox* holderSpin(QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    s->hide();
    return s;
}

QToolButton* menuButton(QWidget* parent, int x, int y, int w, const QString& caption, Glyph glyph) {
    auto* b = new QToolButton(parent);
    b->setGeometry(x, y, w, 145);
    b->setText(caption);
    b->setIcon(StartPictures::glyph(glyph, 64));
    b->setIconSize(QSize(64, 64));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

// The helpers receive this form while it is still being constructed, so a helper may touch only
// what earlier lines have made. Check that before moving any of these calls.
TForm1::TForm1(Dialogs& dialogs, const QString& executablePath) : dialogs(dialogs) {
    setWindowTitle(QStringLiteral("Zendolyn"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The specified size is the smallest; the window may grow and be maximised.
    setMinimumSize(MainWindowLayout::specifiedWindowSize());
    resize(MainWindowLayout::specifiedWindowSize());
    // This place is more than a default: rememberSizeIn reads it back through pos() as the corner
    // from which a remembered size is fitted to the screens.
    move(178, 9);
    setAcceptDrops(true);

    buildToolbar();
    buildPictureArea();
    buildLowerArea();
    buildStartMenu();

    createTimers();
    setUpFileDialogs();
    // Kept as a replaceable function so that the height can be supplied from outside. Without any
    // screen it gives 768, which BitBtn5Click accepts without its message about the screen size.
    screenHeight = [this] {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->geometry().height() : 768;
    };

    createPictureCommands();
    createPanels();
    // An empty path means the running program's own file. The folders are worked out from this
    // path, so passing another one moves them all.
    FormCreate(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath);

    createProjectCommands();
    createAreaTools();
    Import = new WebPageImport(*this);
    Exports = new MapExports(*this);
    Layout = new MainWindowLayout(*this);
    Zoom = new ViewZoom(*this);
    // The undo and redo actions belong to Areas, so Areas has to exist by now. The row placed next
    // also takes buttons from Commands, Areas and Import, which is why it comes after all three.
    Commands = new StandardCommands(*this, Areas->UndoAction, Areas->RedoAction);
    Layout->placeTopRow({Commands->UndoButton, Commands->RedoButton, Areas->ListButton, Areas->ShowBox,
                         Import->ImportButton});
    Keyboard = new KeyboardCursor(*this);
    connect(&Work, &Project::historyDropped, this, [this] {
        showHint(
            QStringLiteral("The oldest steps were dropped from the undo history to keep its pictures "
                           "within 512 MB"));
    });
}

// The timers are created stopped. Timer1 is started by openStartMenu; Timer3 gets its receiver
// only in createProjectCommands, because Projects does not exist yet.
void TForm1::createTimers() {
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(10);
    Timer3 = new QTimer(this);
    Timer3->setInterval(1000);
}

// Each filter is a chain of description and patterns separated by "|", with ";" between patterns,
// so an entry takes two fields. The wording of a description has no effect on which files match.
void TForm1::setUpFileDialogs() {
    SaveDialog1.title = QStringLiteral("Save Project File");
    SaveDialog1.filter = QStringLiteral("Zendolyn Project Files|*.zdlp|Web Pages (*.HTML)|*.html;*.htm");
    OpenDialog1.title = QStringLiteral("Open Project File");
    OpenDialog1.filter = QStringLiteral("Zendolyn Project Files|*.zdlp;ZDLP|All Files (*.*)|*.*");
    // "All pictures" comes first and is chosen, so no kind of picture the program
    // reads is hidden when the dialog opens; the other entries follow in their order.
    OpenPictureDialog1.filter = QStringLiteral("All pictures|") + allPicturePatterns() +
                                QStringLiteral("|Bitmap (*.bmp)|*.bmp|JPG (*.jpg,*.jpeg)|*.jpg;*.jpeg");
    // The index counts from one, so 1 is the "All pictures" entry.
    OpenPictureDialog1.filterIndex = 1;
    SavePictureDialog1.title = QStringLiteral("Save Image As");
    SavePictureDialog1.filter = QStringLiteral("JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp");
    SaveDialog2.filter = QStringLiteral("JPG (*.jpg)|*.jpg");
}

void TForm1::createPictureCommands() {
    Pictures = new PictureFiles(*this);
    connect(SpeedButton11, &QToolButton::clicked, Pictures, &PictureFiles::SpeedButton11Click);
    connect(BitBtn6, &QPushButton::clicked, Pictures, &PictureFiles::BitBtn6Click);
    connect(SpeedButton12, &QToolButton::clicked, Pictures, &PictureFiles::SpeedButton12Click);
    // Choosing one radio button also switches the other off, and toggled fires for both. The test
    // for checked lets only the newly chosen size run its command. The first button was checked
    // before this connection was made, so its start state runs nothing.
    connect(RadioButton1, &QRadioButton::toggled, Pictures, [this](bool checked) {
        if (checked)
            Pictures->RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, Pictures, [this](bool checked) {
        if (checked)
            Pictures->RadioButton2Click();
    });
}

// The page-information panel, the publisher and the emboss commands, with the
// outline tools they place the emboss text with.
void TForm1::createPanels() {
    Outline = new OutlineTools(*this);
    PageInfo = new PageInfoPanel(*this);
    Publisher = new PagePublisher(*this);
    // The three functions fill EmbossView in the order of its fields: scroll, at, moveTo. They
    // capture the form and look up Outline when called, so they follow the outline tools' current
    // scroll position instead of a copy taken now.
    Emboss = new Embossing(
        *this, {[this] { return QPoint(Outline->scrollH(), Outline->scrollV()); },
                [this](const OverlayShape* shape) {
                    return QPoint(Outline->viewLeft(shape), Outline->viewTop(shape));
                },
                [this](OverlayShape* shape, QPoint p) { Outline->moveToView(shape, p.x(), p.y()); }});
    connect(PageInfo->SpeedButton13, &QToolButton::clicked, Emboss, &Embossing::SpeedButton13Click);
    connect(PageInfo->SpeedButton14, &QToolButton::clicked, Emboss, &Embossing::SpeedButton14Click);
    connect(PageInfo->Button5, &QPushButton::clicked, Emboss, &Embossing::Button5Click);
}

// Created once the folders and the start-up page exist: it marks the run in the
// work folder and takes the start-up page and picture as nothing to save.
void TForm1::createProjectCommands() {
    Projects = new ProjectCommands(*this);
    connect(BitBtn1, &QToolButton::clicked, Projects, &ProjectCommands::BitBtn1Click);
    connect(BitBtn3, &QToolButton::clicked, Projects, &ProjectCommands::BitBtn3Click);
    connect(BitBtn2, &QToolButton::clicked, Projects, &ProjectCommands::BitBtn2Click);
    connect(Button13, &QPushButton::clicked, Projects, &ProjectCommands::Button13Click);
    connect(Timer3, &QTimer::timeout, Projects, &ProjectCommands::Timer3Timer);
}

// The area editor, the select tool and the trace tool, which comes after the select
// tool because it hands the picture back to it.
void TForm1::createAreaTools() {
    Areas = new AreaEditor(*this);
    // The shaper needs the editor when it is built, and the editor needs the shaper afterwards, so
    // the link is closed in the next step. The second argument lets the editor ask at any time
    // whether the select tool is active.
    auto* shaper = new AreaShaper(*this, *Areas);
    Areas->setSelectTool(shaper, [shaper] { return shaper->isActive(); });
    Trace = new TraceTool(*this);
}

TForm1::~TForm1() {
    // The destructor's body is the last moment at which members such as Work are still alive.
    // Child objects left to the QObject base class are deleted only after those members are gone,
    // which would be too late for a helper that reaches them through its reference to the form.
    deleteHelpers(*this);
}

// Puts the tool and drawing state into its resting values before any command runs. SlideStep must
// start at 0, since Timer1Timer counts the menu's slide with it.
void TForm1::FormCreate(const QString& executablePath) {
    EmbossMode = 0;
    HalfScaleLoad = 0;
    PageChanged = 0;
    SlideStep = 0;
    OutlineWidth = LastPointX = LastPointY = 1;
    PolyPointCount = 0;
    OutlineFollowsSpins = 0;
    ToolMode = 0;
    Dragging = 0;
    // The start picture is a bitmap, so there are no JPEG options to set here.
    folders = Folders::forExecutable(executablePath);
    ProgramFolder = folders.programFolder;
    // BitBtn5Click appends a file name to this text directly, so the path has to end with a
    // separator.
    WorkFolder = folders.workFolder;
    ProjectsFolder = folders.projectsFolder;
    fillStartupDocument(Memo1);
}

void TForm1::setWindows(std::function<TForm2*()> buildLinkWindow, TForm6* browserWindow) {
    // The link window is made by a builder instead of being passed in finished. Wrapping the
    // builder ties the imprint signals to Emboss as part of making the window, so no caller can
    // receive one whose imprint buttons are unconnected. Emboss is looked up when the builder runs
    // and exists from the constructor on.
    Form2.setBuilder([this, build = std::move(buildLinkWindow)] {
        TForm2* link = build();
        connect(link, &TForm2::copyrightImprintRequested, Emboss,
                [this] { Emboss->imprint(Embossing::copyrightText); });
        connect(link, &TForm2::emailImprintRequested, Emboss,
                [this] { Emboss->imprint(Embossing::emailText); });
        return link;
    });
    Form6 = browserWindow;
}

void TForm1::buildToolbar() {
    // The empty hint also leaves the accessible name empty; this button shows text, which serves
    // as its name.
    SpeedButton16 = toolButton(this, 0, 0, 41, 25, QString());
    SpeedButton16->setText(QStringLiteral("&Menu"));
    SpeedButton16->setAutoRaise(true);
    connect(SpeedButton16, &QToolButton::clicked, this, &TForm1::SpeedButton16Click);

    SpeedButton11 = toolButton(this, 56, 0, 41, 25, QStringLiteral("Open image file from disk"));
    SpeedButton11->setIcon(StartPictures::glyph(Glyph::Open));
    BitBtn6 = new QPushButton(this);
    BitBtn6->setGeometry(104, 0, 41, 25);
    BitBtn6->setToolTip(QStringLiteral("Save Image to Disk"));
    BitBtn6->setAccessibleName(QStringLiteral("Save Image to Disk"));
    BitBtn6->setIcon(StartPictures::glyph(Glyph::Save));
    SpeedButton15 = toolButton(this, 168, 0, 25, 25, QStringLiteral("My Little Browser"));
    SpeedButton15->setIcon(StartPictures::glyph(Glyph::Browser));
    connect(SpeedButton15, &QToolButton::clicked, this, &TForm1::SpeedButton15Click);
    sbut4 = toolButton(this, 464, 1, 25, 25, QStringLiteral("Show or hide the link window"));
    sbut4->setIcon(StartPictures::glyph(Glyph::LinkWindow));
    connect(sbut4, &QToolButton::clicked, this, &TForm1::sbut4Click);

    // The three buttons share the strip above the picture and start hidden, since they matter only
    // while points are being laid. Embossing hides the first one again when it opens its own
    // layout.
    butfin = new QPushButton(QStringLiteral("Click here when finished laying points"), this);
    butfin->setGeometry(64, 20, 225, 25);
    butfin->hide();
    butstart = new QPushButton(QStringLiteral("Start Over"), this);
    butstart->setGeometry(296, 20, 81, 25);
    butstart->hide();
    butcancel = new QPushButton(QStringLiteral("Cancel"), this);
    butcancel->setGeometry(384, 20, 81, 25);
    butcancel->hide();
    SpinEdit1 = holderSpin(this);
    SpinEdit2 = holderSpin(this);
    SpinEdit3 = holderSpin(this);
    SpinEdit4 = holderSpin(this);

    const QString shapeHint = QStringLiteral("Choose a shape to define link area");
    SpeedButton2 = toolButton(this, 0, 32, 30, 29, shapeHint);
    SpeedButton2->setIcon(StartPictures::glyph(Glyph::Rectangle));
    SpeedButton1 = toolButton(this, 0, 64, 30, 29, shapeHint);
    SpeedButton1->setIcon(StartPictures::glyph(Glyph::Circle));
    SpeedButton3 = toolButton(this, 0, 96, 30, 29, shapeHint);
    SpeedButton3->setIcon(StartPictures::glyph(Glyph::Polygon));
    for (QToolButton* b : {SpeedButton2, SpeedButton1, SpeedButton3})
        b->setCheckable(true);
    // The three share their hint; each is named by its own shape.
    SpeedButton2->setAccessibleName(QStringLiteral("Rectangle"));
    SpeedButton1->setAccessibleName(QStringLiteral("Circle"));
    SpeedButton3->setAccessibleName(QStringLiteral("Polygon"));
    SpeedButton12 = toolButton(this, 0, 192, 33, 33, QStringLiteral("Resize the image to 440x220"));
    SpeedButton12->setIcon(StartPictures::glyph(Glyph::Resize, 26));
    SpeedButton12->setIconSize(QSize(26, 26));
}

void TForm1::buildPictureArea() {
    Panel1 = new QFrame(this);
    Panel1->setGeometry(32, 32, 489, 265);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    ScrollBox1 = new QScrollArea(Panel1);
    ScrollBox1->setGeometry(1, 1, 480, 256);
    // The content keeps its own size, so a picture larger than the view is scrolled and not
    // squeezed into it.
    ScrollBox1->setWidgetResizable(false);
    // The picture takes the keyboard itself; the view around it is no stop of its own.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    // It has no parent here because setWidget makes the scroll area its owner.
    ScrollContent = new QWidget;
    // The 13 pixels are the margin left of and above the picture. With the picture at 13,13 and
    // 1024 by 742 in size, the content is 1037 by 755 and ends exactly at the picture's right and
    // bottom edges.
    ScrollContent->resize(13 + 1024, 13 + 742);
    ScrollBox1->setWidget(ScrollContent);

    Image1 = new PictureView(ScrollContent);
    Image1->setGeometry(13, 13, 1024, 742);
    // The view shows the work's picture, whatever changed it.
    connect(&Work, &Project::pictureChanged, Image1, [this] { Image1->setPicture(Work.picture()); });
    // Set after the connection above, so that a change signalled by this call already reaches the
    // view.
    Work.setStartPicture(StartPictures::startPicture());
    Label16 = placedLabel(ScrollContent, 8, 0,
                          QStringLiteral("440x220 to allow for hand held devices to visit your site"));
    // The array holds the addresses of the members, so one loop can fill all twelve. The shapes
    // are made in the scrolled content and after the picture: they move with it when it scrolls,
    // and later siblings are stacked above earlier ones.
    OverlayShape** shapes[] = {&Shape1, &Shape2, &Shape3, &Shape4,  &Shape5,  &Shape6,
                               &Shape7, &Shape8, &Shape9, &Shape10, &Shape11, &Shape12};
    for (OverlayShape** s : shapes)
        *s = new OverlayShape(ScrollContent);

    // Two labels stand side by side and read as one underlined "HTML Menu", the second starting 8
    // pixels to the right of the first. Moving one means moving the other.
    Label3 = new ClickLabel(QStringLiteral("H"), this);
    QFont underlined = Label3->font();
    underlined.setUnderline(true);
    Label3->setFont(underlined);
    Label3->move(24, 304);
    Label3->adjustSize();
    Label4 = new ClickLabel(QStringLiteral("TML Menu"), this);
    Label4->setFont(underlined);
    Label4->move(32, 304);
    Label4->adjustSize();
    for (QLabel* l : {static_cast<QLabel*>(Label3), static_cast<QLabel*>(Label4)})
        l->setCursor(Qt::PointingHandCursor);
    // The keyboard reaches the pair through its larger half.
    Label4->setFocusPolicy(Qt::TabFocus);
    Label4->setAccessibleName(QStringLiteral("HTML Menu"));

    RadioButton1 = new QRadioButton(QStringLiteral("Hand Held Friendly"), this);
    RadioButton1->setGeometry(104, 304, 113, 17);
    RadioButton1->setToolTip(
        QStringLiteral("A small size image of 440x220 is better than 880x440 so that small browsers can "
                       "visit your web site"));
    // Both radio buttons have the window as parent, so Qt lets only one of them be checked at a
    // time.
    RadioButton1->setChecked(true);
    RadioButton1->setEnabled(false);
    RadioButton2 = new QRadioButton(QStringLiteral("PC Desktop"), this);
    RadioButton2->setGeometry(224, 304, 89, 17);
    RadioButton2->setToolTip(QStringLiteral("A size of 880x440 still allows a user room on their desktop"));
    RadioButton2->setEnabled(false);

    bwebsave = new QPushButton(QStringLiteral("Save as web page"), this);
    bwebsave->setGeometry(328, 300, 161, 35);
    bwebsave->setEnabled(false);
}

void TForm1::buildLowerArea() {
    Panel5 = new QFrame(this);
    Panel5->setGeometry(16, 336, 505, 185);
    Panel5->setFrameShape(QFrame::Panel);
    Panel5->setFrameShadow(QFrame::Raised);
    Label13 = placedLabel(Panel5, 21, 12, QString());
    useTooltipColours(Label13);
    Label13->hide();
    Label1 = placedLabel(
        Panel5, 16, 152,
        QStringLiteral("After you outline your links, then press HTML menu and when done, you can save "
                       "as a web page"));
    // The text is long and the font changes below, so the label is fitted when it is shown and not
    // now; the same goes for the other labels made this way.
    Label2 = placedLabelFittedWhenShown(
        Panel5, 8, 96,
        QStringLiteral("The files you need for your website are the HTML and the JPG in your project "
                       "folder"));
    QFont larger = Label2->font();
    larger.setPointSize(10);
    // Shown only once a page is published, and fitted to its text in this font then.
    Label2->setFont(larger);
    Label2->hide();
    Label17 = placedLabelFittedWhenShown(
        Panel5, 56, 120, QStringLiteral("RIGHT CLICK ON YOUR NEW WEB PAGE TO MAKE IT A DESKTOP ITEM"));
    Label17->hide();
    Label18 = placedLabelFittedWhenShown(
        Panel5, 40, 168,
        QStringLiteral("Be sure to save the image when in the HTML Menu otherwise some changes will be "
                       "lost."));
    useTooltipColours(Label18);
    Label18->hide();

    bg1 = new QProgressBar(this);
    bg1->setGeometry(32, 520, 489, 17);
    // QProgressBar ignores a value outside its range. A pass that counts up one step at a time and
    // goes beyond 100 leaves the bar full.
    bg1->setRange(0, 100);
    bg1->setValue(0);
    bg1->setTextVisible(false);
    bg1->hide();

    Panel4 = new QFrame(this);
    Panel4->setGeometry(19, 264, 521, 265);
    Panel4->setFrameShape(QFrame::Panel);
    Panel4->setFrameShadow(QFrame::Raised);
    // The panel lies over parts of the picture area and the lower panel. Without a filled
    // background the controls beneath would show through it.
    Panel4->setAutoFillBackground(true);
    Panel4->hide();
    Edit6 = new QLineEdit(Panel4);
    Edit6->hide();
    // The name box and the project keep each other up to date. Typing sends textChanged to the
    // project, whose signal comes back here with the same text; the comparison then skips setText,
    // which would otherwise move the cursor to the end while the user types.
    connect(&Work, &Project::pictureNameChanged, Edit6, [this](const QString& name) {
        if (Edit6->text() != name)
            Edit6->setText(name);
    });
    connect(Edit6, &QLineEdit::textChanged, &Work, &Project::setPictureName);
    // The panel is hidden at start, and no other control uses this font.
    Edit7 = new LateFontLineEdit(QStringLiteral("Copyright (c) Year -Your Name Here - optional"), Panel4);
    Edit7->setGeometry(104, 168, 257, 19);
    QFont serif(QStringLiteral("MS Serif"));
    // A size in pixels is taken as it stands by the emboss code, which converts only a size given
    // in points. The e-mail box below sets no font and so inherits the window's 8 points.
    serif.setPixelSize(9);
    Edit7->setFont(serif);
    Edit8 = new QLineEdit(QStringLiteral("you@yourdomain.com - optional"), Panel4);
    Edit8->setGeometry(104, 200, 161, 21);

    ListBox1 = new QListWidget(this);
    ListBox1->hide();
    // Never seen by the user: it keeps the on or off state that sbut4Click flips.
    CheckBox11 = new QCheckBox(this);
    CheckBox11->hide();
}

void TForm1::buildStartMenu() {
    Panel3 = new QFrame(this);
    // Only the size is set, since openStartMenu gives the panel its place each time it opens.
    Panel3->resize(505, 421);
    Panel3->setAutoFillBackground(true);
    QPalette pal = Panel3->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Mid));
    Panel3->setPalette(pal);
    Panel3->hide();

    // The pictures are created before the buttons so that the buttons, being later siblings, lie
    // on top of them and receive the clicks.
    Image2 = new QLabel(Panel3);
    Image2->setGeometry(-10, 0, 507, 203);
    Image2->setPixmap(QPixmap::fromImage(StartPictures::menuBanner()));
    Bevel1 = new QFrame(Panel3);
    Bevel1->setGeometry(0, 8, 500, 188);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Image3 = new QLabel(Panel3);
    Image3->setPixmap(QPixmap::fromImage(StartPictures::menuPicture()));
    Image3->setGeometry(0, 208, 500, 200);

    BitBtn1 = menuButton(Panel3, 16, 36, 129, QStringLiteral("&New Web Page Project"), Glyph::NewPage);
    BitBtn3 = menuButton(Panel3, 152, 36, 121, QStringLiteral("&Open Existing Project"), Glyph::OpenProject);
    BitBtn2 = menuButton(Panel3, 280, 36, 105, QStringLiteral("&Save Project"), Glyph::SaveProject);
    // There is nothing to save at the start. Opening a project file through openGivenFile or
    // starting a page conversion switches it on.
    BitBtn2->setEnabled(false);
    BitBtn5 = menuButton(Panel3, 392, 36, 105, QStringLiteral("Convert Web Page"), Glyph::ConvertPage);
    connect(BitBtn5, &QToolButton::clicked, this, &TForm1::BitBtn5Click);

    Button1 = new QPushButton(QStringLiteral("Cancel"), Panel3);
    Button1->setGeometry(376, 8, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    Button13 = new QPushButton(QStringLiteral("&Exit"), Panel3);
    Button13->setGeometry(456, 8, 41, 25);
}

// The label stands in no layout, so it must be fitted again after each change of text or a longer
// message would be cut off. The hint stays until something hides it, as openStartMenu does.
void TForm1::showHint(const QString& text) {
    Label13->setText(text);
    Label13->adjustSize();
    Label13->show();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends show events again, for example when a minimised window returns. The flag keeps the
    // recovery offer and the start menu to the first one.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm1::FormShow() {
    Projects->offerRecovery();
    openStartMenu();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A refusal must leave before anything is stored: the window stays open and its settings
    // remain as they were.
    if (!Projects->mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    Zoom->store();
    if (sizeSettings_) {
        // For a maximised window, normalGeometry gives the size it returns to, so the stored size
        // never becomes that of the full screen. The maximised state is kept separately.
        sizeSettings_->setValue(QStringLiteral("MainWindow/size"), normalGeometry().size());
        sizeSettings_->setValue(QStringLiteral("MainWindow/maximized"), isMaximized());
        sizeSettings_->sync();
    }
}

// The settings object is kept by pointer and used again in closeEvent, so it has to outlive the
// window's closing. Null turns both reading and storing off.
void TForm1::rememberSizeIn(QSettings* settings) {
    sizeSettings_ = settings;
    if (!settings)
        return;
    const QSize size = settings->value(QStringLiteral("MainWindow/size")).toSize();
    // With no stored size the value converts to an invalid QSize, and the constructor's size and
    // place stay.
    if (size.isValid()) {
        QList<QRect> screens;
        for (const QScreen* s : QGuiApplication::screens())
            screens << s->availableGeometry();
        const QRect start =
            startGeometry(QRect(pos(), MainWindowLayout::specifiedWindowSize()), size, screens);
        // pos() is the frame's place (the constructor's move); setGeometry would put the
        // inside of the window there and push the title bar above the screen.
        move(start.topLeft());
        resize(start.size());
    }
    // Done last, so that the restored size is already in place as the one the window returns to
    // when it is no longer maximised.
    if (settings->value(QStringLiteral("MainWindow/maximized")).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizing can happen while the constructor is still at work, before the layout helper has
    // been made.
    if (Layout)
        Layout->apply();
}

bool TForm1::focusNextPrevChild(bool next) {
    // The program's own tab order is asked first, and Qt's order is used only when it names no
    // next control. The focus reason is passed on so that widgets can tell Tab from Shift+Tab.
    if (QWidget* to = TabChain::step(*this, focusWidget(), next)) {
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Files only; what they are is judged when they are dropped.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Accepts exactly one local file; several files or a web address get the hint. The file name is
// copied into the waiting function because the event no longer exists when a delayed opening runs.
void TForm1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    if (urls.size() != 1 || !urls.first().isLocalFile()) {
        showHint(QStringLiteral("Drop one picture or one project file to open it"));
        return;
    }
    // A drop during an emboss pass is opened once the pass has landed.
    Work.whenIdle([this, fileName = urls.first().toLocalFile()] { openGivenFile(fileName); });
}

// For a picture, true means that it was handed on for opening, whatever came of it. For a project,
// true means that it was really read.
bool TForm1::openGivenFile(const QString& fileName) {
    const QString ext = upperExtension(fileName);
    if (isPictureExtension(ext)) {
        OpenPictureDialog1.fileName = fileName;
        Pictures->openPicture(fileName);
        return true;
    }
    if (ext == QLatin1String(ProjectFile::kExtension)) {
        BitBtn2->setEnabled(true);
        const ProjectCommands::ReadResult read = Projects->openProjectFile(fileName);
        // The start menu stays up after a wrong extension or a cancelled opening, so that the user
        // can choose again. Every other result closes it, including one where the function returns
        // false.
        if (read != ProjectCommands::ReadResult::WrongExtension &&
            read != ProjectCommands::ReadResult::Cancelled)
            Panel3->hide();
        return read == ProjectCommands::ReadResult::Read;
    }
    showHint(QStringLiteral("Only pictures and project files can be opened here"));
    return false;
}

void TForm1::SpeedButton16Click() {
    openStartMenu();
}

void TForm1::openStartMenu() {
    Label13->hide();
    // Lets pending events, such as painting the area where the hint was, be dealt with before the
    // slide begins.
    QCoreApplication::processEvents();
    // Most of the menu's upper half starts above the window's edge. It is shown only after this
    // move, so it does not flash up at its former place.
    Panel3->move(10, -220);
    Panel3->show();
    Panel3->raise();
    Timer1->start();
}

// One step of the slide, every 10 milliseconds. Starting at -220 with SlideStep 0, twelve steps of
// 19 pixels move the menu by 228 to rest at 8; the twelfth raises SlideStep to 12, which stops the
// timer and clears the count for the next opening.
void TForm1::Timer1Timer() {
    Panel3->move(Panel3->x(), Panel3->y() + 19);
    ++SlideStep;
    if (SlideStep > 11) {
        Timer1->stop();
        SlideStep = 0;
    }
}

void TForm1::Button1Click() {
    Panel3->hide();
}

// Opens the link window in its wide capture form. The mode set here stays until changed, and
// Embossing puts it back to 0 for its own layout.
void TForm1::BitBtn5Click() {
    Form2->CaptureMode = 1;
    Form2->move(1, 1);
    const int height = screenHeight();
    const QString marker = WorkFolder + QStringLiteral("bit.bmp");
    // The marker counts also where the installation's work folder holds it.
    if (height < 768 && !QFile::exists(marker) &&
        !QFile::exists(folders.readPath(QStringLiteral("bin/bit.bmp")))) {
        dialogs.message(
            QStringLiteral("This program requires a screen size of 1024x768 to function properly. "
                           "Please adjust your desktopsettings by right clicking on your desktop and "
                           "choosing properties."),
            QStringLiteral("Problem"));
        // The picture is written only so that a file exists, which keeps the message from
        // appearing again; what it shows is not looked at here.
        writeBmpFile(Work.picture(), marker);
        Form2->resize(Form2->width(), height);
    }
    // Tested apart from the block above, so the cases overlap. At 720 without a marker both resize
    // to 720, at 768 only this one does, and at 600 with a marker the window keeps its height.
    if (height > 700)
        Form2->resize(Form2->width(), height);
    Form2->resize(900, Form2->height());
    Form2->Panel1->resize(898, Form2->Panel1->height());
    Form2->Panel3->hide();
    Form2->Panel2->show();
    Panel3->hide();
    Form2->show();
    BitBtn2->setEnabled(true);
}

void TForm1::SpeedButton15Click() {
    Form6->show();
    // Clears a minimised or maximised state, so the browser comes up at its normal size even if it
    // was minimised before.
    Form6->setWindowState(Qt::WindowNoState);
}

void TForm1::sbut4Click() {
    // The hidden check box decides, not the window's actual visibility. It starts unchecked, so
    // the first press shows the link window.
    CheckBox11->setChecked(!CheckBox11->isChecked());
    if (CheckBox11->isChecked())
        Form2->show();
    else
        Form2->hide();
}
