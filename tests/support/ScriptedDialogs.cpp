#include "support/ScriptedDialogs.h"

void ScriptedDialogs::message(const QString& text, const QString& caption, Icon icon) {
    shown.append({QStringLiteral("message"), text, caption, icon, Ok, {}});
}

Dialogs::Button ScriptedDialogs::question(const QString& text, const QString& caption, int buttons,
                                          Icon icon) {
    shown.append({QStringLiteral("question"), text, caption, icon, buttons, {}});
    return answers.isEmpty() ? Cancel : answers.takeFirst();
}

QString ScriptedDialogs::openFile(const FileRequest& request) {
    shown.append({QStringLiteral("open"), request.title, QString(), Icon::None, Ok, request});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedDialogs::saveFile(const FileRequest& request) {
    shown.append({QStringLiteral("save"), request.title, QString(), Icon::None, Ok, request});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Shown& s : shown) {
        if (s.kind == QLatin1String("message") || s.kind == QLatin1String("question"))
            result << s.text;
    }
    return result;
}

void ScriptedDialogs::reset() {
    answers.clear();
    fileNames.clear();
    shown.clear();
}
