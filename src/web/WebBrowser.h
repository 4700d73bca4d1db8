#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QVariant>
#include <QWidget>

class BrowserEngine;
class QDeadlineTimer;
class QLabel;

// The embedded web browser control of the link window and the mini browser. It
// offers the few operations and events the program uses and nothing more. The
// browser engine is heavy, so it is started when a page is first navigated to,
// never when a window is created; its library ("zendolyn_engine", beside the
// executable) is loaded then too. Without that library the control shows a one-line
// explanation and each navigation throws AppError.
class WebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    // Starts loading and returns at once. "file://" followed by a full path opens a
    // local file; any other text is passed to the engine as it stands. An address
    // that would run script in the page shown (javascript:, vbscript:, data:;
    // HtmlAllowList::isScriptAddress) is not followed: false then. Throws AppError
    // when the engine cannot be loaded.
    bool Navigate(const QString& url);
    // Ends the navigation or download in progress.
    void Stop();
    // The address of the page now shown ("" before the first navigation).
    QString LocationURL() const;
    // Whether items dropped on the control are accepted.
    void setRegisterAsDropTarget(bool accept);
    bool RegisterAsDropTarget() const;

    // Processes pending events until the control shows the page laid out for its
    // present size, or until timeoutMs has passed. The engine renders on its own
    // schedule, so right after a load or a change of the control's size the screen may
    // still show an older frame; a screen copy of the page waits for this first.
    void waitForFrame(int timeoutMs = 3000);

    // The value of a script run in the control's own world of the page, or nothing
    // when no page has been navigated to or no answer comes within timeoutMs.
    std::optional<QVariant> runScript(const QString& script, int timeoutMs);
    // The engine library: by default the one beside the executable. Tests point this
    // at the library they built, or at a missing one. A browser created later tries
    // the library given here.
    static void setEngineLibrary(const QString& path);
    static QString engineLibrary();

signals:
    // A navigation is about to start.
    void BeforeNavigate2(const QString& url);
    // A navigation has completed.
    void NavigateComplete2(const QString& url);

private:
    // The engine, created by the first Navigate; throws AppError when its library
    // cannot be loaded, after showing why in the control.
    BrowserEngine& engine();
    void showUnavailable(const QString& reason);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The value of a script run in the control's own world of the page, or nothing
    // when the deadline passes first or no page was navigated to yet.
    std::optional<QVariant> evaluate(const QString& script, const QDeadlineTimer& deadline);

    std::unique_ptr<BrowserEngine> engine_;
    QWidget* view_ = nullptr;  // the engine's widget
    QLabel* unavailable_ = nullptr;
    bool dropTarget_ = false;
    // Paints of the engine's widgets so far.
    quint64 paints_ = 0;
};
