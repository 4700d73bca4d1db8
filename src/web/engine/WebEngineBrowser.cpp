// The engine side of the browser control: everything that needs the web engine's
// headers. Built as the shared library "zendolyn_engine" and loaded at run time.

#include <QFileInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "web/BrowserEngine.h"

namespace {

// The page reports each main-frame navigation before it starts, whatever started
// it: a load, a link followed inside the page, a form, a reload.
class NavigationPage : public QWebEnginePage {
public:
    NavigationPage(std::function<void(const QUrl&)> starting, QObject* parent)
        : QWebEnginePage(parent), starting_(std::move(starting)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame && starting_)
            starting_(url);
        return true;
    }

private:
    std::function<void(const QUrl&)> starting_;
};

class WebEngineBrowser : public BrowserEngine {
public:
    WebEngineBrowser(QWidget* parent, Events events) : view_(new QWebEngineView(parent)) {
        view_->setPage(new NavigationPage(std::move(events.starting), view_));
        QObject::connect(view_, &QWebEngineView::loadFinished, view_,
                         [loaded = std::move(events.loaded)](bool) {
                             if (loaded)
                                 loaded();
                         });
    }

    QWidget* widget() override { return view_; }
    void load(const QUrl& url) override { view_->load(url); }
    void stop() override { view_->stop(); }
    QString url() const override { return view_->url().toString(); }

    void runScript(const QString& script, std::function<void(const QVariant&)> done) override {
        // The page is the view's child: when it goes, the call is dropped with it.
        view_->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, std::move(done));
    }

private:
    QWebEngineView* view_;
};

}  // namespace

extern "C" Q_DECL_EXPORT BrowserEngine* zendolyn_create_browser_engine(QWidget* parent,
                                                                       BrowserEngine::Events events) {
    return new WebEngineBrowser(parent, std::move(events));
}
