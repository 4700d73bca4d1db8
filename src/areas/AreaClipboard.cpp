#include "areas/AreaClipboard.h"

#include <QRegularExpression>

#include "areas/AreaMarkup.h"
#include "areas/AreaParser.h"
#include "areas/AreaTag.h"
#include "document/HtmlReader.h"

namespace {

// The area tags of a pasted line, read as HTML reads them. Text on the clipboard
// comes from elsewhere, so each area is cleaned (areaOfElement) and written anew by
// the writer; only a line in the writer's own form that lost nothing is taken byte
// for byte. Tags that are no area the writer can write (no HREF, DEFAULT,
// coordinates that make no shape, texts too long for one line of the page) are left
// out.
void appendPastedTags(const QByteArray& line, const std::optional<QByteArray>& ownLine,
                      QList<QByteArray>& lines) {
    HtmlReader reader;
    try {
        reader.read(line, HtmlReader::Mode::MapContent, [&](const HtmlNode& node) {
            if (!node.isElement("area") || !node.attribute("href"))
                return true;
            AreaCleaning cleaning;
            const std::optional<ParsedArea> area = areaOfElement(node, nullptr, &cleaning);
            if (ownLine && !cleaning.any()) {
                lines << *ownLine;
            } else if (area && !area->wholePicture) {
                QByteArray written = areaLine(areaFieldsOf(*area));
                if (readsBackAsOneLine(written))
                    lines << std::move(written);
            }
            // A line of the writer's own form holds one area.
            return !ownLine;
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
        const std::optional<QByteArray> ownLine =
            parseAreaLine(bytes) ? std::optional<QByteArray>(bytes) : std::nullopt;
        appendPastedTags(line.trimmed().toUtf8(), ownLine, lines);
    }
    return lines;
}
