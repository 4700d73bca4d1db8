#pragma once

#include "base/Dialogs.h"

// Dialogs shown with Qt's message boxes and file dialogs.
class QtDialogs : public Dialogs {
public:
    void message(const QString& text, const QString& caption, Icon icon) override;
    Button question(const QString& text, const QString& caption, int buttons, Icon icon) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;

    // "Bitmap (*.bmp)|*.bmp|JPG (*.jpg)|*.jpg" becomes Qt's list of name filters.
    static QStringList qtFilters(const QString& filter);
};
