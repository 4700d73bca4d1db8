#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

// Language tags as HTML's lang attribute takes them (BCP 47, RFC 5646): "en", "de",
// "pt-BR", "sr-Latn-RS", "zh-yue-HK", "de-CH-1996", "x-whatever", and the
// grandfathered tags such as "i-klingon".

// Whether text is a well-formed language tag: a language of 2-3 letters (with up to
// three extended languages of 3 letters) or 4-8 letters, then optionally a script (4
// letters), a region (2 letters or 3 digits), variants (5-8 letters or digits, or a
// digit and 3 more), extensions (a singleton and subtags of 2-8) and a private use
// part ("x" and subtags of 1-8), in that order, separated by "-"; no variant or
// singleton twice; or a private use part alone, or a grandfathered tag. Letter case
// does not matter. Anything else, white space among it, is not a tag.
bool isLanguageTag(QStringView text);

// The language tag of a locale ("pt_BR" gives "pt-BR"); "en" for the C locale and
// for a locale whose name makes no tag.
QString languageTagOf(const QLocale& locale);

// The user's system language, offered for a page's language.
inline QString systemLanguageTag() {
    return languageTagOf(QLocale::system());
}
