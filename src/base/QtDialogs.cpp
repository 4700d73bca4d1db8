/*
 * Turns dialog requests into modal Qt message boxes and file dialogs and hands back plain results.
 * Both file requests take the same path: makeDialog builds the dialog, the caller sets its modes,
 * and runDialog shows it, reads the choice and deletes it. Message boxes live on the stack and are
 * widened for their caption before they are shown. Nothing is kept between calls.
 */
#include "base/QtDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

namespace {

// None leaves the switch and gets no icon; without a default case, a compiler can warn about an
// icon added later.
QMessageBox::Icon qtIcon(Dialogs::Icon icon) {
    switch (icon) {
        case Dialogs::Icon::Error:
            return QMessageBox::Critical;
        case Dialogs::Icon::Warning:
            return QMessageBox::Warning;
        case Dialogs::Icon::Information:
            return QMessageBox::Information;
        case Dialogs::Icon::Question:
            return QMessageBox::Question;
        case Dialogs::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Null when none of the application's windows is active; the dialog then opens without a parent.
QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// Folder "/pics" with "a.png" gives "/pics/a.png"; an absolute file name overrides the folder, and
// with both empty the result is empty.
QString startPath(const Dialogs::FileRequest& request) {
    if (request.fileName.isEmpty())
        return request.folder;
    if (request.folder.isEmpty() || QDir::isAbsolutePath(request.fileName))
        return request.fileName;
    return QDir(request.folder).filePath(request.fileName);
}

QFileDialog* makeDialog(const Dialogs::FileRequest& request) {
    auto* dialog = new QFileDialog(dialogParent(), request.title, startPath(request));
    const QStringList filters = QtDialogs::qtFilters(request.filter);
    dialog->setNameFilters(filters);
    // filterIndex counts from 1, so 2 selects filters[1]; 0 or an index past the end leaves the
    // dialog's own selection.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.filterIndex - 1]);
    dialog->setOption(QFileDialog::ReadOnly, false);
    return dialog;
}

// Takes ownership of the dialog, which must not be used afterwards. Cancelling gives an empty
// string.
QString runDialog(QFileDialog* dialog) {
    QString chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = QDir::toNativeSeparators(dialog->selectedFiles().first());
    delete dialog;
    return chosen;
}

}  // namespace

int QtDialogs::captionRoom(const QString& caption) {
    // The title bar's font is the window system's; the application's title-bar font
    // stands in for it, and the room for its buttons and margins is a generous guess.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    constexpr int titleBarButtons = 160;
    return metrics.horizontalAdvance(caption) + titleBarButtons;
}

void QtDialogs::makeRoomForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The box takes its size from its layout, so a spacer of no height in a new last row, across
    // all columns, sets the least width. The title must already be set, as its text is measured
    // here.
    grid->addItem(
        new QSpacerItem(captionRoom(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
}

void QtDialogs::message(const QString& text, const QString& caption, Icon icon) {
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::Ok, dialogParent());
    makeRoomForCaption(box);
    box.exec();
}

Dialogs::Button QtDialogs::question(const QString& text, const QString& caption, int buttons, Icon icon) {
    QMessageBox::StandardButtons qtButtons;
    if (buttons & Ok)
        qtButtons |= QMessageBox::Ok;
    if (buttons & Cancel)
        qtButtons |= QMessageBox::Cancel;
    if (buttons & Yes)
        qtButtons |= QMessageBox::Yes;
    if (buttons & No)
        qtButtons |= QMessageBox::No;
    QMessageBox box(qtIcon(icon), caption, text, qtButtons, dialogParent());
    makeRoomForCaption(box);
    switch (box.exec()) {
        case QMessageBox::Ok:
            return Ok;
        case QMessageBox::Yes:
            return Yes;
        case QMessageBox::No:
            return No;
        // Any other result counts as Cancel, even if that button was not offered.
        default:
            return Cancel;
    }
}

QString QtDialogs::openFile(const FileRequest& request) {
    QFileDialog* dialog = makeDialog(request);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return runDialog(dialog);
}

QString QtDialogs::saveFile(const FileRequest& request) {
    QFileDialog* dialog = makeDialog(request);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The chosen name is taken as typed: no extension is added to it.
    dialog->setDefaultSuffix(QString());
    return runDialog(dialog);
}

QStringList QtDialogs::qtFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Names and patterns alternate; a last name without patterns is dropped, and an empty filter
    // gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt shows the patterns it filters by in parentheses after the name; a name
        // that names its patterns already has them there once, in Qt's form.
        QString name = parts[i];
        if (name.endsWith(QLatin1Char(')')) && name.contains(QLatin1Char('(')))
            name = name.left(name.lastIndexOf(QLatin1Char('('))).trimmed();
        // Both values go in at once, so a "%2" within a name stays as text. "Pictures|*.bmp;*.jpg"
        // becomes "Pictures (*.bmp *.jpg)".
        result << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return result;
}
