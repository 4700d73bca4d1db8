#pragma once

#include <QList>
#include <QStringList>

#include "base/Dialogs.h"

// Answers the program's dialogs from a script and records what was asked, so tests
// run without a person. An unscripted question is answered with Cancel and an
// unscripted file dialog is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind;  // "message", "question", "open", "save"
        QString text;  // message text, or the file dialog's title
        QString caption;
        Icon icon = Icon::None;
        int buttons = Ok;
        FileRequest request;
    };

    QList<Button> answers;  // given to questions, in order
    QStringList fileNames;  // given to file dialogs, in order ("" cancels)
    QList<Shown> shown;

    void message(const QString& text, const QString& caption, Icon icon) override;
    Button question(const QString& text, const QString& caption, int buttons, Icon icon) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;

    // The texts of the message boxes and questions shown, in order.
    QStringList texts() const;
    void reset();
};
