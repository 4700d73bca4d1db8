#pragma once

#include <QString>

// A tooltip that shows the text as it stands. Qt shows a tooltip as rich text when
// it looks like markup (Qt::mightBeRichText), so a user's ALT text "Red box <b>"
// would come out bold and without its "<b>". The text goes out as rich text made
// of the escaped text instead, its line breaks and spaces kept; an empty text stays
// empty (no tooltip).
inline QString plainToolTip(const QString& text) {
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}
