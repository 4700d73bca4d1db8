/*
 * Checks language tags by cutting the text at "-" and walking the parts once from left to right.
 * isLanguageTag keeps one position, i, which each optional group moves on past the parts it
 * recognises; a group that finds nothing leaves it where it is. The text is a tag only if the walk
 * ends exactly behind the last part. languageTagOf puts a locale's name through the same check, so
 * what it returns is well formed.
 */
#include "document/LanguageTag.h"

#include <QList>

namespace {

bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// True for an empty text, so callers test the length as well.
template <class Test>
bool all(QStringView s, Test test) {
    for (const QChar c : s)
        if (!test(c))
            return false;
    return true;
}

bool letters(QStringView s, qsizetype from, qsizetype to) {
    return s.size() >= from && s.size() <= to && all(s, isLetter);
}

bool alphanumerics(QStringView s, qsizetype from, qsizetype to) {
    return s.size() >= from && s.size() <= to && all(s, [](QChar c) { return isLetter(c) || isDigit(c); });
}

// The four-character form must begin with a digit: "1996" is a variant, "Latn" is not and can only
// be a script.
bool isVariant(QStringView s) {
    return alphanumerics(s, 5, 8) || (s.size() == 4 && isDigit(s[0]) && alphanumerics(s, 4, 4));
}

bool isRegion(QStringView s) {
    return letters(s, 2, 2) || (s.size() == 3 && all(s, isDigit));
}

// The tags of RFC 5646's "grandfathered" production, which its syntax does not make.
const char* const kGrandfathered[] = {
    "en-GB-oed", "i-ami",     "i-bnn",     "i-default",  "i-enochian",  "i-hak",  "i-klingon",
    "i-lux",     "i-mingo",   "i-navajo",  "i-pwn",      "i-tao",       "i-tay",  "i-tsu",
    "sgn-BE-FR", "sgn-BE-NL", "sgn-CH-DE", "art-lojban", "cel-gaulish", "no-bok", "no-nyn",
    "zh-guoyu",  "zh-hakka",  "zh-min",    "zh-min-nan", "zh-xiang",
};

// A private use part from subtag at on: "x" and one or more subtags of 1-8.
bool privateUseFrom(const QList<QStringView>& parts, qsizetype at) {
    // An "x" with nothing after it is refused.
    if (at + 1 >= parts.size())
        return false;
    for (qsizetype i = at + 1; i < parts.size(); ++i)
        if (!alphanumerics(parts[i], 1, 8))
            return false;
    return true;
}

bool isX(QStringView s) {
    return s.size() == 1 && (s[0] == u'x' || s[0] == u'X');
}

}  // namespace

bool isLanguageTag(QStringView text) {
    if (text.isEmpty() || text.size() > 256)
        return false;
    // Compared whole and before the syntax, which would refuse them: "i-klingon" starts with a
    // single letter, and "oed" in "en-GB-oed" is too short for a variant.
    for (const char* tag : kGrandfathered)
        if (text.compare(QLatin1String(tag), Qt::CaseInsensitive) == 0)
            return true;
    const QList<QStringView> parts = text.split(u'-');
    // A leading, trailing or doubled "-" leaves an empty part: "en--US" splits into "en", "" and
    // "US".
    for (const QStringView part : parts)
        if (part.isEmpty())
            return false;
    if (isX(parts[0]))
        return privateUseFrom(parts, 0);
    qsizetype i = 0;
    // The language, with up to three extended languages after a short one.
    if (letters(parts[0], 2, 3)) {
        i = 1;
        for (int extended = 0; extended < 3 && i < parts.size() && letters(parts[i], 3, 3); ++extended)
            ++i;
    } else if (letters(parts[0], 4, 8)) {
        i = 1;
    } else {
        return false;
    }
    if (i < parts.size() && letters(parts[i], 4, 4))
        ++i;  // script
    if (i < parts.size() && isRegion(parts[i]))
        ++i;
    // Kept in lower case, so that a repeat in other letters is still found.
    QList<QString> variants;
    while (i < parts.size() && isVariant(parts[i])) {
        const QString variant = parts[i].toString().toLower();
        if (variants.contains(variant))
            return false;
        variants << variant;
        ++i;
    }
    QList<QChar> singletons;
    // "x" is left out here because it opens the private use part, which takes everything after it.
    while (i < parts.size() && parts[i].size() == 1 && !isX(parts[i]) && alphanumerics(parts[i], 1, 1)) {
        const QChar singleton = parts[i][0].toLower();
        if (singletons.contains(singleton))
            return false;
        singletons << singleton;
        // A singleton needs at least one subtag: "en-u-ca" passes, while in "en-u" i stays at
        // first and the tag is refused.
        const qsizetype first = ++i;
        while (i < parts.size() && alphanumerics(parts[i], 2, 8))
            ++i;
        if (i == first)
            return false;
    }
    if (i < parts.size() && isX(parts[i]))
        return privateUseFrom(parts, i);
    // A part out of order is left over here: in "en-US-Latn" the walk stops at 2 of 3.
    return i == parts.size();
}

QString languageTagOf(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return QStringLiteral("en");
    // The name joins its parts with "_", which would otherwise stay inside one part and fail the
    // check.
    QString tag = locale.name();
    tag.replace(u'_', u'-');
    return isLanguageTag(tag) ? tag : QStringLiteral("en");
}
