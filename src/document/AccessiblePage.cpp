#include "document/AccessiblePage.h"

#include <QStringDecoder>

#include "document/LanguageTag.h"
#include "document/PageDocument.h"
#include "document/PageText.h"
#include "document/SmallScreenFit.h"

namespace {

constexpr QByteArrayView kDoctype = "<!DOCTYPE html>";

bool startsWithNoCase(QByteArrayView text, qsizetype at, QByteArrayView word) {
    return at + word.size() <= text.size() && qstrnicmp(text.data() + at, word.data(), word.size()) == 0;
}

qsizetype indexOfNoCase(QByteArrayView text, QByteArrayView word, qsizetype from = 0) {
    for (qsizetype i = from; i + word.size() <= text.size(); ++i)
        if (startsWithNoCase(text, i, word))
            return i;
    return -1;
}

// Where a start tag named name ("html", "head") begins in line: "<name" followed by
// white space, "/" or ">"; -1 when it does not.
qsizetype startTag(QByteArrayView line, QByteArrayView name) {
    for (qsizetype at = indexOfNoCase(line, "<"); at >= 0; at = indexOfNoCase(line, "<", at + 1)) {
        if (!startsWithNoCase(line, at + 1, name))
            continue;
        const qsizetype after = at + 1 + name.size();
        if (after == line.size() || line[after] == '>' || line[after] == '/' || line[after] == ' ' ||
            line[after] == '\t')
            return at;
    }
    return -1;
}

// Whether the attribute name stands in the tag text (from after the tag's name to
// its ">") as an attribute: after white space, followed by "=", white space or the end.
bool hasAttribute(QByteArrayView tag, QByteArrayView name) {
    for (qsizetype at = indexOfNoCase(tag, name); at >= 0; at = indexOfNoCase(tag, name, at + 1)) {
        const bool starts = at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\t';
        const qsizetype end = at + name.size();
        if (starts && (end == tag.size() || tag[end] == '=' || tag[end] == ' ' || tag[end] == '\t' ||
                       tag[end] == '>' || tag[end] == '/'))
            return true;
    }
    return false;
}

// The text of a start tag from at to its ">" on the same line (to the line's end
// without one).
QByteArrayView tagText(QByteArrayView line, qsizetype at) {
    const qsizetype end = line.indexOf('>', at);
    return line.sliced(at, (end < 0 ? line.size() : end) - at);
}

// Where a line stands for the comment conversion.
struct CommentState {
    bool inComment = false;
    bool inScript = false;
};

// The line with its "<! … >" (no doctype, no "<!--", no "<![CDATA[") turned into
// real comments; real comments begun on the line are followed to their end, on this
// line or a later one.
QByteArray realComments(const QByteArray& line, CommentState& state) {
    QByteArray out;
    qsizetype copied = 0;
    qsizetype scan = 0;
    while (scan < line.size()) {
        if (state.inComment) {
            const qsizetype end = line.indexOf("-->", scan);
            if (end < 0)
                break;
            state.inComment = false;
            scan = end + 3;
            continue;
        }
        const qsizetype at = line.indexOf("<!", scan);
        if (at < 0)
            break;
        if (line.mid(at + 2, 2) == "--") {
            // "<!-->" is a whole (empty) comment.
            state.inComment = line.mid(at + 4, 1) != ">";
            scan = state.inComment ? at + 4 : at + 5;
            continue;
        }
        const qsizetype end = line.indexOf('>', at + 2);
        if (end < 0)
            break;
        scan = end + 1;
        if (startsWithNoCase(line, at + 2, "doctype") || startsWithNoCase(line, at + 2, "[CDATA["))
            continue;
        const QByteArrayView text = QByteArrayView(line).sliced(at + 2, end - at - 2);
        out.append(QByteArrayView(line).sliced(copied, at - copied)).append("<!--").append(text);
        // "-" before "-->" would make two hyphens in a row, which XML does not allow.
        if (text.endsWith('-'))
            out.append(' ');
        out.append("-->");
        copied = scan;
    }
    if (copied == 0)
        return line;
    return out.append(QByteArrayView(line).sliced(copied));
}

bool opensScript(const QByteArray& line) {
    return startsWithNoCase(line.trimmed(), 0, "<script") && indexOfNoCase(line, "</script") < 0;
}

void convertComments(PageDocument& page) {
    CommentState state;
    for (qsizetype i = 0; i < page.count(); ++i) {
        const QByteArray& line = page.line(i);
        if (state.inScript) {
            if (indexOfNoCase(line, "</script") >= 0)
                state.inScript = false;
            continue;
        }
        if (!state.inComment && opensScript(line)) {
            state.inScript = true;
            continue;
        }
        const QByteArray converted = realComments(line, state);
        if (converted != line)
            page.put(i, converted);
    }
}

// Index of the first line that is not blank, or -1.
qsizetype firstTextLine(const PageDocument& page) {
    for (qsizetype i = 0; i < page.count(); ++i)
        if (!page.line(i).trimmed().isEmpty())
            return i;
    return -1;
}

// The doctype line's index after the change.
qsizetype setDoctype(PageDocument& page) {
    const qsizetype first = firstTextLine(page);
    if (first >= 0) {
        const QByteArray& line = page.line(first);
        const qsizetype at = line.indexOf('<');
        if (at >= 0 && startsWithNoCase(line, at, "<!doctype")) {
            const qsizetype end = line.indexOf('>', at);
            if (end >= 0) {
                page.put(first, line.left(at) + kDoctype.toByteArray() + line.mid(end + 1));
                return first;
            }
        }
    }
    page.insert(0, kDoctype.toByteArray());
    return 0;
}

bool declaresCharset(const PageDocument& page) {
    for (const QByteArray& line : page.lines()) {
        // <meta charset=…> or <meta http-equiv="Content-Type" content="…; charset=…">
        const qsizetype meta = startTag(line, "meta");
        if (meta >= 0 && indexOfNoCase(tagText(line, meta), "charset") >= 0)
            return true;
    }
    return false;
}

void setLanguage(PageDocument& page, qsizetype doctypeLine, const QByteArray& language) {
    if (!isLanguageTag(QString::fromLatin1(language)))
        return;
    const QByteArray attribute = " lang=\"" + language + '"';
    for (qsizetype i = 0; i < page.count(); ++i) {
        const QByteArray& line = page.line(i);
        const qsizetype at = startTag(line, "html");
        if (at < 0)
            continue;
        if (!hasAttribute(tagText(line, at + 5), "lang"))
            page.put(i, line.left(at + 5) + attribute + line.mid(at + 5));
        return;
    }
    page.insert(doctypeLine + 1, "<html" + attribute + '>');
}

void setCharset(PageDocument& page, const QByteArray& charset) {
    if (declaresCharset(page))
        return;
    const QByteArray meta = "<meta charset=\"" + charset + "\">";
    for (qsizetype i = 0; i < page.count(); ++i) {
        const QByteArray& line = page.line(i);
        const qsizetype at = startTag(line, "head");
        if (at < 0)
            continue;
        const qsizetype end = line.indexOf('>', at);
        if (end < 0)
            page.insert(i + 1, meta);  // the tag goes on: the declaration after it
        else
            page.put(i, line.left(end + 1) + meta + line.mid(end + 1));
        return;
    }
    // Without a HEAD start tag the declaration opens the head the browser makes.
    for (qsizetype i = 0; i < page.count(); ++i) {
        const qsizetype at = startTag(page.line(i), "html");
        if (at >= 0) {
            page.insert(i + 1, meta);
            return;
        }
    }
}

void setPictureAlt(PageDocument& page, const QByteArray& description) {
    const qsizetype end = imageTagEnd(page);
    if (end < 0)
        return;
    const QByteArray& line = page.line(end);
    // The image tag runs from "<img" two lines up to this line's ">".
    if (hasAttribute(line, "alt") || hasAttribute(page.line(end - 2), "alt"))
        return;
    const qsizetype close = line.lastIndexOf('>');
    page.put(end, line.left(close) + " alt=\"" + pageTextFromLocal8Bit(description) + '"' + line.mid(close));
}

}  // namespace

void makeUtf8(PageDocument& page) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QStringDecoder cp1252("windows-1252", QStringDecoder::Flag::Stateless);
    for (qsizetype i = 0; i < page.count(); ++i) {
        const QByteArray& line = page.line(i);
        const QString asUtf8 = utf8.decode(line);
        if (!utf8.hasError())
            continue;
        utf8.resetState();
        const QString text = cp1252.isValid() ? QString(cp1252.decode(line)) : QString::fromLatin1(line);
        page.put(i, text.toUtf8());
    }
}

void makeAccessible(PageDocument& page, const AccessiblePage& settings) {
    if (!settings.on)
        return;
    makeUtf8(page);
    convertComments(page);
    setPictureAlt(page, settings.pictureDescription);
    const qsizetype doctype = setDoctype(page);
    setLanguage(page, doctype, settings.language);
    setCharset(page, "utf-8");
}
