#include "web/WebBrowser.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QChildEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "base/AppError.h"
#include "base/LateLibrary.h"
#include "document/HtmlAllowList.h"
#include "web/BrowserEngine.h"

namespace {

const QString fileScheme = QStringLiteral("file://");

// "file://" followed by a full path opens that file even when the path holds
// characters that mean something in an address ('#', '?', '%', spaces). Any other
// text goes to the engine as it stands.
QUrl addressOf(const QString& text) {
    if (text.startsWith(fileScheme, Qt::CaseInsensitive)) {
        const QString path = text.mid(fileScheme.size());
        if (QFileInfo(path).isAbsolute() && QFileInfo::exists(path))
            return QUrl::fromLocalFile(path);
    }
    return QUrl(text);
}

// Two animation frames after this runs, the page has handed a frame of its present
// layout to the control; the viewport size is recorded then.
const QString kCountFrames = QStringLiteral(
    "window.zendolynFramed = null;"
    "requestAnimationFrame(() => requestAnimationFrame(() => {"
    "  window.zendolynFramed = [innerWidth, innerHeight]; }));"
    "null");
const QString kFramed = QStringLiteral("window.zendolynFramed");

bool isDragEvent(const QEvent* event) {
    return event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
           event->type() == QEvent::Drop;
}

// The engine library. Loading it, the engine warns that the GL contexts are not
// shared yet: the library's factory shares them before the engine's first view, so
// the warning does not apply and is left out.
LateLibrary& engineLibraryState() {
    static LateLibrary library(QStringLiteral(ZENDOLYN_ENGINE_FILE_NAME), kBrowserEngineFactory,
                               QStringLiteral("Qt WebEngine seems to be initialized from a plugin"));
    return library;
}

// One line, a sentence as the general error report shows it.
QString unavailableText(const QString& reason) {
    QString text = QStringLiteral("The web browser is not available: %1").arg(reason).simplified();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

}  // namespace

void WebBrowser::setEngineLibrary(const QString& path) {
    engineLibraryState().setPath(path);
}

QString WebBrowser::engineLibrary() {
    return engineLibraryState().path();
}

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The control itself takes drags the engine does not accept, so that the window
    // holding it sees them and can switch the engine's drop target on.
    setAcceptDrops(true);
    // A library that is not there is told at once; one that fails to load, when the
    // first navigation tries it.
    const LateLibrary& library = engineLibraryState();
    if (library.failed())
        showUnavailable(library.error());
    else if (!library.tried() && !QFileInfo::exists(engineLibrary()))
        showUnavailable(LateLibrary::missingText(engineLibrary()));
}

WebBrowser::~WebBrowser() {
    // The engine's widget goes first, while this control can still take its events.
    delete view_;
}

BrowserEngine& WebBrowser::engine() {
    if (!engine_) {
        QString error;
        const auto create = engineLibraryState().function<BrowserEngineFactory>(error);
        if (!create) {
            showUnavailable(error);
            throw AppError(unavailableText(error));
        }
        BrowserEngine::Events events;
        events.starting = [this](const QUrl& url) { emit BeforeNavigate2(url.toString()); };
        events.loaded = [this] { emit NavigateComplete2(LocationURL()); };
        engine_.reset(create(this, std::move(events), error));
        if (!engine_) {
            // The engine cannot run in this process: every browser, now and later,
            // says so as for a library that cannot be loaded.
            engineLibraryState().fail(error);
            showUnavailable(error);
            throw AppError(unavailableText(error));
        }
        view_ = engine_->widget();
        view_->installEventFilter(this);
        layout()->addWidget(view_);
    }
    return *engine_;
}

void WebBrowser::showUnavailable(const QString& reason) {
    if (!unavailable_) {
        unavailable_ = new QLabel(this);
        unavailable_->setAlignment(Qt::AlignCenter);
        layout()->addWidget(unavailable_);
        unavailable_->show();
    }
    unavailable_->setText(unavailableText(reason));
}

bool WebBrowser::Navigate(const QString& url) {
    // The engine runs a javascript: address in the page it shows, as if that page
    // ran it; the address an area links to is tested, never run.
    if (HtmlAllowList::isScriptAddress(url))
        return false;
    engine().load(addressOf(url));
    return true;
}

void WebBrowser::Stop() {
    if (engine_)
        engine_->stop();
}

QString WebBrowser::LocationURL() const {
    return engine_ ? engine_->url() : QString();
}

void WebBrowser::setRegisterAsDropTarget(bool accept) {
    dropTarget_ = accept;
}

bool WebBrowser::RegisterAsDropTarget() const {
    return dropTarget_;
}

void WebBrowser::waitForFrame(int timeoutMs) {
    if (!view_)
        return;
    const QDeadlineTimer deadline(timeoutMs);
    std::optional<QVariant> framed = evaluate(kCountFrames, deadline);
    while (framed) {
        framed = evaluate(kFramed, deadline);
        if (!framed)
            return;
        const QVariantList size = framed->toList();
        if (size.size() != 2)
            continue;
        if (QSize(size[0].toInt(), size[1].toInt()) == view_->size())
            break;
        // Laid out for a size the control no longer has: count again.
        framed = evaluate(kCountFrames, deadline);
    }
    if (!framed)
        return;
    // The frame is on the screen once the engine's widget has painted it.
    const quint64 painted = paints_;
    const QDeadlineTimer paintDeadline(qMin<qint64>(200, deadline.remainingTime()));
    while (paints_ == painted && !paintDeadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
}

std::optional<QVariant> WebBrowser::runScript(const QString& script, int timeoutMs) {
    return evaluate(script, QDeadlineTimer(timeoutMs));
}

std::optional<QVariant> WebBrowser::evaluate(const QString& script, const QDeadlineTimer& deadline) {
    if (!engine_)
        return std::nullopt;
    // The answer may come after the deadline, when this call has returned.
    struct Answer {
        QVariant value;
        bool done = false;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    engine_->runScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
        if (answer->loop)
            answer->loop->quit();
    });
    if (!answer->done && !deadline.hasExpired()) {
        QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), &loop, &QEventLoop::quit);
        loop.exec();
    }
    answer->loop = nullptr;
    if (!answer->done)
        return std::nullopt;
    return answer->value;
}

// While the control is not a drop target, drags over the engine (and the widgets it
// renders into, created as it goes) are passed up to this control unanswered.
bool WebBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched != this)
        ++paints_;
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    } else if (!dropTarget_ && isDragEvent(event) && watched != this) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
