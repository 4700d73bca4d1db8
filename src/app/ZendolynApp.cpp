#include "app/ZendolynApp.h"

#include <cstdio>
#include <exception>

#include "app/ErrorText.h"

ZendolynApp::ZendolynApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Zendolyn"));
}

bool ZendolynApp::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown failure"));
    }
    return false;
}

void ZendolynApp::reportError(const QString& failureText) {
    const QString text = errorReportText(failureText);
    if (reportDialogs_)
        reportDialogs_->message(text, applicationName(), Dialogs::Icon::Error);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}
