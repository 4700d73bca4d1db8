// The floor of a first navigation: a minimal program that starts, creates a
// QWebEngineView the size of the mini browser's page area and shows one local page.
// Its whole run, exec to the page painted, is what the engine costs any program.
//
//   web_page PAGE_FILE
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv) {
    // The engine needs the GL contexts shared; a program that links it asks at start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("Web page"));
    view.resize(490, 272);
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
