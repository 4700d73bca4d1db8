#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// AREA lines on the clipboard: plain text, one line per area, so that a text
// editor receives the lines and lines copied from another page come back as areas.

// The text for the clipboard: the lines as they stand, each followed by a line break.
QString areaClipboardText(const QList<QByteArray>& lines);

// The AREA lines in pasted text, in order. Pasted text comes from elsewhere: every
// area tag in it (in any form HTML accepts: areaOfElement) with an HREF and a shape
// the writer can write is cleaned, keeping only the attributes on the allow-list and
// emptying an HREF that would run script, and written anew by the writer (left out
// when its line would be too long to read back: readsBackAsOneLine). A line the
// writer wrote and cleaning left whole is taken byte for byte. Everything else in
// the text is ignored.
QList<QByteArray> areaLinesFromClipboard(const QString& text);
