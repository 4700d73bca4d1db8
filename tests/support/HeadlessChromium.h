#pragma once

#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

// Drives Debian's headless Chromium over the DevTools protocol on a pipe, to check
// that pages the program publishes behave in a real browser: navigate, click with
// real mouse events, read the address reached.
class HeadlessChromium {
public:
    HeadlessChromium();
    ~HeadlessChromium();

    // Starts the browser; false with a reason in error() when it cannot start.
    // extraArguments go to the browser's command line (such as
    // "--allow-file-access-from-files", for pages that look into their frames).
    bool start(const QStringList& extraArguments = {});
    QString error() const { return error_; }

    // Loads a page and waits until its load has finished.
    bool navigate(const QString& url);
    // Makes the page's viewport width x height CSS pixels, as a desktop window or,
    // with mobile, as a phone's screen (which honours the page's viewport line).
    bool setViewport(int width, int height, bool mobile = false);
    // Presses and releases the left mouse button at a point of the page's viewport.
    bool click(int x, int y);
    // Moves the mouse pointer to a point of the page's viewport, no button pressed.
    bool moveMouse(int x, int y);
    // Presses and releases a key: "Tab", "Enter" or "Escape".
    bool pressKey(const QString& key);
    // Evaluates a JavaScript expression in the page; its value (a promise's once it
    // settles), or a null value.
    QJsonValue evaluate(const QString& expression);
    // The page's first picture's place and size in the viewport, in CSS pixels; an
    // empty rectangle when the page has no picture.
    QRectF pictureBox();
    // What the page's viewport shows now, as a picture of its pixels.
    QImage screenshot();
    // The page's address; waits up to timeoutMs for it to differ from notEqualTo
    // when that is given.
    QString location(const QString& notEqualTo = QString(), int timeoutMs = 0);

private:
    QJsonObject command(const QString& method, const QJsonObject& params = {}, bool inSession = true);
    bool send(const QJsonObject& message);
    bool readMessage(QJsonObject& message, int timeoutMs);

    QTemporaryDir profile_;
    QProcess* process_ = nullptr;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    QByteArray pending_;
    int nextId_ = 1;
    QString session_;
    QString error_;
};
