/*
 * Checks which texts pass as well-formed language tags and which tag is made from a locale. Two
 * tables feed isLanguageTag, one of texts it must accept and one it must refuse; the other test
 * compares languageTagOf with fixed tags and passes the machine's own tag through isLanguageTag.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "document/LanguageTag.h"

// Tags as RFC 5646 makes them, and texts that are none.
TEST(LanguageTag, WellFormedTagsAndOthers) {
    const char* const tags[] = {"en",
                                "de",
                                "pt-BR",
                                "EN-us",
                                "sr-Latn-RS",
                                "zh-yue-HK",
                                "zh-Hant",
                                "es-419",
                                "de-CH-1996",
                                "sl-rozaj-biske",
                                "en-a-bbb-x-a-ccc",
                                "x-whatever",
                                "qaa-Qaaa-QM-x-southern",
                                "i-klingon",
                                "en-GB-oed",
                                "zh-min-nan",
                                "de-Latn-DE-u-co-phonebk",
                                "tlh",
                                "yue"};
    // One tag carries a second "a" after its x: what follows x is private, so it is no repeated
    // extension letter.
    for (const char* tag : tags)
        EXPECT_TRUE(isLanguageTag(QString::fromLatin1(tag))) << tag;
    // Refused here are stray separators, overlong parts, a second region or script, a repeated
    // variant or extension letter, and an x with nothing behind it.
    const char* const others[] = {"",
                                  " en",
                                  "en ",
                                  "e",
                                  "en_US",
                                  "en--US",
                                  "-en",
                                  "en-",
                                  "en-toolongvariant",
                                  "de-419-DE",
                                  "en-US-US",
                                  "de-1996-1996",
                                  "en-a-bbb-a-ccc",
                                  "en-a",
                                  "x",
                                  "en-x",
                                  "12",
                                  "en-Latn-Latn",
                                  "ab-abcd-abcd-x",
                                  "toolonglanguage",
                                  "pt BR",
                                  "fr\xC3\xA9"};
    // The last text ends in an accented letter held as two UTF-8 bytes, so this table is read as
    // UTF-8 rather than Latin-1.
    for (const char* text : others)
        EXPECT_FALSE(isLanguageTag(QString::fromUtf8(text))) << text;
}

TEST(LanguageTag, TagOfALocale) {
    EXPECT_EQ(languageTagOf(QLocale(QLocale::Portuguese, QLocale::Brazil)), "pt-BR");
    EXPECT_EQ(languageTagOf(QLocale(QLocale::German, QLocale::Germany)), "de-DE");
    EXPECT_EQ(languageTagOf(QLocale::c()), "en");
    // The machine's language is unknown here, so the form of its tag is checked, not its value.
    EXPECT_TRUE(isLanguageTag(systemLanguageTag()));
}
