#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QWidget>

class QDeadlineTimer;
class QWebEngineView;

// The embedded web browser control of the link window and the mini browser. It
// offers the few operations and events the program uses and nothing more. The
// browser engine is heavy, so it is started when a page is first navigated to,
// never when a window is created.
class WebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    // Starts loading and returns at once. "file://" followed by a full path opens a
    // local file; any other text is passed to the engine as it stands.
    void Navigate(const QString& url);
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

signals:
    // A navigation is about to start.
    void BeforeNavigate2(const QString& url);
    // A navigation has completed.
    void NavigateComplete2(const QString& url);

private:
    // The engine view, created by the first Navigate.
    QWebEngineView* engine();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The value of a script run in the control's own world of the page, or nothing
    // when the deadline passes first.
    std::optional<QVariant> evaluate(const QString& script, const QDeadlineTimer& deadline);

    QWebEngineView* view_ = nullptr;
    bool dropTarget_ = false;
    // Paints of the engine's widgets so far.
    quint64 paints_ = 0;
};
