/* Times a first navigation on an X display, by watching the screen for the page's
 * colour. Two ways:
 *
 *   navwatch RRGGBB run COMMAND [ARGS...]
 *     From just before exec to the centre of the program's first top-level window
 *     (at least 200 pixels wide) showing the colour: a program that opens the page
 *     by itself, its whole run.
 *
 *   navwatch RRGGBB zendolyn PAGE COMMAND [ARGS...]
 *     Starts Zendolyn and waits until its start is over (its main window mapped, then
 *     a second without CPU time). Then, as a user would, clicks the main window's
 *     browser button, clicks into the mini browser's address box once it is mapped,
 *     types "file://" PAGE and Enter. Timed from the click to the centre of the mini
 *     browser showing the colour.
 *
 * Prints one line: "<milliseconds> <resident kB when painted>", then ends the
 * program. Without a window manager (Xvfb) windows are where the program puts them
 * and a mapped top-level window is on the screen. */
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static Window root;
static pid_t child;

static int ignore_errors(Display* d, XErrorEvent* error) {
    (void)d;
    (void)error;
    return 0;
}

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void pause_ms(int ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static void fail(const char* why) {
    fprintf(stderr, "navwatch: %s\n", why);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
    }
    exit(1);
}

static long read_status(pid_t pid, const char* field) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* file = fopen(path, "r");
    long value = -1;
    if (!file)
        return -1;
    const size_t length = strlen(field);
    while (fgets(line, sizeof line, file))
        if (strncmp(line, field, length) == 0)
            value = strtol(line + length, NULL, 10);
    fclose(file);
    return value;
}

/* User and system CPU time of the process in clock ticks, -1 once it is gone. */
static long long cpu_ticks(pid_t pid) {
    char path[64], text[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    const size_t n = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[n] = 0;
    const char* p = strrchr(text, ')');
    if (!p)
        return -1;
    unsigned long long utime = 0, stime = 0;
    /* After the name: state, then fields 4..13, then utime and stime. */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return -1;
    return (long long)(utime + stime);
}

static pid_t start(char** command) {
    pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    return pid;
}

struct mapped {
    Window window;
    int x, y, width, height;
};

/* The next top-level window at least 200 pixels wide to be mapped. */
static struct mapped next_map(double limit_ms) {
    const double since = now_ms();
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.event != root)
                continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) && attributes.width >= 200) {
                struct mapped found = {event.xmap.window, attributes.x, attributes.y, attributes.width,
                                       attributes.height};
                return found;
            }
        }
        if (now_ms() - since > limit_ms)
            fail("no window mapped in time");
        if (waitpid(child, NULL, WNOHANG) == child) {
            child = 0;
            fail("the program ended");
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval wait = {0, 20000};
        select(fd + 1, &fds, NULL, NULL, &wait);
    }
}

static unsigned long pixel_at(int x, int y) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0UL;
    const unsigned long value = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return value;
}

static void wait_for_colour(int x, int y, unsigned long colour, double limit_ms) {
    const double since = now_ms();
    while (pixel_at(x, y) != colour) {
        if (now_ms() - since > limit_ms)
            fail("the page did not appear in time");
        pause_ms(2);
    }
}

static void click(int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

/* Waits until the keyboard goes to the window: a click asks the program to take the
 * focus, which it does a moment later. */
static void wait_for_focus(Window window, double limit_ms) {
    const double since = now_ms();
    for (;;) {
        Window focus, parent, root_return, *children = NULL;
        int revert;
        unsigned int count;
        XGetInputFocus(display, &focus, &revert);
        /* The focus is the window or one of its descendants. */
        while (focus != window && focus != root && focus != None && focus != PointerRoot &&
               XQueryTree(display, focus, &root_return, &parent, &children, &count)) {
            if (children)
                XFree(children);
            focus = parent;
        }
        if (focus == window)
            return;
        if (now_ms() - since > limit_ms)
            fail("the window did not take the keyboard focus");
        pause_ms(2);
    }
}

static void key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const int shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
    if (shifted)
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
}

static void type(const char* text) {
    for (const char* c = text; *c; ++c)
        key((KeySym)(unsigned char)*c);
    XFlush(display);
}

int main(int argc, char** argv) {
    if (argc < 4 || (strcmp(argv[2], "run") != 0 && (strcmp(argv[2], "zendolyn") != 0 || argc < 5))) {
        fprintf(stderr, "usage: navwatch RRGGBB run COMMAND... | navwatch RRGGBB zendolyn PAGE COMMAND...\n");
        return 2;
    }
    const unsigned long colour = strtoul(argv[1], NULL, 16);
    display = XOpenDisplay(NULL);
    if (!display)
        fail("no X display");
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor))
        fail("the display has no XTEST extension");
    XSetErrorHandler(ignore_errors);
    root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    double from, painted;
    if (strcmp(argv[2], "run") == 0) {
        from = now_ms();
        child = start(argv + 3);
        const struct mapped window = next_map(60000);
        wait_for_colour(window.x + window.width / 2, window.y + window.height / 2, colour, 60000);
        painted = now_ms();
    } else {
        const char* page = argv[3];
        child = start(argv + 4);
        const struct mapped main_window = next_map(60000);
        /* The start is over once the program has used no CPU for a second. */
        long long last = cpu_ticks(child);
        double calm = now_ms();
        while (now_ms() - calm < 1000) {
            pause_ms(20);
            const long long ticks = cpu_ticks(child);
            if (ticks < 0)
                fail("the program ended");
            if (ticks != last) {
                last = ticks;
                calm = now_ms();
            }
        }
        /* The browser button (25x25 at 168,0), above the start menu slid in at y 8. */
        from = now_ms();
        click(main_window.x + 180, main_window.y + 4);
        const struct mapped browser = next_map(10000);
        /* The address box: 385x21 at 40,8. */
        click(browser.x + 200, browser.y + 18);
        wait_for_focus(browser.window, 10000);
        char address[4096];
        snprintf(address, sizeof address, "file://%s", page);
        type(address);
        key(XK_Return);
        XFlush(display);
        /* The centre of the window lies in its page area (490x272 at 18,42). */
        wait_for_colour(browser.x + browser.width / 2, browser.y + browser.height / 2, colour, 60000);
        painted = now_ms();
    }
    const long kb = read_status(child, "VmRSS:");
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    printf("%.1f %ld\n", painted - from, kb);
    XCloseDisplay(display);
    return 0;
}
