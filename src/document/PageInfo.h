#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class PageDocument;

// The rows of the page-information panel that go into the page's head: each ticked
// row replaces the first line matching its placeholder. The texts are the user's, in
// the local 8-bit encoding; they are written as page text (pageText).
struct PageInfoValues {
    bool authorTicked = false;
    QByteArray author;
    bool classificationTicked = false;
    QByteArray classification;
    bool descriptionTicked = false;
    QByteArray description;
    bool keywordsTicked = false;
    QByteArray keywords;
    bool titleTicked = true;
    QByteArray title;
    bool copyrightTicked = true;
    QByteArray copyright;
};

// What the page-information boxes hold in a new window, before anything is typed.
inline constexpr char kDefaultAuthor[] = "Your name here - optional";
inline constexpr char kDefaultClassification[] =
    "Classification of page for web search sites - optional eg:Electronics Retail";
inline constexpr char kDefaultDescription[] = "Description of page content - optional";
inline constexpr char kDefaultKeywords[] = "Key words for search engines - optional";
inline constexpr char kDefaultTitle[] = "Blank";
inline constexpr char kDefaultCopyright[] = "Copyright (c) Year -Your Name Here - optional";

// Writes the ticked values over their placeholder lines, in row order. The author
// placeholder is found inside a line, the others only as the whole line; a missing
// placeholder is passed over.
void writePageInfo(PageDocument& document, const PageInfoValues& values);

// The copyright line: "<!", the text as page text, ">". A leading "-" is written as
// "&#45;", so that the line never opens a real comment hiding the rest of the page.
QByteArray copyrightLine(QByteArrayView copyright);

// Puts the picture's file name, as page text, into the line two below the
// first "</MAP>" line that is directly followed by the image line. Nothing changes
// without such a pair, or when the pair ends the document.
void writeImageName(PageDocument& document, const QByteArray& imageName);

// Empties the first line equal to text as page text, looking no further
// than the first "</HEAD>" line. Returns whether a line was emptied.
bool blankHeadLine(PageDocument& document, const QByteArray& text);

// The published page's path: the image path with the extension of its file name
// (from the last dot on) replaced by "html". A name without a dot gets ".html".
QString pagePathForImage(const QString& imagePath);
