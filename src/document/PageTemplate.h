#pragma once

#include <QString>

class PageDocument;

// Appends the 35 lines of the built-in page template to the document. It does not
// clear the document first.
void initmemo(PageDocument& document);

// The file that, when present beside the executable, replaces the built-in template.
inline const char* const kCustomTemplateName = "bl3799uef.fle";

// Fills a fresh page document: the custom template file when it exists (its lines
// as they stand), otherwise the built-in template. The caller clears first.
void fillFreshDocument(PageDocument& document, const QString& programFolder);

// Whether a text is one of the template's placeholder texts ("~Unknown Author",
// "~Blank" …), with or without its "~": what a page this program published holds
// where the user gave no text of their own.
bool isTemplatePlaceholder(const QString& text);

// The document held when the main window is created: the template, with one space
// after the image map's opening line.
void fillStartupDocument(PageDocument& document);
