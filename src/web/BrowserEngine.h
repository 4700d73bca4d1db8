#pragma once

#include <functional>

#include <QString>
#include <QUrl>
#include <QVariant>

class QWidget;

// The browser engine as the control sees it. The engine is large and slow to load, so
// it lives in a shared library of its own ("zendolyn_engine"), loaded the first time
// a page is navigated to; the program and its libraries see only this interface.
class BrowserEngine {
public:
    // What the engine reports back to the control.
    struct Events {
        // A main-frame navigation is about to start, whatever started it.
        std::function<void(const QUrl&)> starting;
        // A navigation has finished loading.
        std::function<void()> loaded;
    };

    virtual ~BrowserEngine() = default;

    // The widget the engine renders into; a child of the parent given at creation,
    // deleted with it.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    // The address of the page now shown.
    virtual QString url() const = 0;
    // Runs a script in a world of its own on the page, so the page's scripts neither
    // see nor disturb it, and later hands its value to done (on the GUI thread). done
    // is not called if the engine goes away first.
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

// The factory the engine library exports under this name. Returns an engine whose
// widget is a child of parent; the caller owns the engine object. When the engine
// cannot run in this process (no OpenGL context for it to share), returns null and
// puts the reason, a short phrase, into error.
using BrowserEngineFactory = BrowserEngine* (*)(QWidget* parent, BrowserEngine::Events events,
                                                QString& error);
inline constexpr const char* kBrowserEngineFactory = "zendolyn_create_browser_engine";
