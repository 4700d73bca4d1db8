#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// AREA lines on the clipboard: plain text, one line per area, so that a text
// editor receives the lines and lines copied from another page come back as areas.

// The text for the clipboard: the lines as they stand, each followed by a line break.
QString areaClipboardText(const QList<QByteArray>& lines);

// The AREA lines in pasted text, in order. A line the writer wrote is taken byte for
// byte; an area tag written otherwise (another editor's: any letter case, attributes
// in any order, quoted with double or single quotes or not at all, RECT, CIRCLE or
// POLY with numbers the writer can write, an HREF) is written anew by the writer.
// Everything else in the text is ignored.
QList<QByteArray> areaLinesFromClipboard(const QString& text);
