/*
 * Checks the conversion of typed text into ASCII page text, in which special and non-ASCII
 * characters become character references. A table covers pageText, and pageTextFromLocal8Bit is
 * then held to the same results, first on fixed texts and then on random ones.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>

#include "document/PageText.h"

TEST(PageText, UserTextBecomesAsciiThatReadsBackAsTyped) {
    // An ampersand stays only when it begins a complete reference ending in a semicolon, so
    // "&copy;" is kept and "&copy 2026" is escaped. An emoji is two UTF-16 units but must give the
    // single number 128512; half of such a pair gives 65533, the replacement character.
    const struct {
        const char* name;
        QString typed;
        QByteArray page;
    } cases[] = {
        {"plain ASCII unchanged", "Ann's shop, 10% off (today) = fun!", "Ann's shop, 10% off (today) = fun!"},
        {"empty", "", ""},
        {"double quotes", R"(say "hi")", "say &quot;hi&quot;"},
        {"ampersand", "AT&T", "AT&amp;T"},
        {"query string", "http://example.com/a?b=1&c=2", "http://example.com/a?b=1&amp;c=2"},
        {"existing &amp; kept", "fish &amp; chips", "fish &amp; chips"},
        {"named reference kept", "&copy; 2026", "&copy; 2026"},
        {"decimal reference kept", "caf&#233;", "caf&#233;"},
        {"hex reference kept", "caf&#xE9;", "caf&#xE9;"},
        {"reference without semicolon", "&copy 2026", "&amp;copy 2026"},
        {"query name like a reference", "?a=1&copy=2", "?a=1&amp;copy=2"},
        {"ampersand at the end", "this &", "this &amp;"},
        {"&# without digits", "&#;&#x;&;", "&amp;#;&amp;#x;&amp;;"},
        {"angle brackets", "<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
        {"comment end", "--> <script>", "--&gt; &lt;script&gt;"},
        {"accents", QString::fromUtf8("Café Müller"), "Caf&#233; M&#252;ller"},
        {"euro sign", QString::fromUtf8("5 €"), "5 &#8364;"},
        {"emoji is one reference", QString::fromUtf8("hi 😀!"), "hi &#128512;!"},
        {"CJK", QString::fromUtf8("東京"), "&#26481;&#20140;"},
        {"line breaks", "a\r\nb\nc", "a&#13;&#10;b&#10;c"},
        {"tab kept", "a\tb", "a\tb"},
        {"lone surrogate", QString(QChar(0xD800)) + "x", "&#65533;x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageText(c.typed).toStdString(), c.page.toStdString()) << c.name;
}

TEST(PageText, LocalEightBitTextIsDecodedFirst) {
    EXPECT_EQ(pageTextFromLocal8Bit(QString::fromUtf8("Café <&>").toLocal8Bit()), "Caf&#233; &lt;&amp;&gt;");
    EXPECT_EQ(pageTextFromLocal8Bit("plain"), "plain");
}

// Local 8-bit text comes out as the same text typed would, whichever way it takes:
// random ASCII with every special character among it.
TEST(PageText, LocalEightBitAsciiMatchesTheTypedText) {
    const char alphabet[] = "ab&#;x1<>\"\r\n\t\x01 amp";
    // The fixed seed repeats the same texts in each run.
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        // Texts have 0 to 11 characters. Taking 1 from the array size keeps the literal's closing
        // zero byte out of the choice.
        QByteArray text;
        for (int n = random.bounded(12); n > 0; --n)
            text += alphabet[random.bounded(int(sizeof alphabet) - 1)];
        ASSERT_EQ(pageTextFromLocal8Bit(text), pageText(QString::fromLatin1(text))) << text.toStdString();
    }
}
