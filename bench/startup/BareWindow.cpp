// The floors of a start: an empty Qt Widgets window of the main window's size and,
// with "--label-button", the same window holding one label and one push button, so
// that fonts are found and loaded as in any program that shows text.
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    const bool withText = argc > 1 && std::strcmp(argv[1], "--label-button") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(546, 606);
    if (withText) {
        auto* label = new QLabel(QStringLiteral("A label"), &window);
        label->move(16, 16);
        auto* button = new QPushButton(QStringLiteral("A button"), &window);
        button->move(16, 48);
    }
    window.show();
    return app.exec();
}
