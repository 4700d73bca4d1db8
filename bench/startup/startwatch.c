/* Times one start of a program on an X display: from just before exec to the map of
 * its first top-level window at least 200 pixels wide, then reads the program's
 * resident memory two seconds later and ends it.
 *
 *   startwatch COMMAND [ARGS...]
 *
 * Prints one line: "<milliseconds to the map> <resident kB> <width>x<height>".
 * Without a window manager (Xvfb) a mapped top-level window is on the screen. */
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int ignore_errors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long resident_kb(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* file = fopen(path, "r");
    long kb = -1;
    if (!file)
        return -1;
    while (fgets(line, sizeof line, file))
        if (strncmp(line, "VmRSS:", 6) == 0)
            kb = strtol(line + 6, NULL, 10);
    fclose(file);
    return kb;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: startwatch COMMAND [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "startwatch: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double mapped = -1;
    int width = 0, height = 0;
    const int fd = ConnectionNumber(display);
    while (mapped < 0 && now_ms() - start < 60000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.event != root)
                continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                attributes.width >= 200) {
                mapped = now_ms();
                width = attributes.width;
                height = attributes.height;
                break;
            }
        }
        if (mapped < 0) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            struct timeval wait = {0, 100000};
            select(fd + 1, &fds, NULL, NULL, &wait);
            if (waitpid(pid, NULL, WNOHANG) == pid) {
                fprintf(stderr, "startwatch: the program ended before showing a window\n");
                return 1;
            }
        }
    }
    if (mapped < 0) {
        fprintf(stderr, "startwatch: no window within 60 s\n");
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
        return 1;
    }
    sleep(2);
    const long kb = resident_kb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    printf("%.1f %ld %dx%d\n", mapped - start, kb, width, height);
    XCloseDisplay(display);
    return 0;
}
