#include <gtest/gtest.h>

#include <QString>

#include "document/HtmlAllowList.h"

// Attributes of AREA elements from elsewhere: those that describe the area kept,
// style, every event handler and anything else left out.
TEST(HtmlAllowList, AreaAttributes) {
    using A = HtmlAllowList::Attribute;
    const struct {
        const char* name;
        A verdict;
    } cases[] = {
        {"title", A::Kept},
        {"class", A::Kept},
        {"id", A::Kept},
        {"lang", A::Kept},
        {"dir", A::Kept},
        {"rel", A::Kept},
        {"hreflang", A::Kept},
        {"type", A::Kept},
        {"TITLE", A::Kept},
        {"style", A::Style},
        {"STYLE", A::Style},
        {"download", A::Dropped},
        {"tabindex", A::Dropped},
        {"accesskey", A::Dropped},
        {"hidden", A::Dropped},
        {"referrerpolicy", A::Dropped},
        {"data-shop", A::Dropped},
        {"aria-label", A::Dropped},
        {"onclick", A::Handler},
        {"onmouseover", A::Handler},
        {"OnFocus", A::Handler},
        {"ONLOAD", A::Handler},
        {"on", A::Handler},
        {"onx-y", A::Handler},
        {"ping", A::Dropped},
        {"src", A::Dropped},
        {"formaction", A::Dropped},
        {"xlink:href", A::Dropped},
        {"data-", A::Dropped},
        {"data-a\"b", A::Dropped},
        {"title=x", A::Dropped},
        {"", A::Dropped},
        {"is", A::Dropped},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlAllowList::areaAttribute(c.name), c.verdict) << c.name;
}

// Addresses as a browser reads them: the scheme in any case, after spaces and
// control characters, with tabs and line breaks inside it.
TEST(HtmlAllowList, ScriptAddresses) {
    const struct {
        QString address;
        bool script;
    } cases[] = {
        {"javascript:alert(1)", true},
        {"JavaScript:alert(1)", true},
        {"  javascript:alert(1)", true},
        {QString::fromUtf8("\x01\x1f javascript:x"), true},
        {"\tjava\nscr\ript:x", true},
        {"vbscript:msgbox", true},
        {"VBSCRIPT:msgbox", true},
        {"data:text/html,<script>alert(1)</script>", true},
        {" DATA:text/html;base64,PHNjcmlwdD4=", true},
        {"javascript:", true},
        {"http://example.com/javascript:x", false},
        {"https://example.com/", false},
        {"page.html#javascript:x", false},
        {"javascript", false},
        {"java script:x", false},
        {QString::fromUtf8("java\u00a0script:x"), false},  // no space a browser drops
        {QString::fromUtf8("\u00a0javascript:x"), false},  // a relative address to a browser
        {"./javascript:x", false},
        {"mailto:ann@example.com", false},
        {"", false},
        {"x-javascript:y", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HtmlAllowList::isScriptAddress(c.address), c.script) << c.address.toStdString();
        EXPECT_EQ(HtmlAllowList::isScriptAddress(QByteArrayView(c.address.toUtf8())), c.script)
            << c.address.toStdString();
    }
}
