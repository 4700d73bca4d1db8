#pragma once

#include <QApplication>

#include "base/Dialogs.h"

// The application object. Every event passes through notify(), which is the one
// place where a failure that escaped an event handler is caught and shown as the
// general error report; the program then goes on.
class ZendolynApp : public QApplication {
    Q_OBJECT
public:
    ZendolynApp(int& argc, char** argv);

    // Where the error report is shown.
    void setReportDialogs(Dialogs* dialogs) { reportDialogs_ = dialogs; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a failure text as the general error report.
    void reportError(const QString& failureText);

private:
    Dialogs* reportDialogs_ = nullptr;
};
