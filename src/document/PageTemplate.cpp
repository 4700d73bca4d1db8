/*
 * Supplies the starting lines of a page document, from a built-in table or a custom file, and
 * recognises the table's placeholder texts. Both fill functions use initmemo, which only appends,
 * so the document must be empty beforehand for the table's line positions to hold.
 */
#include "document/PageTemplate.h"

#include <iterator>

#include <QFileInfo>

#include "document/PageDocument.h"

namespace {

// Other code finds its places by comparing whole lines, so spelling and order matter: the image
// line must directly follow "</MAP>", with the file-name line next and the closing line after
// that.
const char* const kTemplate[] = {
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
    "<HTML><HEAD>",
    "        <meta name=\"AUTHOR\" content=\"",
    "~Unknown Author",
    "\">",
    "        <meta name=\"CLASSIFICATION\" content=\"",
    "~Unkown Classification",
    "\">",
    "        <meta name=\"DESCRIPTION\" content=\"",
    "~Unknown Description",
    "\">",
    "        <meta name=\"KEYWORDS\" content=\"",
    "~Unknown Keywords",
    "\">",
    "       <meta name=\"PAGEICON220x110\" content=\"",
    "~n/a",
    "\"><! for search engines to display this page for searchers>",
    "",
    "<TITLE>",
    "~Blank",
    "</TITLE>",
    "<!~(c)>",
    "</HEAD>",
    "<BODY bgColor=#ffffff>",
    "<MAP NAME=\"DOC1\">",
    "<! area tags >",
    "",
    "",
    "</MAP>",
    "<img src=\"",
    "",
    "\" usemap=\"#DOC1\">",
    "</BODY>",
    "</HTML>",
    "",
};

// Zero-based index of the MAP line in kTemplate; it must change when lines are added or removed
// above it.
constexpr int kMapLine = 24;

// The template's placeholder lines: the meta texts, the page icon and the title.
const char* const kPlaceholders[] = {
    "~Unknown Author", "~Unkown Classification", "~Unknown Description", "~Unknown Keywords", "~n/a",
    "~Blank"};

}  // namespace

void initmemo(PageDocument& document) {
    QList<QByteArray> lines;
    lines.reserve(std::size(kTemplate));
    for (const char* line : kTemplate)
        lines.append(QByteArray(line));
    // Inserting at count() appends, and one call makes the 35 lines a single change for the
    // listener.
    document.insertLines(document.count(), lines);
}

bool isTemplatePlaceholder(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const char* placeholder : kPlaceholders) {
        const QLatin1String withMark(placeholder);
        // The comparison is case-sensitive: " Blank " matches "~Blank" after trimming, "blank"
        // does not.
        if (trimmed == withMark || trimmed == withMark.sliced(1))
            return true;
    }
    return false;
}

void fillFreshDocument(PageDocument& document, const QString& programFolder) {
    // The name is joined on directly, so programFolder must end with a separator.
    const QString custom = programFolder + QLatin1String(kCustomTemplateName);
    if (QFileInfo::exists(custom))
        document.loadFromFile(custom);
    else
        initmemo(document);
}

void fillStartupDocument(PageDocument& document) {
    const PageDocument::Batch batch(document);
    document.clear();
    initmemo(document);
    document.put(kMapLine, document.line(kMapLine) + ' ');
}
