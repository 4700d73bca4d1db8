#pragma once

#include <QObject>

#include "base/Dialogs.h"

class QAction;
class QPushButton;
class TForm1;

// The work's image map for a site that already exists: "Copy HTML for another page"
// (Ctrl+Shift+C) puts the picture and its map on the clipboard as HTML to paste into
// another page, "Save HTML for another page…" saves the same text to a file, and "Save
// as SVG" writes the picture and its map as NAME.svg beside the page's JPEG
// (MapExport). They are in the start menu's free space under its steps and in the
// picture's right-click menu. None of them changes the work or the published page.
class MapExports : public QObject {
    Q_OBJECT
public:
    explicit MapExports(TForm1& form);

    QAction* CopyAction = nullptr;
    QAction* SaveHtmlAction = nullptr;
    QAction* SvgAction = nullptr;
    // In the start menu.
    QPushButton* CopyButton = nullptr;
    QPushButton* SaveHtmlButton = nullptr;
    QPushButton* SvgButton = nullptr;
    // The snippet's save dialog, which keeps its folder between uses.
    Dialogs::FileRequest SaveHtmlDialog;

public slots:
    void copyHtml();
    void saveHtml();
    void saveSvg();

private:
    // The picture's file name the outputs name, once it is a JPEG saved by "Done";
    // empty, with the hint given, when there is none yet.
    QString publishedPicture(const QString& output);

    TForm1& f;
};
