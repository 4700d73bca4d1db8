#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// Turns text the user typed into text for the page document. The page declares no
// character set and attribute values end at a double quote, so the result is plain
// ASCII that reads back in a browser exactly as typed:
//   "&" becomes "&amp;" unless it already begins a character reference ("&amp;",
//   "&#233;", "&#xE9;", "&copy;": the reference stays as it is),
//   "<" "&lt;", ">" "&gt;", "\"" "&quot;",
//   a line break (CR or LF) a numeric reference, so that it cannot split a line of
//   the document,
//   every character outside ASCII its decimal numeric reference ("é" "&#233;"; an
//   emoji one reference of its code point; a lone surrogate "&#65533;").
// Any other ASCII text comes out byte for byte as it went in.
QByteArray pageText(QStringView text);

// The same for text held in the local 8-bit encoding, as the windows hand it on
// (UTF-8 on Unix systems).
QByteArray pageTextFromLocal8Bit(QByteArrayView text);
