#include "web/WebBrowser.h"

#include <functional>

#include <QChildEvent>
#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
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

// While the control is not a drop target, drags over the engine (and the widgets it
// renders into, created as it goes) are passed up to this control unanswered.
bool WebBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    } else if (!dropTarget_ && isDragEvent(event) && watched != this) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
