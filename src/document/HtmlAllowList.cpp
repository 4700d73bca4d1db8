#include "document/HtmlAllowList.h"

#include <QString>

namespace {

// The attributes of an AREA element from elsewhere that describe the area and its
// link, and nothing else: its title, its text's language and direction, what the
// link leads to (rel, hreflang, type), and the id and class a page's own style sheet
// and scripts know it by. SHAPE, COORDS, HREF, NOHREF, ALT and TARGET are the
// reader's own. None of them runs script, fetches anything or gives the area a box
// of its own: "style" could make the area a visible element over the whole page
// (every click going to its link) and fetch addresses of its choosing, so it goes
// with every other attribute (tabindex, accesskey, download, ping, data-… and the
// rest), whatever harm it may or may not do.
constexpr QByteArrayView keptNames[] = {
    "class", "dir", "hreflang", "id", "lang", "rel", "title", "type",
};

bool isAsciiAlpha(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

HtmlAllowList::Attribute HtmlAllowList::areaAttribute(QByteArrayView name) {
    if (name.size() >= 2 && (name[0] == 'o' || name[0] == 'O') && (name[1] == 'n' || name[1] == 'N'))
        return Attribute::Handler;
    const QByteArray lower = name.toByteArray().toLower();
    for (const QByteArrayView kept : keptNames)
        if (lower == kept)
            return Attribute::Kept;
    if (lower == "style")
        return Attribute::Style;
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
