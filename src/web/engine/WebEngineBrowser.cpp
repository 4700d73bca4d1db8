// The engine side of the browser control: everything that needs the web engine's
// headers. Built as the shared library "zendolyn_engine" and loaded at run time.

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "base/ToolTipText.h"
#include "web/BrowserEngine.h"

// Qt's global share context, with which every GL context Qt creates afterwards shares
// its resources. QtGui exports both functions (symbol version Qt_6) but declares them
// only in a private header.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

// The engine renders in GL contexts of its own and hands its frames to the view's
// context, so all of them must share with one global context. A program usually
// asks for that before its application object exists (Qt::AA_ShareOpenGLContexts),
// which makes Qt load the GL driver at start. The program does not; this library,
// loaded on the first navigation, sets up the same thing before the engine's first
// view: a context made the global share context, then the attribute the engine
// checks. Answers false when no GL context can be created.
bool shareGlContexts() {
    if (QOpenGLContext* shared = qt_gl_global_share_context())
        return shared->isValid();
    auto* context = new QOpenGLContext;
    if (!context->create()) {
        delete context;
        return false;
    }
    qt_gl_set_global_share_context(context);
    {
        // Set this late on purpose, with the context it asks for already made; Qt's
        // warning that it belongs before the application object does not apply.
        static QtMessageHandler previous = nullptr;
        previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& text) {
                if (!text.contains(QLatin1String("AA_ShareOpenGLContexts")))
                    previous(type, where, text);
            });
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        qInstallMessageHandler(previous);
    }
    // Routines run at the application object's end in the reverse order of their
    // adding, so the engine's own, added when its first view starts it, run first and
    // the context it shares goes last.
    qAddPostRoutine([] {
        QOpenGLContext* shared = qt_gl_global_share_context();
        qt_gl_set_global_share_context(nullptr);
        delete shared;
    });
    return true;
}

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

// The view puts the text of the page's TITLE attributes (the ALT texts of a
// published page among them) into its own tooltip as it stands, and Qt would show
// a text that looks like markup as rich text. Each such text is put back as the
// plain text it is.
class PlainToolTips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange) {
            auto* view = static_cast<QWidget*>(watched);
            const QString tip = view->toolTip();
            if (!tip.isEmpty() && tip != shown_) {
                shown_ = plainToolTip(tip);
                view->setToolTip(shown_);
            }
        }
        return false;
    }

private:
    QString shown_;  // the tooltip as last put back
};

class WebEngineBrowser : public BrowserEngine {
public:
    WebEngineBrowser(QWidget* parent, Events events) : view_(new QWebEngineView(parent)) {
        view_->setPage(new NavigationPage(std::move(events.starting), view_));
        view_->installEventFilter(new PlainToolTips(view_));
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
                                                                       BrowserEngine::Events events,
                                                                       QString& error) {
    if (!shareGlContexts()) {
        error = QStringLiteral("no OpenGL context can be created for it");
        return nullptr;
    }
    return new WebEngineBrowser(parent, std::move(events));
}
