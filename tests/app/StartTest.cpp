#include <gtest/gtest.h>

#include <memory>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QThread>

#include "support/TempFolder.h"

// After Qt's headers: Xlib defines macros (None, Bool, Status) that clash with them.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// The program as a user starts it: the built executable, run from a copy of its
// folder on the test's X display. Until a page is opened it loads neither the web
// engine (its own library, loaded on the first navigation), nor a GL driver, nor any
// image plugin. Driven from outside through the display's test extension, as a user
// drives it, its mini browser shows a local page on the screen.

namespace {

// User and system CPU time of a process, in clock ticks; -1 once it is gone.
long long cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// Waits until the process has used no CPU for `quiet` ms: its start, the window
// shown and the start menu's slide, is over.
bool waitUntilSettled(qint64 pid, int quiet, int limit) {
    const QDeadlineTimer deadline(limit);
    long long last = cpuTicks(pid);
    QDeadlineTimer calm(quiet);
    while (!deadline.hasExpired()) {
        QThread::msleep(50);
        const long long now = cpuTicks(pid);
        if (now < 0)
            return false;
        if (now != last) {
            last = now;
            calm = QDeadlineTimer(quiet);
        } else if (calm.hasExpired()) {
            return true;
        }
    }
    return false;
}

QByteArray memoryMap(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/maps").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The built program started from a copy of its folder, ended with the object.
class StartedProgram {
public:
    // Copies the executable and the engine and trace libraries and starts the copy;
    // the start is over once it has used no CPU for a second.
    bool start() {
        for (const char* built : {ZENDOLYN_EXECUTABLE, ZENDOLYN_ENGINE_LIBRARY, ZENDOLYN_TRACE_LIBRARY}) {
            const QString from = QString::fromLocal8Bit(built);
            if (!QFile::copy(from, folder.file(QFileInfo(from).fileName())))
                return false;
        }
        QFile::setPermissions(folder.executablePath(), QFile::permissions(ZENDOLYN_EXECUTABLE));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(folder.executablePath(), {});
        return process.waitForStarted(10000) && waitUntilSettled(process.processId(), 1000, 60000);
    }
    ~StartedProgram() {
        process.kill();
        process.waitForFinished(10000);
    }

    TempFolder folder;
    QProcess process;
};

// The X display the test runs on, driven as a user drives it: pointer and keys
// through the XTEST extension, pixels read back from the screen. Without a window
// manager (Xvfb) each top-level window is where its program put it.
class DrivenDisplay {
public:
    DrivenDisplay() : display_(XOpenDisplay(nullptr)) {}
    ~DrivenDisplay() {
        if (display_)
            XCloseDisplay(display_);
    }
    DrivenDisplay(const DrivenDisplay&) = delete;
    DrivenDisplay& operator=(const DrivenDisplay&) = delete;

    bool usable() const {
        int event, error, major, minor;
        return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
    }

    // The mapped top-level window with this title, or 0 when none appears in time.
    Window waitForWindow(const QByteArray& title, int limitMs) {
        const QDeadlineTimer deadline(limitMs);
        while (!deadline.hasExpired()) {
            if (const Window found = findWindow(title))
                return found;
            QThread::msleep(20);
        }
        return 0;
    }

    // The window's place on the screen.
    QRect geometry(Window window) {
        XWindowAttributes attributes;
        int x = 0, y = 0;
        Window child;
        if (!XGetWindowAttributes(display_, window, &attributes) ||
            !XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child))
            return QRect();
        return QRect(x, y, attributes.width, attributes.height);
    }

    void click(const QPoint& at) {
        XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }

    // Whether the keyboard goes to the window (or a window inside it) within the
    // time: a click asks the program to take the focus, which it does a moment later.
    bool waitForFocus(Window window, int limitMs) {
        const QDeadlineTimer deadline(limitMs);
        while (!deadline.hasExpired()) {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display_, &focus, &revert);
            while (focus != window && focus != root() && focus != None && focus != PointerRoot) {
                Window rootReturn = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                if (!XQueryTree(display_, focus, &rootReturn, &parent, &children, &count))
                    break;
                if (children)
                    XFree(children);
                focus = parent;
            }
            if (focus == window)
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    // Types ASCII text, with Shift where the keyboard map needs it.
    void type(const QByteArray& text) {
        for (const char c : text)
            key(static_cast<unsigned char>(c));
        XSync(display_, False);
    }

    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
        const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        XSync(display_, False);
    }

    // The colour of a screen pixel as 0xRRGGBB (a 24-bit display).
    unsigned long pixel(const QPoint& at) {
        XImage* image = XGetImage(display_, root(), at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return ~0UL;
        const unsigned long value = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return value;
    }

private:
    Window root() const { return DefaultRootWindow(display_); }

    Window findWindow(const QByteArray& title) {
        return findWindowUnder(root(), title, XInternAtom(display_, "_NET_WM_NAME", False), 3);
    }

    // A window manager puts each top-level window into a frame of its own, so the
    // search goes a few levels down.
    Window findWindowUnder(Window parentWindow, const QByteArray& title, Atom netName, int depth) {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (depth == 0 || !XQueryTree(display_, parentWindow, &rootReturn, &parent, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            if (nameOf(children[i], netName) == title)
                found = children[i];
            else
                found = findWindowUnder(children[i], title, netName, depth - 1);
        }
        if (children)
            XFree(children);
        return found;
    }

    QByteArray nameOf(Window window, Atom property) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        QByteArray name;
        if (XGetWindowProperty(display_, window, property, 0, 1024, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            data) {
            if (format == 8)
                name = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(items));
            XFree(data);
        }
        return name;
    }

    Display* display_;
};

}  // namespace

TEST(Start, LoadsNeitherTheWebEngineNorGlNorImagePluginsUntilTheyAreNeeded) {
    StartedProgram program;
    ASSERT_TRUE(program.start()) << "the program did not start, ended or never settled";
    const QByteArray maps = memoryMap(program.process.processId());

    // It did start: Qt's widgets and the window system's plugin are in.
    EXPECT_TRUE(maps.contains("libQt6Widgets")) << maps.constData();
    EXPECT_TRUE(maps.contains("/platforms/")) << maps.constData();
    // Neither the engine nor a GL driver (Mesa's GLX and DRI drivers, the LLVM they
    // compile shaders with): both come with the first navigation. Nor the trace
    // library and its OpenCV, which come with the first trace.
    for (const char* late : {"WebEngine", "libzendolyn_engine", "libGLX_mesa", "libgallium", "_dri.so",
                             "libLLVM", "/imageformats/", "libzendolyn_trace", "libopencv"})
        EXPECT_FALSE(maps.contains(late)) << late << " is loaded:\n" << maps.constData();
}

// The first navigation as a user makes it: the main window's browser button, then
// "file://" and the page's path typed into the mini browser's address box, then
// Enter. The page, one colour all over, reaches the screen.
TEST(Start, TheMiniBrowserShowsALocalPageOnTheScreen) {
    DrivenDisplay screen;
    ASSERT_TRUE(screen.usable()) << "no X display with the XTEST extension";
    StartedProgram program;
    const QString page = program.folder.file(QStringLiteral("page.html"));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<!DOCTYPE html><html><head><style>html, body { margin: 0; height: 100%; "
            "background: #1e7a4c; }</style></head><body></body></html>");
    }
    ASSERT_TRUE(program.start()) << "the program did not start, ended or never settled";

    const Window mainWindow = screen.waitForWindow("Zendolyn", 10000);
    ASSERT_NE(mainWindow, 0u) << "no main window";
    const QRect mainPlace = screen.geometry(mainWindow);
    // The browser button, 25x25 at 168,0: its top rows, above the start menu that
    // has slid in from 8 down. A machine slow enough may still show the menu sliding
    // over the button; the user then clicks again.
    Window browser = 0;
    for (int click = 0; click < 3 && !browser; ++click) {
        screen.click(mainPlace.topLeft() + QPoint(180, 4));
        browser = screen.waitForWindow("Zendolyn Browser", 5000);
    }
    ASSERT_NE(browser, 0u) << "the browser button did not show the mini browser";
    const QRect browserPlace = screen.geometry(browser);
    // The address box, 385x21 at 40,8.
    screen.click(browserPlace.topLeft() + QPoint(200, 18));
    ASSERT_TRUE(screen.waitForFocus(browser, 10000)) << "the mini browser did not take the keyboard";
    screen.type("file://" + page.toLocal8Bit());
    screen.key(XK_Return);

    // The middle of the page area: the browser, 490x272, lies at 18,42 in the window.
    const QPoint middle = browserPlace.topLeft() + QPoint(18 + 245, 42 + 136);
    const QDeadlineTimer deadline(60000);
    unsigned long seen = screen.pixel(middle);
    while (seen != 0x1e7a4c && !deadline.hasExpired() && program.process.state() == QProcess::Running) {
        QThread::msleep(20);
        seen = screen.pixel(middle);
    }
    EXPECT_EQ(seen, 0x1e7a4cUL) << "the screen shows #"
                                << QByteArray::number(qulonglong(seen), 16).constData()
                                << " where the page should be";
    EXPECT_EQ(program.process.state(), QProcess::Running);
    // The engine came with this navigation.
    EXPECT_TRUE(memoryMap(program.process.processId()).contains("libzendolyn_engine"));
}
