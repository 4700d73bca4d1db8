#pragma once

#include <QImage>
#include <QRect>

class QWidget;

// Reads what the screen shows in a rectangle of screen coordinates, for the page
// capture. Where the window system refuses screen reads (a Wayland session), it takes
// the pixels one window renders itself for the part of the rectangle that window
// covers and leaves the rest white.
class ScreenReader {
public:
    enum class Path {
        Screen,  // the desktop's pixels, other windows included
        Window,  // only the pixels the given window renders
    };

    // Starts on the screen path unless the platform is known to refuse screen reads.
    ScreenReader();

    // The pixels of the rectangle; parts outside every screen stay white. Falls back
    // to the window path (and stays on it) when the platform gives no screen pixels.
    QImage read(const QRect& rect, QWidget* window);

    // The path the last read took, or the next one will take.
    Path path() const { return path_; }
    // Chooses the path; tests use it to exercise the window path on an X display.
    void setPath(Path path) { path_ = path; }

    static QString describe(Path path);

private:
    // False when the platform gave no pixels for a part that lies on a screen.
    bool readScreens(const QRect& rect, QImage& into) const;
    static void readWindow(const QRect& rect, QWidget* window, QImage& into);

    Path path_ = Path::Screen;
};
