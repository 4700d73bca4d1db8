#include "links/AreaClipboard.h"

#include <QRegularExpression>

#include "links/AreaGeometry.h"
#include "links/AreaParser.h"
#include "links/AreaTag.h"

namespace {

// An area tag in another spelling, written anew; nothing when it is not one the
// writer can write.
std::optional<QByteArray> rewrittenTag(const QString& attributes) {
    static const QRegularExpression attribute(
        QStringLiteral(R"re(([A-Za-z-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    QString shapeWord = QStringLiteral("rect");
    QString coords;
    std::optional<QString> href;
    QString alt;
    for (auto it = attribute.globalMatch(attributes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1).toLower();
        const QString value = !m.captured(2).isNull()   ? m.captured(2)
                              : !m.captured(3).isNull() ? m.captured(3)
                                                        : m.captured(4);
        if (name == u"shape")
            shapeWord = value.trimmed().toLower();
        else if (name == u"coords")
            coords = value;
        else if (name == u"href")
            href = value;
        else if (name == u"alt")
            alt = value;
    }
    if (!href)
        return std::nullopt;
    ParsedArea area;
    if (shapeWord == u"rect" || shapeWord == u"rectangle")
        area.shape = AreaFields::Shape::Rect;
    else if (shapeWord == u"circle" || shapeWord == u"circ")
        area.shape = AreaFields::Shape::Circle;
    else if (shapeWord == u"poly" || shapeWord == u"polygon")
        area.shape = AreaFields::Shape::Poly;
    else
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral(R"([\s,]+)"));
    const QString numbers = coords.trimmed().split(separators, Qt::SkipEmptyParts).join(u',');
    const std::optional<AreaGeometry> geometry = parseCoordinates(area.shape, numbers, nullptr);
    if (!geometry)
        return std::nullopt;
    area.alt = alt.toLocal8Bit();
    area.url = href->toLocal8Bit();
    return areaLine(geometry->fields(area));
}

}  // namespace

QString areaClipboardText(const QList<QByteArray>& lines) {
    QString text;
    for (const QByteArray& line : lines)
        text += QString::fromLocal8Bit(line) + u'\n';
    return text;
}

QList<QByteArray> areaLinesFromClipboard(const QString& text) {
    static const QRegularExpression tag(QStringLiteral(R"(<\s*area\b([^>]*)>)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<QByteArray> lines;
    for (const QString& line : text.split(lineBreak)) {
        const QByteArray bytes = line.trimmed().toLocal8Bit();
        if (parseAreaLine(bytes)) {
            lines << bytes;
            continue;
        }
        for (auto it = tag.globalMatch(line); it.hasNext();)
            if (const std::optional<QByteArray> written = rewrittenTag(it.next().captured(1)))
                lines << *written;
    }
    return lines;
}
