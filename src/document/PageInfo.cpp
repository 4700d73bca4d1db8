/*
 * Fills the user's texts into the page by finding lines through their content and overwriting
 * them. The texts are encoded with pageTextFromLocal8Bit on the way in, so a later search for one
 * must encode it the same way, as blankHeadLine does. Lines are replaced, not added or removed, so
 * the positions of the others hold.
 */
#include "document/PageInfo.h"

#include "base/Folders.h"
#include "document/PageDocument.h"
#include "document/PageText.h"

namespace {

void replaceFirst(PageDocument& document, qsizetype index, const QByteArray& text) {
    if (index >= 0)
        document.put(index, text);
}

}  // namespace

void writePageInfo(PageDocument& document, const PageInfoValues& v) {
    // put replaces the whole line, so text standing around the author placeholder on its line goes
    // with it.
    if (v.authorTicked)
        replaceFirst(document, document.indexOfContaining("~Unknown Author"),
                     pageTextFromLocal8Bit(v.author));
    if (v.classificationTicked)
        replaceFirst(document, document.indexOfEqual("~Unkown Classification"),
                     pageTextFromLocal8Bit(v.classification));
    if (v.descriptionTicked)
        replaceFirst(document, document.indexOfEqual("~Unknown Description"),
                     pageTextFromLocal8Bit(v.description));
    if (v.keywordsTicked)
        replaceFirst(document, document.indexOfEqual("~Unknown Keywords"), pageTextFromLocal8Bit(v.keywords));
    if (v.titleTicked)
        replaceFirst(document, document.indexOfEqual("~Blank"), pageTextFromLocal8Bit(v.title));
    if (v.copyrightTicked)
        replaceFirst(document, document.indexOfEqual("<!~(c)>"), copyrightLine(v.copyright));
}

QByteArray copyrightLine(QByteArrayView copyright) {
    QByteArray text = pageTextFromLocal8Bit(copyright);
    // "<!--" would open a real comment, which hides the rest of the page.
    if (text.startsWith('-'))
        text.replace(0, 1, "&#45;");
    // Any > in the text is already a character reference here, so the one added last is what ends
    // the line's markup.
    return "<!" + text + ">";
}

void writeImageName(PageDocument& document, const QByteArray& imageName) {
    for (qsizetype i = 0; i + 1 < document.count(); ++i) {
        if (document.line(i) == "</MAP>" && document.line(i + 1).contains("<img src=\"")) {
            // In the built-in template the pair has indices 28 and 29, so the name goes to index
            // 30.
            if (i + 2 < document.count())
                document.put(i + 2, pageTextFromLocal8Bit(imageName));
            return;
        }
    }
}

bool blankHeadLine(PageDocument& document, const QByteArray& text) {
    // The line holds the text as writePageInfo wrote it.
    const QByteArray written = pageTextFromLocal8Bit(text);
    for (qsizetype i = 0; i < document.count(); ++i) {
        if (document.line(i) == written) {
            document.put(i, QByteArray());
            return true;
        }
        if (document.line(i) == "</HEAD>")
            return false;
    }
    return false;
}

QString pagePathForImage(const QString& imagePath) {
    const QString folder = folderOf(imagePath);
    const QString name = fileNameOf(imagePath);
    // Only the file name is searched, so a dot in a folder name does not count. "map.old.gif"
    // becomes "map.old.html".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return imagePath + QStringLiteral(".html");
    return folder + name.left(dot + 1) + QStringLiteral("html");
}
