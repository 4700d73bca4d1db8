/*
 * Builds a small framed browser window and passes what the user types or picks to the embedded
 * browser control. An address comes from the text field, the file dialog or a caller and ends in a
 * Navigate call; the control's two signals then switch the stop button and bring the field up to
 * date. The frame picture is loaded from the event loop after construction, and a newly chosen one
 * is saved for the next start. The layout is fixed at 527x351, and a larger window passes its
 * extra size to the page view.
 */
#include "web/MiniBrowserWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "base/AppError.h"
#include "base/Controls.h"
#include "base/FittingLabel.h"
#include "base/Folders.h"
#include "base/StartPictures.h"
#include "imaging/BmpFile.h"
#include "links/LinkWindow.h"
#include "web/SkinFile.h"
#include "web/WebBrowser.h"

namespace {

// As an array its sizeof counts the closing zero: 8 bytes for 7 characters, hence the "- 1" where
// the prefix is skipped.
const char kFilePrefix[] = "file://";

}  // namespace

TForm6::~TForm6() {
    deleteHelpers(*this);
}

TForm6::TForm6(TForm1& mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Form1(mainWindow) {
    // Qt leaves this window out when it decides whether the last window has closed, so it alone
    // does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Zendolyn Browser"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Its size at start; the user may make it larger, and the page view grows with it.
    setMinimumSize(527, 351);
    resize(527, 351);
    move(266, 155);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setGeometry(0, 351 - 19, 527, 19);
    StatusBar1->setSizeGripEnabled(false);
    StatusText = new FittingLabel(QString(), StatusBar1);
    StatusBar1->addWidget(StatusText, 1);

    Panel2 = new QWidget(this);
    Panel2->setGeometry(0, 0, 527, 351 - 19);
    // Created first among the panel's children, so it lies beneath the ones that follow; created
    // later, it would cover them.
    Image1 = new QLabel(Panel2);
    Image1->setGeometry(Panel2->rect());
    Image1->setScaledContents(true);
    Image1->setToolTip(QStringLiteral("Right click on page for menu and on side for skins"));

    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setGeometry(16, 8, 25, 25);
    SpeedButton1->setIcon(StartPictures::glyph(StartPictures::Glyph::Stop, 16));
    SpeedButton1->setToolTip(QStringLiteral("Stop loading the page"));
    SpeedButton1->setAccessibleName(QStringLiteral("Stop"));
    Edit1 = new QLineEdit(Panel2);
    Edit1->setGeometry(40, 8, 385, 21);
    BitBtn1 = new QPushButton(QStringLiteral("Browse"), Panel2);
    BitBtn1->setGeometry(424, 8, 75, 25);
    BitBtn1->setIcon(StartPictures::glyph(StartPictures::Glyph::Browse, 16));
    BitBtn1->setToolTip(
        QStringLiteral("Start text with   file://  for file on disk or http://www if on the web"));
    Panel1 = new QWidget(Panel2);
    Panel1->setGeometry(16, 40, 497, 278);
    WebBrowser1 = new WebBrowser(Panel1);
    WebBrowser1->setGeometry(2, 2, 490, 272);
    Label1 =
        new QLabel(QStringLiteral("Make your own picture pages with Zendolyn - www.example.com"), Panel2);
    Label1->setGeometry(16, 320, 477, 13);

    PopupMenu1 = new QMenu(this);
    Skins1 = PopupMenu1->addAction(QStringLiteral("Skins"));
    ShrinkWebpage1 = PopupMenu1->addAction(QStringLiteral("Shrink Webpage"));
    for (QWidget* w : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Edit1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& pos) { PopupMenu1->popup(w->mapToGlobal(pos)); });
    }
    // Key releases in the field reach eventFilter(), which is how Return starts a navigation.
    Edit1->installEventFilter(this);

    connect(Skins1, &QAction::triggered, this, &TForm6::Skins1Click);
    connect(ShrinkWebpage1, &QAction::triggered, this, &TForm6::ShrinkWebpage1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm6::BitBtn1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm6::SpeedButton1Click);
    connect(WebBrowser1, &WebBrowser::BeforeNavigate2, this, &TForm6::WebBrowser1BeforeNavigate2);
    connect(WebBrowser1, &WebBrowser::NavigateComplete2, this, &TForm6::WebBrowser1NavigateComplete2);

    FormCreate();
}

QString TForm6::skinPath() const {
    return Form1.folders.writePath(QStringLiteral("skin.bmp"));
}

void TForm6::FormCreate() {
    // The skin is read from the event loop, so a skin file that cannot be read is
    // shown by the general error report like any other failure.
    const QString path = Form1.folders.readPath(QStringLiteral("skin.bmp"));
    if (QFileInfo::exists(path))
        QTimer::singleShot(0, this, [this, path] { setSkin(readSkin(path)); });
}

// The full picture is kept beside the displayed pixmap because Skins1Click writes the file from
// it.
void TForm6::setSkin(const QImage& picture) {
    skin_ = picture;
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void TForm6::setStatusText(const QString& text) {
    StatusText->setText(text);
}

void TForm6::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm6::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // What the window has beyond its size at start goes to the page view; the address
    // row stays where it is and the line of text stays below the page.
    const QSize extra = size() - QSize(527, 351);
    StatusBar1->setGeometry(0, height() - 19, width(), 19);
    Panel2->setGeometry(0, 0, width(), height() - 19);
    Image1->setGeometry(Panel2->rect());
    Panel1->resize(QSize(497, 278) + extra);
    WebBrowser1->resize(QSize(490, 272) + extra);
    Label1->move(16, 320 + extra.height());
}

// Runs at each show event, so a window shown minimized or maximized returns to its normal state.
void TForm6::FormShow() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        setWindowState(Qt::WindowNoState);
}

bool TForm6::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyRelease)
        Edit1KeyUp(static_cast<QKeyEvent*>(event)->key());
    // The release is passed on, not consumed, so the field still handles it.
    return QWidget::eventFilter(watched, event);
}

void TForm6::Edit1KeyUp(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString text = Edit1->text();
    const qsizetype at = text.indexOf(QLatin1String(kFilePrefix));
    if (at >= 0)
        loadwebfile(text.mid(at + qsizetype(sizeof kFilePrefix) - 1));
    else
        gotourl(text);
}

void TForm6::gotourl(const QString& address) {
    // Navigate returns false for an address that would run script; the stop button then stays as
    // it was.
    if (WebBrowser1->Navigate(address))
        SpeedButton1->setEnabled(true);
}

void TForm6::loadwebfile(const QString& path) {
    const QString address = QLatin1String(kFilePrefix) + path;
    WebBrowser1->Navigate(address);
    // Pending events may include a finished navigation, whose slot overwrites the field. Setting
    // the text afterwards lets the requested address stand until the next completion.
    QCoreApplication::processEvents();
    Edit1->setText(address);
}

void TForm6::BitBtn1Click() {
    dofileload();
}

void TForm6::dofileload() {
    Dialogs::FileRequest request;
    request.filter = QStringLiteral("All Files (*.*)|*.*");
    const QString chosen = Form1.dialogs.openFile(request);
    // An empty name means nothing was chosen; the page and the field stay as they are.
    if (chosen.isEmpty())
        return;
    const QString address = QLatin1String(kFilePrefix) + chosen;
    WebBrowser1->Navigate(address);
    QCoreApplication::processEvents();
    Edit1->setText(address);
}

void TForm6::SpeedButton1Click() {
    WebBrowser1->Stop();
}

void TForm6::WebBrowser1BeforeNavigate2() {
    SpeedButton1->setEnabled(true);
}

void TForm6::WebBrowser1NavigateComplete2() {
    SpeedButton1->setEnabled(false);
    // The engine's own address replaces the typed one, so the field follows links and redirects
    // too.
    Edit1->setText(WebBrowser1->LocationURL());
}

void TForm6::Skins1Click() {
    Dialogs::FileRequest request;
    request.filter = QStringLiteral("All Files (*.*)|*.*");
    request.fileName = skinPath();
    const QString chosen = Form1.dialogs.openFile(request);
    if (chosen.isEmpty())
        return;
    // The extension is compared in upper case, so "frame.bmp" passes; the content is judged only
    // by readSkin.
    if (upperExtension(chosen) != QLatin1String(".BMP")) {
        Form1.dialogs.message(QStringLiteral("Skins must be in Windows Bitmap format"),
                              QStringLiteral("Error"));
        return;
    }
    // readSkin throws before anything changes, so an unreadable file leaves both the shown skin
    // and the saved one alone. Reading completes before writing, so the saved skin itself may be
    // chosen.
    setSkin(readSkin(chosen));
    writeBmpFile(skin_, skinPath());
}

void TForm6::ShrinkWebpage1Click() {
    if (Edit1->text().isEmpty()) {
        Form1.dialogs.message(QStringLiteral("Load a webpage first"), QStringLiteral("Error"));
        return;
    }
    TForm2& link = *Form1.Form2;
    link.Edit1->setText(Edit1->text());
    // The link window loads the page anew from the field's text. If the engine is unavailable this
    // throws, and the capture buttons, the mode and the window stay untouched.
    link.WebBrowser1->Navigate(Edit1->text());
    link.capbutw->setEnabled(true);
    link.capstw->setEnabled(true);
    link.CaptureMode = 1;
    link.show();
}
