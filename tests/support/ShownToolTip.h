#pragma once

#include <QString>
#include <QTextDocument>

// The text a tooltip shows for a widget's or a cell's tooltip, read as Qt's tooltip
// reads it: as rich text when it looks like markup (Qt::mightBeRichText), else as it
// stands.
inline QString shownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}
