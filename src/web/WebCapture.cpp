#include "web/WebCapture.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QThread>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/PictureFiles.h"
#include "app/ProjectCommands.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "links/LinkWindow.h"
#include "links/SplitterBar.h"
#include "web/PageCapture.h"
#include "web/WebBrowser.h"

namespace {

void pump(int times) {
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

// Pumps until the window's size differs from `from`, or until `ms` have passed. A
// window manager maximises and restores a window on its own schedule; without one
// the request changes nothing and the wait runs out.
void waitForSizeChange(const QWidget& window, QSize from, int ms) {
    const QDeadlineTimer deadline(ms);
    while (window.size() == from && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

}  // namespace

WebCapture::WebCapture(TForm2& linkWindow)
    : QObject(&linkWindow), form2(linkWindow), form1(linkWindow.Form1), edit5_(linkWindow.Edit5) {
    edit5_->installEventFilter(this);
    connect(form2.Button2, &QPushButton::clicked, this, &WebCapture::Button2Click);
    connect(form2.SpeedButton2, &QToolButton::clicked, this, &WebCapture::SpeedButton2Click);
    connect(form2.capbutw, &QPushButton::clicked, this, &WebCapture::capbutwClick);
    connect(form2.capstw, &QPushButton::clicked, this, &WebCapture::capstwClick);
    connect(form2.Button1, &QPushButton::clicked, this, &WebCapture::Button1Click);
    connect(form2.butweb1, &QPushButton::clicked, this, &WebCapture::butweb1Click);
}

bool WebCapture::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit5_) {
        if (event->type() == QEvent::MouseButtonRelease)
            Edit5Click();
        // Entering the box from another control, not the window coming to the front.
        else if (event->type() == QEvent::FocusIn &&
                 static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            Edit5Enter();
        else if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            Edit5KeyUp(static_cast<QKeyEvent*>(event)->key());
    }
    return QObject::eventFilter(watched, event);
}

void WebCapture::Edit5Click() {
    form2.Button2->setEnabled(true);
}

void WebCapture::Edit5Enter() {
    form2.Button2->setEnabled(true);
}

void WebCapture::Edit5KeyUp(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Button2Click();
}

void WebCapture::Button2Click() {
    form2.WebBrowser1->Navigate(form2.Edit5->text());
    form2.SpeedButton1->setEnabled(true);
}

void WebCapture::SpeedButton2Click() {
    form1.dialogs.message(
        QStringLiteral(
            "Press \"Capture WSWYG\" to capture an image of your web page.   As an alternate method, load "
            "the URL into a browser and then hold <ALT>,and while holding down the ALT key, press PrtScr "
            "(Printscreen)  to capture the contents to the clipboard.  Then paste the image into Windows "
            "Paint or your favorite graphics program. Then save it as a BMP or JPG. Then you can load it "
            "into the program."),
        QStringLiteral("How to capture your web page"));
}

void WebCapture::prepareBitmap() {
    form2.Image1->resize(PageCapture::kSize);
    form2.Image1->setPicture(PageCapture::blank());
    pump(4);
    // The engine draws on its own schedule: four rounds of repainting do not yet
    // mean the page shows at the browser's present size.
    form2.WebBrowser1->waitForFrame();
}

void WebCapture::capbutwClick() {
    form2.CaptureMode = 1;
    pump(1);
    prepareBitmap();
    // The top-left corner of the browser panel: the window's client point (0, 137).
    const QPoint origin = form2.Panel5->mapToGlobal(QPoint(0, form2.Panel5->height()));
    const QImage screen = Screen.read(PageCapture::oneToOneSource(origin), &form2);
    links_ = PageLinks::oneToOne(askForLinks(), form2.WebBrowser1->mapToGlobal(QPoint(0, 0)) - origin);
    showCapture(PageCapture::oneToOne(screen));
    showCaptureView();
}

void WebCapture::capstwClick() {
    form2.CaptureMode = 1;
    form2.Panel5->hide();
    pump(1);
    const QSize normal = form2.size();
    form2.setWindowState(form2.windowState() | Qt::WindowMaximized);
    waitForSizeChange(form2, normal, 500);
    prepareBitmap();
    // The browser control's own rectangle on the screen, whatever frame the window has.
    const QRect browser(form2.WebBrowser1->mapToGlobal(QPoint(0, 0)), form2.WebBrowser1->size());
    const QRect source = PageCapture::stretchSource(browser);
    const QImage screen = Screen.read(source, &form2);
    links_ = PageLinks::stretched(askForLinks(), source.size());
    showCapture(PageCapture::stretched(screen));
    form2.Panel5->show();
    const QSize maximised = form2.size();
    form2.setWindowState(form2.windowState() & ~Qt::WindowMaximized);
    if (maximised != normal)
        waitForSizeChange(form2, maximised, 500);
    showCaptureView();
}

void WebCapture::showCapture(const QImage& bitmap) {
    form2.Image1->setPicture(bitmap);
    form2.Image1->move(20, 20);
    form2.Image1->show();
    form2.Image1->repaint();
}

void WebCapture::showCaptureView() {
    form2.Panel3->show();
    form2.Splitter1->show();
    // The browser panel keeps its width, so in the 900-wide capture layout the view
    // would get no room: the window grows towards the screen's right edge instead.
    const int wanted = form2.Splitter1->geometry().right() + 1 + form2.ScrollBox1->widget()->width() +
                       2 * form2.ScrollBox1->frameWidth() +
                       form2.ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (form2.width() >= wanted || !form2.screen())
        return;
    const QRect available = form2.screen()->availableGeometry();
    const int frame = form2.frameGeometry().width() - form2.width();
    const int widest = available.right() + 1 - form2.frameGeometry().left() - frame;
    const int width = std::min(wanted, widest);
    if (width > form2.width())
        form2.resize(width, form2.height());
}

void WebCapture::Button1Click() {
    form2.Panel3->hide();
    form2.butweb1->setEnabled(true);
}

void WebCapture::butweb1Click() {
    // The capture is emptied by every "Make Web Page": pressed again with nothing
    // captured since, it would replace the work with an empty picture and page.
    if (form2.Image1->picture().isNull()) {
        form1.dialogs.message(
            QStringLiteral("Capture a page first, with \"Capture WSWG\" or \"Capture and Stretch\"."),
            QStringLiteral("Make Web Page"));
        return;
    }
    // As an import: unsaved work is offered a save first; the capture stays.
    if (!form1.Projects->mayReplaceWork())
        return;
    form1.BitBtn2->setEnabled(true);
    const QList<PageLinks::Area> links = std::exchange(links_, {});
    // The new page, picture and document, is one step of the history.
    form1.Work.edit(QStringLiteral("Make Web Page"), [this] {
        form1.Work.setPicture(form2.Image1->picture());
        // The captured picture has no file of the project's until it is saved.
        form1.Work.setPictureName(QString());
        form2.Image1->setPicture(QImage());
        if (form1.dialogs.question(QStringLiteral("Do you wish to make a small page 440x220 ?"),
                                   QStringLiteral("Question"), Dialogs::Yes | Dialogs::No) == Dialogs::Yes)
            sizehalf_jpg();
        else
            fullsize_jpg();
        form1.ListBox1->clear();
        form1.Memo1.clear();
        fillFreshDocument(form1.Memo1, form1.ProgramFolder);
    });
    if (form2.KeepLinksBox->isChecked())
        keepLinks(links);
    // The new page is saved whole: its project, then its picture, are asked for.
    form1.Projects->saveWork(ProjectCommands::SaveKind::NewPage);
}

void WebCapture::sizehalf_jpg() {
    reloadAtPageSize(true);
}

void WebCapture::fullsize_jpg() {
    reloadAtPageSize(false);
}

void WebCapture::reloadAtPageSize(bool small) {
    try {
        form1.Pictures->reloadThroughJpeg(small);
        form1.RadioButton1->setChecked(small);
        form1.RadioButton2->setChecked(!small);
    } catch (const std::exception&) {
        showDiskFullError();
    }
    finishPageSize();
}

PageLinks::Report WebCapture::askForLinks() {
    const std::optional<QVariant> value = form2.WebBrowser1->runScript(PageLinks::script(), 1000);
    return value ? PageLinks::read(*value, form2.WebBrowser1->devicePixelRatioF()) : PageLinks::Report{};
}

void WebCapture::keepLinks(const QList<PageLinks::Area>& links) {
    // The small page is the capture halved; when making it failed the picture kept
    // the capture's size, and so do the areas.
    const bool small = form1.Work.picture().width() < PageCapture::kSize.width();
    const QList<PageLinks::Area> areas = small ? PageLinks::halved(links) : links;
    // Each area goes directly below the marker, so the last one first.
    for (auto area = areas.crbegin(); area != areas.crend(); ++area)
        form1.Areas->writeArea(PageLinks::areaFields(*area));
}

void WebCapture::showDiskFullError() {
    form1.dialogs.message(QStringLiteral("Unable to save file. Disk may be full"), QStringLiteral("Error"));
}

void WebCapture::finishPageSize() {
    form1.showHint(QStringLiteral("Use the tools to outline your links on the image"));
    form2.close();
}
