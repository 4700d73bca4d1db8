/*
 * Drives a Chromium without a window over a pair of pipes, using its DevTools protocol: JSON
 * messages, each ended by a zero byte. start must succeed first, as it opens the pipes, launches
 * the browser and attaches to one page, whose session id the later commands carry. Page actions
 * and queries go through command, which sends a numbered message and reads until the reply with
 * that number arrives. Calls block and share the reply buffer and the number counter, so one
 * command is finished before the next begins.
 */
#include "support/HeadlessChromium.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

// Limits the wait for each incoming message, not for a whole command, and separately the polling
// in navigate.
constexpr int kReplyTimeoutMs = 20000;

}  // namespace

HeadlessChromium::HeadlessChromium() = default;

// Asks the browser to close without reading the reply, and kills it if it is still running after
// five seconds. The pipes stay open until then because the request travels through them.
HeadlessChromium::~HeadlessChromium() {
    if (process_) {
        if (toBrowser_ >= 0)
            send(QJsonObject{{"id", nextId_++}, {"method", "Browser.close"}});
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
        delete process_;
    }
    if (toBrowser_ >= 0)
        ::close(toBrowser_);
    if (fromBrowser_ >= 0)
        ::close(fromBrowser_);
}

bool HeadlessChromium::start(const QStringList& extraArguments) {
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (exe.isEmpty()) {
        error_ = QStringLiteral("chromium is not installed");
        return false;
    }
    // The names are from the browser's side: it reads commands from in and writes replies to out,
    // so this process keeps in[1] and out[0]. Close-on-exec keeps the original descriptors out of
    // the launched program.
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        error_ = QStringLiteral("no pipe");
        return false;
    }
    toBrowser_ = in[1];
    fromBrowser_ = out[0];
    const int childIn = in[0], childOut = out[1];

    process_ = new QProcess;
    process_->setProgram(exe);
    process_->setArguments({"--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
                            "--user-data-dir=" + profile_.path(), "--no-first-run",
                            "--disable-background-networking", "--disable-component-update", "--disable-sync",
                            "--disable-quic", "--window-size=1000,700"});
    process_->setArguments(process_->arguments() + extraArguments + QStringList{"about:blank"});
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    // The browser talks on descriptors 3 (commands in) and 4 (replies out).
    process_->setChildProcessModifier([childIn, childOut] {
        // Copying to 10 or above first keeps the two dup2 calls from harming each other. If
        // childOut were 3, copying childIn straight onto 3 would destroy it. If childIn were
        // already 3, dup2 would do nothing and leave close-on-exec set, so the browser would start
        // without its command pipe.
        const int a = ::fcntl(childIn, F_DUPFD, 10);
        const int b = ::fcntl(childOut, F_DUPFD, 10);
        ::dup2(a, 3);
        ::dup2(b, 4);
    });
    // Once the child has its copies, the parent closes its own; otherwise the reply pipe would
    // never report end of file when the browser exits.
    process_->start();
    ::close(childIn);
    ::close(childOut);
    if (!process_->waitForStarted(10000)) {
        error_ = QStringLiteral("chromium did not start");
        return false;
    }

    // These two commands go out without a session, since attaching is what creates it. With
    // flatten, page messages use this same connection and are told apart by their sessionId.
    const QJsonObject created =
        command(QStringLiteral("Target.createTarget"), {{"url", "about:blank"}}, false);
    const QString target = created.value("result").toObject().value("targetId").toString();
    const QJsonObject attached =
        command(QStringLiteral("Target.attachToTarget"), {{"targetId", target}, {"flatten", true}}, false);
    session_ = attached.value("result").toObject().value("sessionId").toString();
    // A failure in either command ends up here, because a missing field in the reply reads as an
    // empty string.
    if (session_.isEmpty()) {
        error_ = QStringLiteral("no browser page: ") + QString::fromUtf8(QJsonDocument(attached).toJson());
        return false;
    }
    command(QStringLiteral("Page.enable"));
    return true;
}

bool HeadlessChromium::send(const QJsonObject& message) {
    QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    bytes.append('\0');
    // A pipe may accept only part of a long message, so writing resumes after the bytes already
    // taken.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(toBrowser_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Takes one message from the buffer, reading more only when no complete one is there. If a read
// brings A, a zero byte and half of B, A is returned and the half stays in pending_ for the next
// call.
bool HeadlessChromium::readMessage(QJsonObject& message, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qsizetype end = pending_.indexOf('\0');
        if (end >= 0) {
            message = QJsonDocument::fromJson(pending_.left(end)).object();
            pending_.remove(0, end + 1);
            return true;
        }
        pollfd p{fromBrowser_, POLLIN, 0};
        const int left = int(qMax<qint64>(0, deadline.remainingTime()));
        if (::poll(&p, 1, left) <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = ::read(fromBrowser_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        pending_.append(buffer, n);
    }
}

// Messages with another id, such as the browser's events, are dropped while waiting. An empty
// object means that sending failed or no reply came; a refused command returns a reply with an
// "error" field, so callers check for both.
QJsonObject HeadlessChromium::command(const QString& method, const QJsonObject& params, bool inSession) {
    const int id = nextId_++;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (inSession && !session_.isEmpty())
        message.insert("sessionId", session_);
    if (!send(message))
        return {};
    QJsonObject reply;
    while (readMessage(reply, kReplyTimeoutMs)) {
        if (reply.value("id").toInt() == id)
            return reply;
    }
    return {};
}

bool HeadlessChromium::navigate(const QString& url) {
    command(QStringLiteral("Page.navigate"), {{"url", url}});
    QDeadlineTimer deadline(kReplyTimeoutMs);
    while (!deadline.hasExpired()) {
        // The initial blank page is also "complete", so the address must have changed too.
        if (evaluate(QStringLiteral("document.readyState")).toString() == QLatin1String("complete") &&
            location() != QLatin1String("about:blank"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// With a scale factor of 1, one page pixel is one screenshot pixel.
bool HeadlessChromium::setViewport(int width, int height, bool mobile) {
    const QJsonObject reply =
        command(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}});
    return !reply.isEmpty() && !reply.contains("error");
}

bool HeadlessChromium::click(int x, int y) {
    command(QStringLiteral("Input.dispatchMouseEvent"), {{"type", "mouseMoved"}, {"x", x}, {"y", y}});
    for (const char* type : {"mousePressed", "mouseReleased"}) {
        const QJsonObject reply =
            command(QStringLiteral("Input.dispatchMouseEvent"),
                    {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}});
        if (reply.contains("error") || reply.isEmpty())
            return false;
    }
    return true;
}

bool HeadlessChromium::moveMouse(int x, int y) {
    const QJsonObject reply =
        command(QStringLiteral("Input.dispatchMouseEvent"), {{"type", "mouseMoved"}, {"x", x}, {"y", y}});
    return !reply.isEmpty() && !reply.contains("error");
}

bool HeadlessChromium::pressKey(const QString& key) {
    // The codes fit Tab, Enter and Escape; any other name is sent with Escape's 27.
    const int code = key == QLatin1String("Tab") ? 9 : key == QLatin1String("Enter") ? 13 : 27;
    QJsonObject down{{"type", "keyDown"}, {"key", key}, {"code", key}, {"windowsVirtualKeyCode", code}};
    // Enter follows a link through the character it types.
    if (code == 13)
        down.insert("text", "\r");
    for (const QJsonObject& event :
         {down,
          QJsonObject{{"type", "keyUp"}, {"key", key}, {"code", key}, {"windowsVirtualKeyCode", code}}}) {
        const QJsonObject reply = command(QStringLiteral("Input.dispatchKeyEvent"), event);
        if (reply.isEmpty() || reply.contains("error"))
            return false;
    }
    return true;
}

QJsonValue HeadlessChromium::evaluate(const QString& expression) {
    const QJsonObject reply =
        command(QStringLiteral("Runtime.evaluate"),
                {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
    // The outer result belongs to the protocol reply, the inner one describes the value: for 1+1
    // the innermost value is 2. Without a reply this is undefined, which reads as an empty string.
    return reply.value("result").toObject().value("result").toObject().value("value");
}

// Without notEqualTo the first reading is returned at once, even if empty. Otherwise it polls for
// a different address, and at the deadline returns the last reading, so the caller must still
// compare.
QString HeadlessChromium::location(const QString& notEqualTo, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QString here = evaluate(QStringLiteral("location.href")).toString();
        // While the next page loads the address may not be readable: "" is no answer yet.
        if (notEqualTo.isEmpty() || (!here.isEmpty() && here != notEqualTo) || deadline.hasExpired())
            return here;
        QThread::msleep(50);
    }
}

// The box is relative to the viewport, as click expects. A page without pictures gives an empty
// rectangle at 0,0.
QRectF HeadlessChromium::pictureBox() {
    const QJsonObject box =
        QJsonDocument::fromJson(
            evaluate(
                "JSON.stringify(document.images.length ? document.images[0].getBoundingClientRect() : {})")
                .toString()
                .toUtf8())
            .object();
    return QRectF(box.value("left").toDouble(), box.value("top").toDouble(), box.value("width").toDouble(),
                  box.value("height").toDouble());
}

// The picture arrives as base64 text; a failed command leaves no data and so gives a null image.
QImage HeadlessChromium::screenshot() {
    const QJsonObject reply = command(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}});
    const QByteArray data = reply.value("result").toObject().value("data").toString().toLatin1();
    return QImage::fromData(QByteArray::fromBase64(data), "PNG");
}
