#include <gtest/gtest.h>

#include "document/AccessiblePage.h"
#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"
#include "document/SmallScreenFit.h"

namespace {

PageDocument pageOf(const QList<QByteArray>& lines) {
    PageDocument page;
    page.setLines(lines);
    return page;
}

// Lines as one text, so that a failure shows them readably.
std::string text(const QList<QByteArray>& lines) {
    return lines.join('\n').toStdString();
}

QList<QByteArray> accessible(const QList<QByteArray>& lines, const QByteArray& description = "Shop",
                             const QByteArray& language = "en") {
    PageDocument page = pageOf(lines);
    makeAccessible(page, {true, description, language});
    return page.lines();
}

// The template's page with a picture named and the copyright written, as "Done" leaves it.
PageDocument templatePage() {
    PageDocument page;
    initmemo(page);
    writeImageName(page, "page.jpg");
    page.put(21, copyrightLine("(c) Ann"));
    return page;
}

}  // namespace

// On the template's page: the doctype, the language and the character set in the first
// two lines, the three "<! … >" lines as comments, the description as the picture's ALT
// in the image tag's closing line; every other line as it was, none added.
TEST(AccessiblePage, TemplatePage) {
    const PageDocument page = templatePage();
    QList<QByteArray> want = page.lines();
    want[0] = "<!DOCTYPE html>";
    want[1] = "<HTML lang=\"pt-BR\"><HEAD><meta charset=\"utf-8\">";
    want[16] = "\"><!-- for search engines to display this page for searchers-->";
    want[21] = "<!--(c) Ann-->";
    want[25] = "<!-- area tags -->";
    want[31] = "\" usemap=\"#DOC1\" alt=\"A &quot;shop&quot; &lt;&amp;&gt; caf&#233;\">";
    EXPECT_EQ(text(accessible(page.lines(), "A \"shop\" <&> caf\xC3\xA9", "pt-BR")), text(want));

    // With the small-screen fit the ALT goes before the image tag's end as well.
    PageDocument fitted = page;
    addSmallScreenFit(fitted);
    const QList<QByteArray> lines = accessible(fitted.lines());
    EXPECT_EQ(lines[imageTagEnd(pageOf(lines))],
              "\" usemap=\"#DOC1\" style=\"max-width:100%;height:auto\" alt=\"Shop\">");

    // Unticked, nothing changes.
    PageDocument untouched = page;
    makeAccessible(untouched, {false, "Shop", "en"});
    EXPECT_EQ(untouched.lines(), page.lines());
}

// "<! … >" becomes "<!-- … -->"; real comments, CDATA, script blocks and a "<!" without
// its ">" stay, and text inside a real comment running over lines is not touched.
TEST(AccessiblePage, BogusCommentsBecomeRealOnes) {
    const struct {
        QList<QByteArray> in, out;
    } cases[] = {
        {{"<!x>"}, {"<!--x-->"}},
        {{"<!a> and <!b>"}, {"<!--a--> and <!--b-->"}},
        {{"<!-- real --> <!x>"}, {"<!-- real --> <!--x-->"}},
        {{"<!--> <!x>"}, {"<!--> <!--x-->"}},
        {{"<!ends->"}, {"<!--ends- -->"}},
        {{"<![CDATA[x]]> <!no end"}, {"<![CDATA[x]]> <!no end"}},
        {{"<!-- starts", "<!x>", "ends -->", "<!y>"}, {"<!-- starts", "<!x>", "ends -->", "<!--y-->"}},
        {{"<script>", "var s = '<!x>';", "</script>", "<!y>"},
         {"<script>", "var s = '<!x>';", "</script>", "<!--y-->"}},
        {{"<script>var s = '<!x>';</script><!y>"}, {"<script>var s = '<!--x-->';</script><!--y-->"}},
    };
    for (const auto& c : cases) {
        QList<QByteArray> want = c.out;
        want.prepend("<!DOCTYPE html>");
        want.insert(1, "<html lang=\"en\">");
        want.insert(2, "<meta charset=\"utf-8\">");
        EXPECT_EQ(text(accessible(c.in)), text(want));
    }
}

// A page written elsewhere: what it lacks is added where a browser expects it, what it
// has of its own (a language, a character set, the picture's ALT) is kept.
TEST(AccessiblePage, PagesOfOtherShapes) {
    EXPECT_EQ(accessible({"<title>T</title>", "<p>x</p>"}),
              (QList<QByteArray>{"<!DOCTYPE html>", "<html lang=\"en\">", "<meta charset=\"utf-8\">",
                                 "<title>T</title>", "<p>x</p>"}));
    EXPECT_EQ(accessible({"", "<!doctype HTML PUBLIC \"x\"><html><head>"}),
              (QList<QByteArray>{"", "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"}));
    const QList<QByteArray> own = {"<!DOCTYPE html>",
                                   "<html lang=\"de\"><head><meta http-equiv=\"Content-Type\" "
                                   "content=\"text/html; charset=utf-8\"><title>T</title></head><body>",
                                   "<MAP NAME=\"DOC1\">",
                                   "</MAP>",
                                   "<img src=\"",
                                   "page.jpg",
                                   "\" usemap=\"#DOC1\" ALT=\"Mine\">",
                                   "</body></html>"};
    EXPECT_EQ(accessible(own), own);
    // A language that is no tag is not written; the rest is.
    const QList<QByteArray> noTag = accessible(templatePage().lines(), "Shop", "en US\" onload=\"x");
    EXPECT_EQ(noTag[1], "<HTML><HEAD><meta charset=\"utf-8\">");
    EXPECT_EQ(noTag[0], "<!DOCTYPE html>");
}

// Lines that are not UTF-8 are Windows-1252 and are written in UTF-8, which the page
// then declares; UTF-8 lines stay as they are.
TEST(AccessiblePage, WindowsLinesBecomeUtf8) {
    PageDocument page = pageOf({"<TITLE>Caf\xE9 \x80 \x93</TITLE>", "<p>Caf\xC3\xA9</p>"});
    makeUtf8(page);
    EXPECT_EQ(page.lines(), (QList<QByteArray>{"<TITLE>Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C</TITLE>",
                                               "<p>Caf\xC3\xA9</p>"}));
}
