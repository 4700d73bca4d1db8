#include <gtest/gtest.h>

#include <QDir>

#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"

namespace {

PageDocument freshTemplate() {
    PageDocument doc;
    initmemo(doc);
    return doc;
}

PageInfoValues panelDefaults() {
    PageInfoValues v;
    v.author = "Your name here - optional";
    v.classification = "Classification of page for web search sites - optional eg:Electronics Retail";
    v.description = "Description of page content - optional";
    v.keywords = "Key words for search engines - optional";
    v.title = "Blank";
    v.copyright = "Copyright (c) Year -Your Name Here - optional";
    return v;
}

}  // namespace

TEST(PageInfo, DefaultTicksWriteTitleAndCopyrightOnly) {
    PageDocument doc = freshTemplate();
    writePageInfo(doc, panelDefaults());
    // Changing two lines of a second template and comparing whole documents also proves that the
    // other 33 lines stayed as they were.
    PageDocument expected = freshTemplate();
    expected.put(19, "Blank");
    expected.put(21, "<!Copyright (c) Year -Your Name Here - optional>");
    EXPECT_EQ(doc.lines(), expected.lines());
}

TEST(PageInfo, EveryTickedRowReplacesItsPlaceholderLine) {
    PageDocument doc = freshTemplate();
    PageInfoValues v = panelDefaults();
    v.authorTicked = v.classificationTicked = v.descriptionTicked = v.keywordsTicked = true;
    v.author = "Ann";
    v.classification = "Shops";
    v.description = "A shop";
    v.keywords = "shop, town";
    v.title = "Ann's shop";
    v.copyright = "(c) 2026 Ann";
    writePageInfo(doc, v);
    EXPECT_EQ(doc.line(3), "Ann");
    EXPECT_EQ(doc.line(6), "Shops");
    EXPECT_EQ(doc.line(9), "A shop");
    EXPECT_EQ(doc.line(12), "shop, town");
    EXPECT_EQ(doc.line(19), "Ann's shop");
    EXPECT_EQ(doc.line(21), "<!(c) 2026 Ann>");
    EXPECT_EQ(doc.count(), 35);
}

// Every text of the panel enters the head as ASCII page text; the head lines
// around it are untouched.
TEST(PageInfo, UserTextIsWrittenAsAsciiPageText) {
    // The panel values are local 8-bit bytes, so the texts are converted as the panel would hold
    // them. A local encoding without the emoji would lose it here, before writePageInfo sees it.
    const auto text = [](const char* utf8) { return QString::fromUtf8(utf8).toLocal8Bit(); };
    PageDocument doc = freshTemplate();
    PageInfoValues v = panelDefaults();
    v.authorTicked = v.classificationTicked = v.descriptionTicked = v.keywordsTicked = true;
    v.author = text("Zoë \"Z\" Ångström");
    v.classification = text("Food & Drink");
    v.description = text("Fish &amp; chips <fresh>");
    v.keywords = text("café, crème brûlée, 😀");
    v.title = text("Café <Ann> & Co");
    v.copyright = text("© 2026 Ann --> x");
    writePageInfo(doc, v);
    PageDocument expected = freshTemplate();
    expected.put(3, "Zo&#235; &quot;Z&quot; &#197;ngstr&#246;m");
    expected.put(6, "Food &amp; Drink");
    // The reference already typed is kept and not escaped a second time, while the angle brackets
    // around "fresh" are converted.
    expected.put(9, "Fish &amp; chips &lt;fresh&gt;");
    expected.put(12, "caf&#233;, cr&#232;me br&#251;l&#233;e, &#128512;");
    expected.put(19, "Caf&#233; &lt;Ann&gt; &amp; Co");
    expected.put(21, "<!&#169; 2026 Ann --&gt; x>");
    EXPECT_EQ(doc.lines(), expected.lines());

    // The removal buttons find the line by the box's text.
    EXPECT_TRUE(blankHeadLine(doc, v.title));
    EXPECT_EQ(doc.line(19), "");

    writeImageName(doc, text("Café & Co.jpg"));
    EXPECT_EQ(doc.line(30), "Caf&#233; &amp; Co.jpg");
}

// The copyright line is "<!" text ">": a text starting with "-" would make it a real
// comment ("<!--") that hides the rest of the page, so that "-" is a reference.
TEST(PageInfo, CopyrightLineNeverOpensAComment) {
    // Only a leading "-" is replaced: "-- me" keeps its second dash and "a -- b" keeps both. A
    // text that starts with an angle bracket begins with a reference already, so its dashes stay.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"(c) 2026 Ann", "<!(c) 2026 Ann>"},
        {"-- me", "<!&#45;- me>"},
        {"->", "<!&#45;&gt;>"},
        {"<!--x-->", "<!&lt;!--x--&gt;>"},
        {"-", "<!&#45;>"},
        {"a -- b", "<!a -- b>"},
        {"", "<!>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(copyrightLine(c.text), QByteArray(c.line)) << c.text;
}

TEST(PageInfo, AuthorIsFoundInsideALineTheOthersOnlyAsTheWholeLine) {
    PageDocument doc = freshTemplate();
    doc.put(3, "by ~Unknown Author here");
    doc.put(6, "~Unkown Classification ");
    PageInfoValues v = panelDefaults();
    v.authorTicked = v.classificationTicked = true;
    v.author = "Ann";
    v.classification = "Shops";
    writePageInfo(doc, v);
    // The whole line is replaced, so the words around the placeholder go too. The classification
    // below has one trailing space, is therefore not equal to its placeholder, and stays.
    EXPECT_EQ(doc.line(3), "Ann");
    EXPECT_EQ(doc.line(6), "~Unkown Classification ");
}

TEST(PageInfo, AWrittenRowIsNotWrittenAgain) {
    PageDocument doc = freshTemplate();
    PageInfoValues v = panelDefaults();
    v.authorTicked = true;
    v.author = "Ann";
    writePageInfo(doc, v);
    ASSERT_TRUE(blankHeadLine(doc, "Ann"));
    EXPECT_EQ(doc.line(3), "");
    // Rows are found by their placeholder, which the first write used up. Blanking the line does
    // not bring it back, so the second write finds no place for "Bob".
    v.author = "Bob";
    writePageInfo(doc, v);
    EXPECT_EQ(doc.indexOfEqual("Bob"), -1);
}

TEST(PageInfo, RemovalLooksNoFurtherThanTheHeadEnd) {
    PageDocument doc = freshTemplate();
    doc.put(30, "Blank");  // the image line, below "</HEAD>"
    EXPECT_FALSE(blankHeadLine(doc, "Blank"));
    EXPECT_EQ(doc.line(30), "Blank");

    // An empty box empties the head's first empty line, which changes nothing.
    const QList<QByteArray> before = doc.lines();
    EXPECT_TRUE(blankHeadLine(doc, ""));
    EXPECT_EQ(doc.lines(), before);

    // Only the first equal line is emptied.
    doc.put(9, "same");
    doc.put(12, "same");
    EXPECT_TRUE(blankHeadLine(doc, "same"));
    EXPECT_EQ(doc.line(9), "");
    EXPECT_EQ(doc.line(12), "same");
}

TEST(PageInfo, ImageNameGoesTwoLinesBelowTheMapEnd) {
    PageDocument doc = freshTemplate();
    writeImageName(doc, "shop.jpg");
    EXPECT_EQ(doc.line(30), "shop.jpg");
    writeImageName(doc, "");
    EXPECT_EQ(doc.line(30), "");

    // With the map end at index 0 the name would go to index 2, past the last line; nothing is
    // written and no line is added.
    PageDocument lastTwo;
    lastTwo.append("</MAP>");
    lastTwo.append("<img src=\"");
    writeImageName(lastTwo, "shop.jpg");
    EXPECT_EQ(lastTwo.lines(), (QList<QByteArray>{"</MAP>", "<img src=\""}));

    PageDocument noPair = freshTemplate();
    noPair.put(29, "<IMG SRC=\"");
    writeImageName(noPair, "shop.jpg");
    EXPECT_EQ(noPair.line(30), "");
}

TEST(PublishPath, ExtensionOfTheFileNameBecomesHtml) {
    const QString s = QDir::separator();
    // Only a dot after the last separator starts an extension: "a.b.jpg" loses just its last part,
    // the dot in the folder "x.jpg" is ignored, and a name without an extension gets ".html"
    // added.
    const struct {
        QString image;
        QString page;
    } cases[] = {
        {s + "site" + s + "page.jpeg", s + "site" + s + "page.html"},
        {s + "site" + s + "a.b.jpg", s + "site" + s + "a.b.html"},
        {s + "site" + s + "SHOP.JPG", s + "site" + s + "SHOP.html"},
        {s + "x.jpg" + s + "page.jpg", s + "x.jpg" + s + "page.html"},
        {s + "x.jpg" + s + "page", s + "x.jpg" + s + "page.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pagePathForImage(c.image), c.page) << c.image.toStdString();
}
