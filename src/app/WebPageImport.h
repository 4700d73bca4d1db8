#pragma once

#include <QObject>
#include <QString>

#include "base/Dialogs.h"

class QAction;
class QToolButton;
class TForm1;

// "Import Web Page…": starts a project from a web page's image map that another
// tool or a hand wrote. Asks about unsaved work as "&New Web Page Project" does,
// lets the user choose the page, takes its picture through the program's picture
// readers and its areas through the AREA writer into a fresh page document, and
// goes on as after "Make Web Page". A page or picture that cannot be taken is said
// in a message, and the work stays as it was. Owned by the main window.
class WebPageImport : public QObject {
    Q_OBJECT
public:
    explicit WebPageImport(TForm1& form);

    static QString caption() { return QStringLiteral("Import Web Page"); }

    QAction* ImportAction = nullptr;      // "Import Web Page…", also in the picture's menu
    QToolButton* ImportButton = nullptr;  // on the top row
    Dialogs::FileRequest OpenPageDialog;

public slots:
    void importPage();

private:
    // Imports the chosen page; false when it was refused (already said).
    bool importFile(const QString& fileName);
    void refuse(const QString& text);

    TForm1& f;
};
