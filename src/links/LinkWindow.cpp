/*
 * Builds one window that serves three uses, linking an outlined area, embossing text and capturing
 * a web page, and switches between them by CaptureMode here and EmbossMode on the main window. The
 * constructor builds the panels, then showing the window runs through setVisible, showEvent and
 * FormShow, which pick size and controls. Spin changes move or resize shapes on the main window's
 * picture. Browser signals switch the stop buttons and copy the page's address into the URL box.
 * "Write HTML" checks the tool, the page and the points before it hides the window and writes the
 * area.
 */
#include "links/LinkWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/MainWindow.h"
#include "app/ProjectCommands.h"
#include "areas/AreaTag.h"
#include "base/Controls.h"
#include "base/PictureView.h"
#include "base/StartPictures.h"
#include "base/WindowGeometry.h"
#include "document/HtmlAllowList.h"
#include "links/AreaEditor.h"
#include "links/CoordSpin.h"
#include "links/OutlineTools.h"
#include "links/OverlayShape.h"
#include "links/SplitterBar.h"
#include "web/WebBrowser.h"
#include "web/WebCapture.h"

namespace {

// Shared by arrange, which starts the lower panels at this height, and by the capture panel, which
// has to cover the top panel to its full height.
constexpr int topPanelHeight = 137;

// The parent owns the new button and deletes it with itself, so the raw pointers kept in the
// window need no delete. The same holds for the helpers below.
QPushButton* button(QWidget* parent, int x, int y, int w, int h, const QString& caption,
                    const QString& hint = QString()) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, w, h);
    b->setToolTip(hint);
    return b;
}

QLineEdit* edit(QWidget* parent, int x, int y, int w, int h, const QString& text,
                const QString& hint = QString()) {
    auto* e = new QLineEdit(text, parent);
    e->setGeometry(x, y, w, h);
    e->setToolTip(hint);
    return e;
}

// The size is fixed here so that the four boxes, which differ only in their place, line up in one
// row.
CoordSpin* spin(QWidget* parent, int x, int y) {
    auto* s = new CoordSpin(parent);
    s->setGeometry(x, y, 57, 22);
    return s;
}

// Starts disabled because nothing is loading yet; WebBrowser1BeforeNavigate2 enables both stop
// buttons and WebBrowser1NavigateComplete2 disables them again.
QToolButton* stopButton(QWidget* parent, int x, int y) {
    auto* b = new QToolButton(parent);
    b->setGeometry(x, y, 25, 25);
    b->setIcon(StartPictures::glyph(StartPictures::Glyph::Stop, 16));
    // The picture alone says little: the tooltip and the name read out say it.
    b->setToolTip(QStringLiteral("Stop loading the page"));
    b->setAccessibleName(QStringLiteral("Stop"));
    b->setEnabled(false);
    return b;
}

// Read as Latin-1 when the memo is filled, so a character outside that set would show wrongly if
// added here.
const char* const memoLines[] = {
    "",
    "By Using 880x440 image pages, you will speed up your web ",
    "site and allow users the space they need for multimedia players. ",
    "If your page will not fit, then  make  a second page image.",
    "",
    "You will find that this program is designed to make web pages that ",
    "are 440x220 to fit in a mini browser, and to allow hand held devices ",
    "to visit your site as well, although they can be of any size.",
};

}  // namespace

// This body runs before the QWidget base deletes the child widgets, so the controls still exist
// during the call.
TForm2::~TForm2() {
    deleteHelpers(*this);
}

TForm2::TForm2(TForm1& mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), Form1(mainWindow) {
    // An open link window does not keep the application running once the other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Zendolyn"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(493, 417);

    Panel5 = new QFrame(this);
    Panel5->setFrameShape(QFrame::Panel);
    Panel5->setFrameShadow(QFrame::Raised);
    buildTopPanel();
    buildCapturePanel();
    buildLowerPanels();
    // "Browse" and "Done" lie above the capture panel.
    BitBtn1->raise();
    // Both buttons are children of Panel5 like the capture panel, which was created after them and
    // so would otherwise cover them. The raise must therefore follow buildCapturePanel.
    Button4->raise();
    Panel5->installEventFilter(this);
    Panel1->installEventFilter(this);
    // A hidden window gets its resize event only when it is shown, so the layout is asked for
    // directly here and again in FormCreate.
    arrange();

    OpenDialog1.filter = QStringLiteral("All Files (*.*)|*.*");
    // Made after the three build steps, so that the window handed over already has its controls.
    Capture = new WebCapture(*this);
    FormCreate();
}

// Creation order matters in this panel: siblings made later lie above earlier ones where they
// overlap. The slots are connected at once, so a later change to a spin's value runs its handler.
void TForm2::buildTopPanel() {
    SpinEdit5 = spin(Panel5, 64, 8);
    Label5 = placedLabel(Panel5, 120, 8, QStringLiteral("Left"));
    SpinEdit6 = spin(Panel5, 152, 8);
    Label6 = placedLabel(Panel5, 208, 8, QStringLiteral("Top"));
    SpinEdit7 = spin(Panel5, 240, 8);
    Label7 = placedLabel(Panel5, 298, 8, QStringLiteral("Width"));
    SpinEdit8 = spin(Panel5, 336, 8);
    Label8 = placedLabel(Panel5, 400, 8, QStringLiteral("Height"));
    connect(SpinEdit5, &QSpinBox::valueChanged, this, &TForm2::SpinEdit5Change);
    connect(SpinEdit6, &QSpinBox::valueChanged, this, &TForm2::SpinEdit6Change);
    connect(SpinEdit7, &QSpinBox::valueChanged, this, &TForm2::SpinEdit7Change);
    connect(SpinEdit8, &QSpinBox::valueChanged, this, &TForm2::SpinEdit8Change);

    // Covers x 56 to 441 of the row at y 8, and so lies over the spin boxes while it is shown. It
    // starts hidden, and showOwnControls hides it again unless ToolMode is 3 in link mode.
    Edit3 = edit(Panel5, 56, 8, 385, 21, QString(), QStringLiteral("Define more points xn,yn if you wish"));
    Edit3->hide();

    BitBtn2 = button(Panel5, 64, 32, 169, 17, QStringLiteral("Click until copyright is imprinted"),
                     QStringLiteral("Copyright will be embossed onto your new web page at location x and y"));
    BitBtn2->hide();
    BitBtn3 = button(Panel5, 240, 32, 153, 17, QStringLiteral("Click until e-mail is imprinted"),
                     QStringLiteral("E-mail will be embossed onto your new web page at location x and y"));
    BitBtn3->hide();
    Button4 = button(Panel5, 400, 32, 57, 17, QStringLiteral("Done"), QStringLiteral("Finished embossing"));
    Button4->hide();
    connect(BitBtn2, &QPushButton::clicked, this, &TForm2::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm2::BitBtn3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);

    const QString backForward = QStringLiteral("Right click on page for back / forward.");
    Label11 = placedLabel(Panel5, 16, 48, QStringLiteral("URL Link"));
    Edit1 = edit(Panel5, 64, 48, 329, 21, QStringLiteral("http://"), backForward);
    // The filter sees keys and focus changes before the box does; eventFilter turns them into
    // "Write HTML", Edit1Enter and Edit1KeyUp.
    Edit1->installEventFilter(this);
    BitBtn1 = button(Panel5, 408, 48, 57, 25, QStringLiteral("Browse"), backForward);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
    Label12 = placedLabel(Panel5, 16, 72, QStringLiteral("ALT Text"));
    Edit2 = edit(Panel5, 64, 72, 385, 21, QString(), QStringLiteral("Important"));
    Edit2->installEventFilter(this);

    SpeedButton3 = stopButton(Panel5, 216, 96);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm2::SpeedButton3Click);
    BitBtn5 = button(Panel5, 248, 96, 75, 25, QStringLiteral("Test Link"),
                     QStringLiteral("You must be on-line to test a link on the Internet"));
    BitBtn5->setEnabled(false);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm2::BitBtn5Click);
    Button3 = button(Panel5, 330, 96, 60, 25, QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    BitBtn6 = button(Panel5, 400, 96, 76, 25, QStringLiteral("Write HTML"),
                     QStringLiteral("Finished Defining This Outlined Link "));
    connect(BitBtn6, &QPushButton::clicked, this, &TForm2::BitBtn6Click);
    Label10 = placedLabel(Panel5, 16, 120, instruction());

    Memo1 = new QTextEdit(Panel5);
    // Begins at x 488, right of the 485 pixels the window has in link mode, so it comes into view
    // only when the window is wider.
    Memo1->setGeometry(488, 8, 337, 121);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // The tooltip colours are taken as a pair, background and text, so the memo stays readable
    // under a dark or a light theme.
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    Memo1->setPalette(pal);
    QStringList lines;
    for (const char* line : memoLines)
        lines << QString::fromLatin1(line);
    Memo1->setPlainText(lines.join(u'\n'));
    // Centring is a property of the text blocks, so it is merged over the whole document after the
    // text has created them.
    QTextCursor all(Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

// The panel is a child of Panel5 placed over the link controls. It spans x -3 to 478, which leaves
// the memo at 488 uncovered.
void TForm2::buildCapturePanel() {
    Panel2 = new QFrame(Panel5);
    Panel2->setGeometry(-3, 0, 481, topPanelHeight);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    // Without a filled background the link controls beneath would show through between the capture
    // controls.
    Panel2->setAutoFillBackground(true);
    butweb1 = button(Panel2, 8, 8, 113, 105, QStringLiteral("Make Web Page"));
    butweb1->setEnabled(false);
    capbutw = button(Panel2, 136, 8, 137, 25, QStringLiteral("Capture WSWG"),
                     QStringLiteral("Captures the Web Page"));
    capbutw->setEnabled(false);
    capstw = button(Panel2, 280, 8, 145, 25, QStringLiteral("Capture and Stretch"),
                    QStringLiteral("Captures the web page"));
    capstw->setEnabled(false);
    SpeedButton2 = new QToolButton(Panel2);
    SpeedButton2->setGeometry(440, 8, 25, 25);
    SpeedButton2->setToolTip(QStringLiteral("How to capture a web page"));
    SpeedButton2->setAccessibleName(QStringLiteral("Capture help"));
    // Its picture is set when the window is first shown (showEvent).
    Edit4 = edit(Panel2, 168, 48, 233, 21, QStringLiteral("file//"));
    Edit4->setReadOnly(true);
    SpeedButton1 = stopButton(Panel2, 136, 80);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    Edit5 = edit(Panel2, 168, 80, 233, 21, QStringLiteral("http://"));
    Button2 = button(Panel2, 408, 80, 57, 25, QStringLiteral("Surf"),
                     QStringLiteral("Right click on page for back / forward"));
    Button2->setEnabled(false);
    Label1 = placedLabel(
        Panel2, 128, 108,
        QStringLiteral("Browse for your HTML web page you wish to shrink or surf the web for it"));
    // In the gap between the capture buttons and the file row; off until the user
    // ticks it, then kept for the rest of the run.
    KeepLinksBox = new QCheckBox(QStringLiteral("Keep the page's links as link areas"), Panel2);
    // Fits the gap exactly: the buttons above end at 8 + 25 = 33, and 33 + 15 = 48 is where the
    // file row starts.
    KeepLinksBox->setGeometry(136, 33, 329, 15);
    KeepLinksBox->setToolTip(
        QStringLiteral("\"Make Web Page\" turns the links of the captured page into link areas"));
}

void TForm2::buildLowerPanels() {
    Panel1 = new QFrame(this);
    // The width set here is the one arrange keeps; the height is replaced at the first layout.
    Panel1->resize(477, 100);
    auto* browserLayout = new QVBoxLayout(Panel1);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    WebBrowser1 = new WebBrowser(Panel1);
    browserLayout->addWidget(WebBrowser1);
    // Needed for the drag events that eventFilter accepts on the browser's behalf.
    WebBrowser1->installEventFilter(this);
    connect(WebBrowser1, &WebBrowser::BeforeNavigate2, this, &TForm2::WebBrowser1BeforeNavigate2);
    connect(WebBrowser1, &WebBrowser::NavigateComplete2, this, &TForm2::WebBrowser1NavigateComplete2);

    Splitter1 = new SplitterBar(this);
    // Only the browser panel is resized here. Its resize event reaches eventFilter, which calls
    // arrange to bring the divider and the picture view along. The width stops at 0: from 477, a
    // drag of -500 gives 0 and not -23.
    connect(Splitter1, &SplitterBar::dragged, this,
            [this](int dx) { Panel1->resize(std::max(0, Panel1->width() + dx), Panel1->height()); });

    Panel3 = new QFrame(this);
    auto* viewLayout = new QVBoxLayout(Panel3);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(Panel3);
    viewLayout->addWidget(ScrollBox1);
    // Has no parent at first; setWidget below hands it to the scroll area, which then owns it. Its
    // fixed size, 900 by 460, is the picture's 880 by 440 plus 20 each way.
    auto* content = new QWidget;
    content->resize(20 + 880, 20 + 440);
    Image1 = new PictureView(content);
    Image1->setGeometry(0, 0, 880, 440);
    Image1->hide();
    // Created after the picture, so it lies above the picture's top left corner.
    Button1 = button(content, -1, 0, 180, 17, QStringLiteral("Finished Viewing Captured Image"));
    ScrollBox1->setWidget(content);
}

void TForm2::FormCreate() {
    CaptureMode = 0;
    resize(485, 417);
    arrange();
}

// Works from current sizes only, so it can be called at any time and repeated without effect. For
// a 485 by 417 window with the browser panel 477 wide, the lower part is 417 - 137 = 280 high, the
// divider stands at 477 and the picture view gets 485 - 477 - 4 = 4 pixels.
void TForm2::arrange() {
    // isHidden asks whether the panel itself was hidden. isVisible would also be false while the
    // whole window is hidden, and the layout made before the first show would then lose the top
    // panel's space.
    const int top = Panel5->isHidden() ? 0 : topPanelHeight;
    const int h = std::max(0, height() - top);
    Panel5->setGeometry(0, 0, width(), topPanelHeight);
    Panel1->setGeometry(0, top, Panel1->width(), h);
    Splitter1->setGeometry(Panel1->width(), top, 4, h);
    Panel3->setGeometry(Panel1->width() + 4, top, std::max(0, width() - Panel1->width() - 4), h);
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // Resizing Panel1 inside arrange can bring control back here, but the second pass sets the
    // same geometry, which sends no further resize event, so the loop ends.
    if ((watched == Panel1 && event->type() == QEvent::Resize) ||
        (watched == Panel5 && (event->type() == QEvent::Show || event->type() == QEvent::Hide))) {
        arrange();
    } else if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::KeyPress &&
               enterWrites(static_cast<QKeyEvent*>(event))) {
        // Enter in the URL or ALT box is "Write HTML", as a dialog's default button.
        BitBtn6->click();
        // The key is used up here, so the box does not handle it and the branch that records keys
        // for the browser is not reached.
        return true;
    } else if (watched == Edit1) {
        // Entering the box from another control, not the window coming to the front.
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            Edit1Enter();
        } else if (event->type() == QEvent::KeyPress) {
            // Remembered so that the release can be matched with a press made in this box.
            keyPressedInUrl_ = static_cast<QKeyEvent*>(event)->key();
        } else if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            // A key pressed elsewhere (the Enter that set an outline's last corner on
            // the picture and brought the keyboard here) is let go here unasked.
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The exchange clears the stored key whether or not it matches, so one press answers
            // for at most one release. An Enter pressed elsewhere finds 0 here and starts no
            // navigation.
            if (std::exchange(keyPressedInUrl_, 0) == key)
                Edit1KeyUp(key);
        }
    } else if (watched == WebBrowser1 &&
               (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // WebBrowser1DragOver: accept, and let the browser take drops from now on.
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        WebBrowser1->setRegisterAsDropTarget(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// In link mode, where "Write HTML" can be pressed; placing the emboss text keeps
// Enter in the URL box for the browser.
bool TForm2::enterWrites(const QKeyEvent* event) const {
    // Return and the keypad's Enter both count, also with Shift. Auto-repeat is refused so that
    // holding the key down does not press the button again and again.
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && CaptureMode == 0 &&
           Form1.EmbossMode == 0 && BitBtn6->isVisible() && BitBtn6->isEnabled();
}

void TForm2::showEvent(QShowEvent* event) {
    // The help button's picture comes from the icon theme, whose first look-up reads
    // the theme's index files: a sizeable part of building this window, which is
    // built hidden at start, so it is done when the window is first shown.
    if (SpeedButton2->icon().isNull())
        SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. FormShow is skipped then, as it would undo the user's size.
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm2::FormShow() {
    if (CaptureMode == 0) {
        if (!Panel3->isHidden())
            Panel3->hide();
        if (!Panel2->isHidden())
            Panel2->hide();
        // Applies to link and emboss use alike; only link use goes on to reset the instruction and
        // leave the maximised state.
        resize(485, 417);
        if (Form1.EmbossMode == 0) {
            Label10->setText(instruction());
            if (isMaximized())
                setWindowState(windowState() & ~Qt::WindowMaximized);
            SpinEdit7->show();
            SpinEdit8->show();
            Label7->show();
            Label8->show();
        }
    } else {
        move(1, 1);
        // A screen under 700 high is used in full, a taller one less 100: 600 gives 600, 1080
        // gives 980.
        const int screenHeight = Form1.screenHeight();
        resize(900, screenHeight < 700 ? screenHeight : screenHeight - 100);
        // With 898 of the 900 pixels taken, arrange leaves the picture view a width of 0 instead
        // of a negative one.
        Panel1->resize(898, Panel1->height());
        Panel3->hide();
    }
    // Records the form just laid out; setVisible compares it with CaptureMode to decide whether a
    // window already open must be laid out anew.
    shownForCapture_ = CaptureMode != 0;
    showOwnControls();
}

void TForm2::setVisible(bool visible) {
    // Has to be read before the base call, after which isVisible would be true for a first show
    // too. A first show gets its FormShow from showEvent, so only a repeated one is handled below.
    const bool again = visible && isVisible();
    QWidget::setVisible(visible);
    if (visible)
        keepOnScreen();
    // Equal rectangles mean no title bar or borders are known yet, so event has to place the
    // window a second time.
    placeWhenFramed_ = visible && frameGeometry() == geometry();
    if (!again)
        return;
    // Between the narrow and the wide form the window is laid out anew; within one
    // form it keeps the size and place the user gave it.
    if ((CaptureMode != 0) != shownForCapture_)
        FormShow();
    else
        showOwnControls();
}

bool TForm2::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The window manager frames a window some time after it is first shown, and
    // moves it as it does; the frame's size is known from then on.
    if (placeWhenFramed_ && isVisible() && frameGeometry() != geometry()) {
        // Cleared before the move, because moving the window can send events back into this
        // method, which would otherwise place it again.
        placeWhenFramed_ = false;
        keepOnScreen();
    }
    return handled;
}

void TForm2::keepOnScreen() {
    // Callers place the window beside a click on the picture, which near the
    // screen's edge would put part of it, "Write HTML" too, off the screen.
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens << s->availableGeometry();
    // The frame is measured, not the client area, so that the title bar is brought onto the screen
    // too.
    const QRect frame = frameGeometry();
    const QRect placed = placedOnScreens(frame, screens, frame.size());
    // Moves by the difference between the two corners: a frame at x 1700 that belongs at 1435
    // shifts the window by -265.
    if (placed.topLeft() != frame.topLeft())
        move(pos() + placed.topLeft() - frame.topLeft());
}

void TForm2::showOwnControls() {
    // Capture mode wins when both flags are set, so exactly one of capture, emboss and link use
    // applies below.
    const bool capture = CaptureMode != 0;
    const bool emboss = !capture && Form1.EmbossMode != 0;
    // The capture panel is the capture mode's whole top panel: without it its
    // commands could not be reached.
    Panel2->setVisible(capture);
    // The points box belongs to a polygon waiting for its link.
    if (capture || emboss || Form1.ToolMode != 3)
        Edit3->hide();
    // The imprint buttons are only hidden here; in emboss use they stay as they were.
    if (!emboss) {
        BitBtn2->hide();
        BitBtn3->hide();
        Button4->hide();
    }
    if (!capture && !emboss) {
        // The casts give the list one element type, which the loop needs to deduce it from spin
        // boxes and labels together.
        for (QWidget* w : {static_cast<QWidget*>(SpinEdit7), static_cast<QWidget*>(SpinEdit8),
                           static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label8)})
            w->show();
        BitBtn6->setEnabled(true);
    }
}

void TForm2::closeEvent(QCloseEvent* event) {
    // Runs for the title bar's close button and for "Done", which calls close. "Cancel" and "Write
    // HTML" call hide, which sends no close event, so they do not pass through here.
    FormClose();
    event->accept();
}

void TForm2::FormClose() {
    BitBtn2->hide();
    BitBtn3->hide();
    Form1.Shape12->hide();
}

// While the outline follows the spins, Left and Top place it one pixel up and left
// of the value (the transfer hands over the pressed column and the row below the
// pressed one). In the placement modes the emboss rectangle follows Left and Top.
void TForm2::SpinEdit5Change() {
    // The value is in picture coordinates, so the scroll offset is taken off to get a place in the
    // view. With Left 100 and a scroll of 40, the outline goes to 100 - 40 + 12 = 72 and the
    // emboss rectangle to 60. The top is read back and passed on unchanged.
    const int v = SpinEdit5->value();
    OutlineTools& tools = *Form1.Outline;
    if (Form1.OutlineFollowsSpins)
        tools.moveToView(Form1.Shape1, v - tools.scrollH() + 12, tools.viewTop(Form1.Shape1));
    if (Form1.ToolMode == 4 || Form1.ToolMode == 5)
        tools.moveToView(Form1.Shape12, v - tools.scrollH(), tools.viewTop(Form1.Shape12));
}

void TForm2::SpinEdit6Change() {
    // The vertical counterpart: Top 50 with a scroll of 20 puts the outline at 42 and the emboss
    // rectangle at 30, each keeping its left.
    const int v = SpinEdit6->value();
    OutlineTools& tools = *Form1.Outline;
    if (Form1.OutlineFollowsSpins)
        tools.moveToView(Form1.Shape1, tools.viewLeft(Form1.Shape1), v - tools.scrollV() + 12);
    if (Form1.ToolMode == 4 || Form1.ToolMode == 5)
        tools.moveToView(Form1.Shape12, tools.viewLeft(Form1.Shape12), v - tools.scrollV());
}

void TForm2::SpinEdit7Change() {
    // While the flag is off, the width box can be filled without resizing the outline.
    if (Form1.OutlineFollowsSpins)
        Form1.Shape1->resizeBox(SpinEdit7->value(), Form1.Shape1->boxHeight());
}

void TForm2::SpinEdit8Change() {
    if (Form1.OutlineFollowsSpins)
        Form1.Shape1->resizeBox(Form1.Shape1->boxWidth(), SpinEdit8->value());
}

void TForm2::Edit1Enter() {
    if (!BitBtn5->isEnabled())
        BitBtn5->setEnabled(true);
}

void TForm2::Edit1KeyUp(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        WebBrowser1->Navigate(Edit1->text());
}

void TForm2::BitBtn1Click() {
    if (!BitBtn5->isEnabled())
        BitBtn5->setEnabled(true);
    // The result is ignored, as dofileload returns true whether or not a file was picked.
    dofileload();
}

bool TForm2::dofileload() {
    const QString path = Form1.dialogs.openFile(OpenDialog1);
    // An empty path means no file was chosen; the browser, the file row and the capture buttons
    // stay as they were.
    if (path.isEmpty())
        return true;
    const QString address = QStringLiteral("file://") + path;
    WebBrowser1->Navigate(address);
    // Lets waiting events run before the rest of this method, so other handlers of the window,
    // navigation and clicks included, can run in the middle of it.
    QCoreApplication::processEvents();
    Edit4->setText(address);
    capbutw->setEnabled(true);
    capstw->setEnabled(true);
    return true;
}

void TForm2::BitBtn5Click() {
    // Checked first, so a refused address leaves the stop button and the browser as they are.
    if (HtmlAllowList::isScriptAddress(Edit1->text())) {
        Form1.dialogs.message(scriptAddressMessage(), QStringLiteral("Test Link"),
                              Dialogs::Icon::Information);
        return;
    }
    SpeedButton3->setEnabled(true);
    WebBrowser1->Navigate(Edit1->text());
}

void TForm2::SpeedButton3Click() {
    WebBrowser1->Stop();
}

void TForm2::SpeedButton1Click() {
    WebBrowser1->Stop();
}

void TForm2::WebBrowser1BeforeNavigate2() {
    SpeedButton3->setEnabled(true);
    SpeedButton1->setEnabled(true);
}

void TForm2::WebBrowser1NavigateComplete2() {
    SpeedButton3->setEnabled(false);
    SpeedButton1->setEnabled(false);
    // The link's URL follows the browser: surfing on to another page, or opening a local file with
    // "Browse", replaces what was typed in the box.
    Edit1->setText(WebBrowser1->LocationURL());
    capbutw->setEnabled(true);
    capstw->setEnabled(true);
}

void TForm2::resetOutline() {
    Form1.Outline->moveToView(Form1.Shape1, 1, 2);
    Form1.Shape1->resizeBox(10, 10);
    Form1.Shape1->hide();
}

void TForm2::BitBtn6Click() {
    // Each check comes before hide and the first write, so an early return leaves the page, the
    // outline and the typed fields untouched.
    const std::optional<AreaFields::Shape> shape = areaShapeForTool(Form1.ToolMode);
    if (!shape) {
        // No outline tool is chosen (the polygon was cancelled meanwhile): a line
        // without a shape would break the page, so ask for a shape instead.
        Form1.showHint(QStringLiteral("Choose a shape tool on the left to outline a link area"));
        return;
    }
    // The page must have a place for the line, and a polygon's points must stay one
    // value of the tag; otherwise the window stays as it is, with the reason.
    if (Form1.Memo1.indexOfContaining(areaMarker) < 0) {
        Label10->setText(
            QStringLiteral("This page has no place for link areas: the line \"<! area tags >\" is missing."));
        return;
    }
    // For a polygon, no value means the points were refused. Other shapes leave it unset on
    // purpose and get an empty byte array further down.
    std::optional<QByteArray> points;
    if (*shape == AreaFields::Shape::Poly) {
        points = polygonPoints(Edit3->text().toLocal8Bit());
        if (!points) {
            Label10->setText(
                QStringLiteral("The points must be whole numbers x,y separated by commas, at "
                               "least three points: for example 10,10,60,10,35,50"));
            return;
        }
    }
    // Replaces the reason a failed earlier try may have left in the label.
    Label10->setText(instruction());
    hide();
    AreaFields area;
    area.shape = *shape;
    // The position and size come from the spin boxes, not from the outline, so values typed by
    // hand are what is written.
    area.left = SpinEdit5->value();
    area.top = SpinEdit6->value();
    area.width = SpinEdit7->value();
    area.height = SpinEdit8->value();
    area.outlineWidth = Form1.OutlineWidth;
    area.points = points.value_or(QByteArray());
    area.alt = Edit2->text().toLocal8Bit();
    area.url = Edit1->text().toLocal8Bit();
    Form1.Areas->writeArea(area);
    // Reported after the line is in the page. The URL and ALT boxes keep their text here, unlike
    // on "Cancel".
    Form1.Projects->pageEdited();
    Form1.Outline->initpoly();
    resetOutline();
}

void TForm2::Button3Click() {
    hide();
    Label10->setText(instruction());
    Edit1->setText(QStringLiteral("http://"));
    Edit2->clear();
    resetOutline();
    Form1.Outline->initpoly();
}

void TForm2::BitBtn2Click() {
    // The window only passes the request on; it stays open, so the button can be pressed again for
    // another pass.
    emit copyrightImprintRequested();
}

void TForm2::BitBtn3Click() {
    emit emailImprintRequested();
}

void TForm2::Button4Click() {
    // Uses close and not hide, so that FormClose puts away the imprint buttons and the emboss
    // rectangle.
    close();
}
