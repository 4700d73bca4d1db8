// The floor of a start: an empty Qt Widgets window of the main window's size. With
// "--share-gl" it first asks for shared GL contexts, as a program that may load the
// web engine later must; Qt then sets up GL before the window shows.
#include <cstring>

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--share-gl") == 0)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(546, 606);
    window.show();
    return app.exec();
}
