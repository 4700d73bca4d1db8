#pragma once

#include <QByteArray>
#include <QByteArrayView>

class PageDocument;

// "Page for screen readers and validators": what the published page carries so that
// screen readers name its picture and speak it in its language, and the web's
// checkers (axe-core, the Nu Html Checker) find nothing wrong with its markup. Like
// the other additions for visitors it is applied to the copy that is written, never
// to the page document.
struct AccessiblePage {
    bool on = false;
    // What the picture shows, for the IMG's ALT: the user's text in the local 8-bit
    // encoding, written as page text (pageText).
    QByteArray pictureDescription;
    // The page's language, a language tag (isLanguageTag); a text that is none is not
    // written.
    QByteArray language;
};

// Makes every line of the page UTF-8: a line that is not valid UTF-8 is read as
// Windows-1252, the rule by which the project's own files are read (a page document
// made on a Windows machine holds its accents so). The one character set validators
// accept for a page is UTF-8.
void makeUtf8(PageDocument& page);

// With settings.on, turns page (a copy about to be published) into one that passes:
//  - a standards-mode doctype: a "<!DOCTYPE …>" at the top becomes "<!DOCTYPE html>",
//    and a page without one gets it as its first line;
//  - lang="<tag>" on the HTML start tag (one is added after the doctype when the
//    page has none), unless the tag has a lang of its own or the language is no tag;
//  - its lines in UTF-8 (makeUtf8), declared by <meta charset="utf-8"> directly after
//    the HEAD start tag, unless the page declares a character set already;
//  - alt="<description>" in the image tag's closing line (imageTagEnd), unless the
//    tag has an ALT already: the description as page text, empty when there is none;
//  - every "<! … >" that is no doctype or real comment (the template's marker,
//    copyright and search-engine lines) a real comment "<!-- … -->" with the same
//    text; script blocks and real comments are left as they are.
// Every other byte stays. Without settings.on the page is left as it is.
void makeAccessible(PageDocument& page, const AccessiblePage& settings);
