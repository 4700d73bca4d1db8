#include "links/AreaClipboard.h"

#include <QRegularExpression>

#include "document/HtmlReader.h"
#include "links/AreaMarkup.h"
#include "links/AreaParser.h"
#include "links/AreaTag.h"

namespace {

// The area tags of a line written otherwise than by the writer (another page's or
// editor's), read as HTML reads them and written anew; tags that are no area the
// writer can write (no HREF, DEFAULT, coordinates that make no shape) are left out.
void appendRewrittenTags(const QByteArray& line, QList<QByteArray>& lines) {
    HtmlReader reader;
    try {
        reader.read(line, HtmlReader::Mode::MapContent, [&lines](const HtmlNode& node) {
            if (node.isElement("area") && node.attribute("href"))
                if (const std::optional<ParsedArea> area = areaOfElement(node); area && !area->wholePicture)
                    lines << areaLine(areaFieldsOf(*area));
            return true;
        });
    } catch (const HtmlReader::Error&) {
        // Text too costly to read holds nothing to paste.
    }
}

}  // namespace

QString areaClipboardText(const QList<QByteArray>& lines) {
    QString text;
    for (const QByteArray& line : lines)
        text += QString::fromLocal8Bit(line) + u'\n';
    return text;
}

QList<QByteArray> areaLinesFromClipboard(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<QByteArray> lines;
    for (const QString& line : text.split(lineBreak)) {
        const QByteArray bytes = line.trimmed().toLocal8Bit();
        if (parseAreaLine(bytes)) {
            lines << bytes;
            continue;
        }
        appendRewrittenTags(line.trimmed().toUtf8(), lines);
    }
    return lines;
}
