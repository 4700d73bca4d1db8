/*
 * Turns user text into ASCII that can stand in an HTML page, whatever encoding the page is read
 * in. Markup characters become named references, and line breaks and non-ASCII characters decimal
 * ones. pageTextFromLocal8Bit returns bytes that need no change directly and sends the rest
 * through pageText. References the user typed are kept, so text already encoded is not encoded
 * twice.
 */
#include "document/PageText.h"

#include <QString>

namespace {

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c) {
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether text[at], an ampersand, begins a character reference ended by a
// semicolon: "&name;", "&#digits;" or "&#xhex;". Without the semicolon a browser
// may or may not read one, so such text is escaped like a lone ampersand.
bool beginsReference(QStringView text, qsizetype at) {
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    qsizetype digits = 0;
    if (i < n && text[i] == u'#') {
        ++i;
        const bool hex = i < n && (text[i] == u'x' || text[i] == u'X');
        if (hex)
            ++i;
        while (i < n && (hex ? isHexDigit(text[i].unicode()) : isAsciiDigit(text[i].unicode()))) {
            ++i;
            ++digits;
        }
    } else {
        if (i >= n || !isAsciiLetter(text[i].unicode()))
            return false;
        while (i < n && (isAsciiLetter(text[i].unicode()) || isAsciiDigit(text[i].unicode()))) {
            ++i;
            ++digits;
        }
    }
    // digits also counts the characters of a name. "&copy;" passes, though names are not looked
    // up, so "&foo;" passes as well; "&#;" fails for want of a digit and "&copy" for want of the
    // semicolon.
    return digits > 0 && i < n && text[i] == u';';
}

void appendReference(QByteArray& out, char32_t codePoint) {
    out += "&#";
    out += QByteArray::number(static_cast<quint32>(codePoint));
    out += ';';
}

}  // namespace

QByteArray pageText(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
            case u'&':
                // Only the ampersand is written here; the rest of a kept reference follows as
                // plain characters in later rounds.
                out += beginsReference(text, i) ? "&" : "&amp;";
                continue;
            case u'<':
                out += "&lt;";
                continue;
            case u'>':
                out += "&gt;";
                continue;
            case u'"':
                out += "&quot;";
                continue;
            case u'\r':
            case u'\n':
                // As references, breaks keep the result on one line, as PageDocument requires of
                // its lines.
                appendReference(out, c);
                continue;
            default:
                break;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Both halves make one code point: D83D DE00 gives "&#128512;". The extra step of i
            // keeps the low half from being written again as a lone surrogate.
            appendReference(out, QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            appendReference(out, QChar::ReplacementCharacter);
        } else {
            appendReference(out, c);
        }
    }
    return out;
}

QByteArray pageTextFromLocal8Bit(QByteArrayView text) {
    // Plain ASCII that needs no reference comes out as it went in, without the
    // round trip through a QString.
    bool plain = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Must name each character that the switch in pageText handles; one left out would reach
        // the page unescaped.
        if (u >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\r' || c == '\n') {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toByteArray();
    return pageText(QString::fromLocal8Bit(text));
}
