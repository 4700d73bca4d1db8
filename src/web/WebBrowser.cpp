#include "web/WebBrowser.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QChildEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

const QString fileScheme = QStringLiteral("file://");

// The page reports each main-frame navigation before it starts, whatever started
// it: a call of Navigate, a link followed inside the page, a form, a reload.
class NavigationPage : public QWebEnginePage {
public:
    NavigationPage(std::function<void(const QUrl&)> starting, QObject* parent)
        : QWebEnginePage(parent), starting_(std::move(starting)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame)
            starting_(url);
        return true;
    }

private:
    std::function<void(const QUrl&)> starting_;
};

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

// Run in a world of their own, so the page's scripts neither see nor disturb them.
const quint32 kOwnWorld = QWebEngineScript::ApplicationWorld;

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

}  // namespace

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The control itself takes drags the engine does not accept, so that the window
    // holding it sees them and can switch the engine's drop target on.
    setAcceptDrops(true);
}

WebBrowser::~WebBrowser() = default;

QWebEngineView* WebBrowser::engine() {
    if (!view_) {
        view_ = new QWebEngineView(this);
        view_->setPage(
            new NavigationPage([this](const QUrl& url) { emit BeforeNavigate2(url.toString()); }, view_));
        view_->installEventFilter(this);
        connect(view_, &QWebEngineView::loadFinished, this,
                [this](bool) { emit NavigateComplete2(LocationURL()); });
        layout()->addWidget(view_);
    }
    return view_;
}

void WebBrowser::Navigate(const QString& url) {
    engine()->load(addressOf(url));
}

void WebBrowser::Stop() {
    if (view_)
        view_->stop();
}

QString WebBrowser::LocationURL() const {
    return view_ ? view_->url().toString() : QString();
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
    if (!view_)
        return std::nullopt;
    return evaluate(script, QDeadlineTimer(timeoutMs));
}

std::optional<QVariant> WebBrowser::evaluate(const QString& script, const QDeadlineTimer& deadline) {
    // The answer may come after the deadline, when this call has returned.
    struct Answer {
        QVariant value;
        bool done = false;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    view_->page()->runJavaScript(script, kOwnWorld, [answer](const QVariant& value) {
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
