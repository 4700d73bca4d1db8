#pragma once

#include <QString>

// The one seam through which the program asks the user something: message boxes
// and file dialogs. The product shows Qt's dialogs (QtDialogs); tests answer them
// with a scripted implementation, so no person is needed.
class Dialogs {
public:
    enum class Icon { None, Error, Warning, Information, Question };

    // Buttons of a message box, combined with | for a question.
    enum Button : int { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };

    // A file dialog: its title (empty for the platform's default), its filter in
    // the "Text|*.a;*.b|Text|*.c" form, the entry preselected (1-based), the folder
    // it opens in and the file name it proposes.
    struct FileRequest {
        QString title;
        QString filter;
        int filterIndex = 1;
        QString folder;
        QString fileName;
    };

    virtual ~Dialogs() = default;

    // Shows a message box with one OK button.
    virtual void message(const QString& text, const QString& caption, Icon icon = Icon::None) = 0;

    // Shows a message box with the given buttons and returns the one pressed.
    virtual Button question(const QString& text, const QString& caption, int buttons,
                            Icon icon = Icon::None) = 0;

    // Return the chosen full file name, or an empty string when cancelled.
    virtual QString openFile(const FileRequest& request) = 0;
    virtual QString saveFile(const FileRequest& request) = 0;
};
