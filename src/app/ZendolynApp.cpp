/*
 * Sets up the application's name and font replacements, and keeps exceptions thrown while an event
 * is handled from leaving notify(). Their text goes through reportError to the report dialogs, or
 * to standard error while none are set.
 */
#include "app/ZendolynApp.h"

#include <cstdio>
#include <exception>

#include <QFont>

#include "base/ErrorText.h"

ZendolynApp::ZendolynApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Zendolyn"));
    // The windows are laid out for the classic 8-point Windows fonts; fonts of the
    // same metrics keep captions inside their controls on other systems.
    const QStringList sansLike = {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                  QStringLiteral("DejaVu Sans")};
    // Substitutes are used where the named family is not installed, and are tried in the order
    // listed.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sansLike);
    QFont::insertSubstitutions(QStringLiteral("MS Serif"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"),
                                QStringLiteral("DejaVu Serif")});
}

bool ZendolynApp::notify(QObject* receiver, QEvent* event) {
    try {
        // Qt's event loop does not support exceptions passing through it, so they have to stop
        // here.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown failure"));
    }
    // After a failure the event counts as not handled.
    return false;
}

void ZendolynApp::reportError(const QString& failureText) {
    const QString text = errorReportText(failureText);
    if (reportDialogs_)
        reportDialogs_->message(text, applicationName(), Dialogs::Icon::Error);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}
