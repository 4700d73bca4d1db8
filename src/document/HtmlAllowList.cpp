#include "document/HtmlAllowList.h"

#include <QString>

namespace {

// Attributes an AREA element carries harmlessly: the global ones that neither run
// script nor fetch anything, and the area's own that describe its link.
constexpr QByteArrayView keptNames[] = {
    "accesskey",      "class", "dir",  "download", "hidden",   "hreflang", "id",        "lang", "media",
    "referrerpolicy", "rel",   "role", "style",    "tabindex", "title",    "translate", "type",
};

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

// A name that reads back as itself wherever it stands: lower case letters, digits
// and - _ : . only.
bool plainName(QByteArrayView name) {
    if (name.isEmpty())
        return false;
    for (const char c : name)
        if (!(isLower(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.'))
            return false;
    return true;
}

bool isAsciiAlpha(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

HtmlAllowList::Attribute HtmlAllowList::areaAttribute(QByteArrayView name) {
    if (name.size() >= 2 && (name[0] == 'o' || name[0] == 'O') && (name[1] == 'n' || name[1] == 'N'))
        return Attribute::Handler;
    const QByteArray lower = name.toByteArray().toLower();
    if (!plainName(lower))
        return Attribute::Dropped;
    for (const QByteArrayView kept : keptNames)
        if (lower == kept)
            return Attribute::Kept;
    // Data for the page's own scripts and text for assistive tools.
    for (const QByteArrayView prefix : {QByteArrayView("data-"), QByteArrayView("aria-")})
        if (lower.size() > prefix.size() && lower.startsWith(prefix))
            return Attribute::Kept;
    return Attribute::Dropped;
}

bool HtmlAllowList::isScriptAddress(QStringView address) {
    // As a browser's address parser: C0 controls and spaces at the start go, and
    // tabs and line breaks go wherever they stand; the scheme is a letter followed
    // by letters, digits, "+", "-" and ".", up to the first ":".
    qsizetype i = 0;
    while (i < address.size() && address[i].unicode() <= 0x20)
        ++i;
    QString scheme;
    for (; i < address.size(); ++i) {
        const char16_t c = address[i].unicode();
        if (c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (c == u':')
            break;
        // No scheme of the three is longer than this.
        if (scheme.size() == 10)
            return false;
        const bool allowed =
            isAsciiAlpha(c) ||
            (!scheme.isEmpty() && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
        if (!allowed)
            return false;
        scheme += QChar(c).toLower();
    }
    if (i == address.size())
        return false;
    return scheme == u"javascript" || scheme == u"vbscript" || scheme == u"data";
}

bool HtmlAllowList::isScriptAddress(QByteArrayView utf8) {
    return isScriptAddress(QString::fromUtf8(utf8));
}
