#pragma once

#include "base/Dialogs.h"

class QMessageBox;

// Dialogs shown with Qt's message boxes and file dialogs.
class QtDialogs : public Dialogs {
public:
    void message(const QString& text, const QString& caption, Icon icon) override;
    Button question(const QString& text, const QString& caption, int buttons, Icon icon) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;

    // "Bitmap (*.bmp)|*.bmp|JPG (*.jpg)|*.jpg" becomes Qt's list of name filters.
    static QStringList qtFilters(const QString& filter);

    // Widens a message box so that the window's title bar can show its whole
    // caption beside its buttons, as a short text would otherwise leave it cut.
    static void makeRoomForCaption(QMessageBox& box);
    // The width that takes.
    static int captionRoom(const QString& caption);
};
