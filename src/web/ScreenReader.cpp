/*
 * Reads a rectangle of the screen into an image, from the screens themselves or by rendering the
 * given window. Once a screen grab fails, read() moves to the window path and does not go back.
 * What the path in use does not cover stays white.
 */
#include "web/ScreenReader.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

QImage whiteImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

}  // namespace

ScreenReader::ScreenReader() {
    // Wayland does not let a program grab the screen directly, so the screen path is not even
    // tried there.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        path_ = Path::Window;
}

QString ScreenReader::describe(Path path) {
    return path == Path::Screen ? QStringLiteral("screen") : QStringLiteral("window");
}

QImage ScreenReader::read(const QRect& rect, QWidget* window) {
    QImage pixels = whiteImage(rect.size());
    if (rect.isEmpty())
        return pixels;
    if (path_ == Path::Screen && !readScreens(rect, pixels)) {
        path_ = Path::Window;
        // Screens drawn before the one that failed have left their pixels, so the image starts
        // white again.
        pixels = whiteImage(rect.size());
    }
    if (path_ == Path::Window)
        readWindow(rect, window, pixels);
    return pixels;
}

bool ScreenReader::readScreens(const QRect& rect, QImage& into) const {
    QPainter painter(&into);
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        const QRect part = rect & geometry;
        if (part.isEmpty())
            continue;
        // The desktop's pixels, read relative to this screen's top-left corner.
        const QPixmap pixmap = screen->grabWindow(0, part.x() - geometry.x(), part.y() - geometry.y(),
                                                  part.width(), part.height());
        if (pixmap.isNull())
            return false;
        // For a rectangle from x 1900 and a second screen starting at 1920, that screen's part is
        // grabbed from its own x 0 and drawn at x 20.
        painter.drawPixmap(part.topLeft() - rect.topLeft(), pixmap);
    }
    return true;
}

void ScreenReader::readWindow(const QRect& rect, QWidget* window, QImage& into) {
    if (!window)
        return;
    // The rectangle in the window's own coordinates; only the part it covers is read.
    const QRect local(window->mapFromGlobal(rect.topLeft()), rect.size());
    const QRect part = local & window->rect();
    if (part.isEmpty())
        return;
    const QPixmap pixmap = window->grab(part);
    QPainter painter(&into);
    painter.drawPixmap(part.topLeft() - local.topLeft(), pixmap);
}
