/*
 * Offers the work's picture and links as HTML on the clipboard, as the same HTML in a file, or as
 * an SVG file. The constructor makes one action for each output, and the start menu buttons and
 * the picture's menu trigger those same actions. Each slot first asks publishedPicture for a
 * usable JPEG name and stops if it gets an empty one. It then gathers the work afresh through
 * sourceOf, hands it to MapExport and ends with a hint on what to upload.
 */
#include "app/MapExports.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>

#include "app/MainWindow.h"
#include "areas/MapSnippet.h"
#include "base/Folders.h"
#include "imaging/PictureReader.h"
#include "links/AreaEditor.h"
#include "project/MapExport.h"

namespace {

// The page is passed as a pointer to the form's own document, not a copy, so a Source must be used
// while the form lives; the callers here use it up within one expression.
MapExport::Source sourceOf(TForm1& f) {
    MapExport::Source source;
    source.page = &f.Memo1;
    source.pictureName = fileNameOf(f.Work.pictureName());
    // Where "Save as web page" finds the picture.
    source.pictureFolder = f.ProjectsFolder;
    source.pictureSize = f.Work.picture().size();
    source.info = f.Work.pageInfo();
    return source;
}

}  // namespace

// Panel3 and the Areas picture menu must already exist, since both are used here.
MapExports::MapExports(TForm1& form) : QObject(&form), f(form) {
    CopyAction = new QAction(QStringLiteral("Copy HTML for another page"), this);
    CopyAction->setToolTip(QStringLiteral(
        "Copy the picture and its links as HTML to paste into a page of your site (Ctrl+Shift+C)"));
    CopyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    CopyAction->setShortcutContext(Qt::WindowShortcut);
    // A window shortcut works only once its action belongs to a widget of that window.
    f.addAction(CopyAction);
    connect(CopyAction, &QAction::triggered, this, &MapExports::copyHtml);
    SaveHtmlAction = new QAction(QStringLiteral("Save HTML for another page…"), this);
    SaveHtmlAction->setToolTip(
        QStringLiteral("Save the HTML that \"Copy HTML for another page\" copies to a file"));
    connect(SaveHtmlAction, &QAction::triggered, this, &MapExports::saveHtml);
    SvgAction = new QAction(QStringLiteral("Save as SVG"), this);
    SvgAction->setToolTip(QStringLiteral(
        "Save the picture and its links as an SVG beside the page's JPEG: it scales with the page "
        "that shows it"));
    connect(SvgAction, &QAction::triggered, this, &MapExports::saveSvg);

    // The start menu's lower picture has room below its five steps.
    const auto button = [this](QAction* action, int x, int width) {
        // The three buttons share one row with gaps of 6: 16 + 170 ends at 186, and the next
        // starts at 192.
        auto* b = new QPushButton(action->text(), f.Panel3);
        b->setGeometry(x, 372, width, 25);
        b->setToolTip(action->toolTip());
        connect(b, &QPushButton::clicked, this, [this, action] {
            f.Panel3->hide();
            action->trigger();
        });
        return b;
    };
    CopyButton = button(CopyAction, 16, 170);
    SaveHtmlButton = button(SaveHtmlAction, 192, 176);
    SvgButton = button(SvgAction, 374, 110);

    f.Areas->PictureMenu->addSeparator();
    for (QAction* action : {CopyAction, SaveHtmlAction, SvgAction})
        f.Areas->PictureMenu->addAction(action);

    SaveHtmlDialog.title = QStringLiteral("Save HTML for another page");
    SaveHtmlDialog.filter = QStringLiteral("Web pages (*.html, *.htm)|*.html;*.htm|All files (*.*)|*.*");
}

QString MapExports::publishedPicture(const QString& output) {
    const QString name = fileNameOf(f.Work.pictureName());
    // The folder and name are simply joined, so ProjectsFolder has to end with a separator.
    if (name.isEmpty() || !isJpegExtension(upperExtension(name)) ||
        !QFileInfo(f.ProjectsFolder + name).isFile()) {
        f.showHint(
            QStringLiteral("Save the picture as JPEG first (HTML Menu, then Done): %1 names it").arg(output));
        return QString();
    }
    return name;
}

void MapExports::copyHtml() {
    const QString picture = publishedPicture(QStringLiteral("the HTML"));
    if (picture.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(MapSnippet::text(MapExport::snippet(sourceOf(f))));
    f.showHint(
        QStringLiteral("HTML copied: paste it into your page and upload %1 beside that page").arg(picture));
}

void MapExports::saveHtml() {
    const QString picture = publishedPicture(QStringLiteral("the HTML"));
    if (picture.isEmpty())
        return;
    // The lines are built before the dialog opens, so the file holds the work as it was when the
    // command began.
    const QList<QByteArray> lines = MapExport::snippet(sourceOf(f));
    // ProjectsFolder is only the first default; after a save the chosen folder takes its place,
    // while cancelling returns before that.
    if (SaveHtmlDialog.folder.isEmpty())
        SaveHtmlDialog.folder = f.ProjectsFolder;
    SaveHtmlDialog.fileName = fileNameOf(MapExport::snippetPathForImage(f.ProjectsFolder + picture));
    const QString path = f.dialogs.saveFile(SaveHtmlDialog);
    if (path.isEmpty())
        return;
    SaveHtmlDialog.folder = folderOf(path);
    MapExport::saveFile(path, MapExport::snippetFileBytes(lines));
    // Both names go into one arg call, so a "%2" inside the first name is not replaced by the
    // second.
    f.showHint(QStringLiteral("Saved %1: paste it into your page and upload %2 beside that page")
                   .arg(fileNameOf(path), picture));
}

void MapExports::saveSvg() {
    const QString picture = publishedPicture(QStringLiteral("the SVG"));
    if (picture.isEmpty())
        return;
    // No dialog here: the path follows from the JPEG's own path.
    const QString path = MapExport::svgPathForImage(f.ProjectsFolder + picture);
    MapExport::saveFile(path, MapExport::svg(sourceOf(f)));
    f.showHint(QStringLiteral("Saved %1 beside %2: upload both to your site").arg(fileNameOf(path), picture));
}
