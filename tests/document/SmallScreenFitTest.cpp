#include <functional>

#include <gtest/gtest.h>

#include "FittedPageLines.h"
#include "areas/AreaTag.h"
#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"
#include "document/SmallScreenFit.h"

namespace {

const QByteArray kArea =
    R"(<AREA SHAPE="RECT" ALT="One" COORDS="1,2,30,40" HREF="one.html" TARGET="_self" >)";

// A page as "Done" leaves it: the template with an area, the title, the copyright
// and the picture's name written.
PageDocument plainPage() {
    PageDocument doc;
    initmemo(doc);
    insertBelowAreaMarkers(doc, kArea);
    PageInfoValues v;
    v.title = "Shop";
    v.copyright = "(c) Ann";
    writePageInfo(doc, v);
    writeImageName(doc, "page.jpg");
    return doc;
}

// The same page fitting small screens, written out line by line.
QList<QByteArray> fittedLines(const PageDocument& plain) {
    QList<QByteArray> lines = plain.lines();
    const qsizetype closing = lines.indexOf("\" usemap=\"#DOC1\">");
    lines[closing] = kFittedPageImageEnd;
    for (qsizetype k = 0; k < kFittedPageScript.size(); ++k)
        lines.insert(closing + 1 + k, kFittedPageScript[k]);
    lines.insert(lines.indexOf("</HEAD>"), kFittedPageViewport);
    return lines;
}

QByteArray bytesOf(const QList<QByteArray>& lines) {
    PageDocument doc;
    for (const QByteArray& l : lines)
        doc.append(l);
    return doc.toBytes();
}

}  // namespace

// "Done" with the box ticked (true) or not (false), in order, on a page as the Parts
// leave it: the page's bytes either as they were or with the three additions, never
// anything in between.
TEST(SmallScreenFit, DoneTickedAndUntickedGiveThePlainOrTheFittedBytes) {
    struct Case {
        const char* name;
        QList<bool> ticks;
        bool fitted;
    };
    const Case cases[] = {
        {"unticked", {false}, false},
        {"ticked", {true}, true},
        {"ticked twice", {true, true}, true},
        {"ticked then unticked", {true, false}, false},
        {"ticked, unticked, ticked", {true, false, true}, true},
    };
    const QByteArray plain = plainPage().toBytes();
    const QByteArray fitted = bytesOf(fittedLines(plainPage()));
    for (const Case& c : cases) {
        PageDocument doc = plainPage();
        for (bool tick : c.ticks)
            tick ? addSmallScreenFit(doc) : removeSmallScreenFit(doc);
        EXPECT_EQ(doc.toBytes(), c.fitted ? fitted : plain) << c.name;
    }
}

// On a fitted page the other writers find their lines as before: writing areas,
// page information and the picture's name before or after fitting gives the same
// page.
TEST(SmallScreenFit, TheOtherWritersFindTheirLinesInAFittedPage) {
    const std::function<void(PageDocument&)> writers = [](PageDocument& doc) {
        insertBelowAreaMarkers(doc, kArea);
        PageInfoValues v;
        v.authorTicked = v.classificationTicked = v.descriptionTicked = v.keywordsTicked = true;
        v.author = "Ann";
        v.classification = "Shops";
        v.description = "A shop";
        v.keywords = "shop";
        v.title = "Shop";
        v.copyright = "(c) Ann";
        writePageInfo(doc, v);
        writeImageName(doc, "shop.jpg");
    };
    PageDocument writtenThenFitted;
    initmemo(writtenThenFitted);
    writers(writtenThenFitted);
    addSmallScreenFit(writtenThenFitted);

    PageDocument fittedThenWritten;
    initmemo(fittedThenWritten);
    addSmallScreenFit(fittedThenWritten);
    writers(fittedThenWritten);
    EXPECT_EQ(fittedThenWritten.toBytes(), writtenThenFitted.toBytes());
    EXPECT_EQ(fittedThenWritten.line(fittedThenWritten.indexOfEqual("</MAP>") + 2), "shop.jpg");

    // The removal buttons search the head only; no text of theirs matches an added line.
    const QByteArray before = fittedThenWritten.toBytes();
    for (const QByteArray& line : kFittedPageScript + QList<QByteArray>{kFittedPageViewport})
        EXPECT_FALSE(blankHeadLine(fittedThenWritten, line)) << line.constData();
    EXPECT_EQ(fittedThenWritten.toBytes(), before);
}

TEST(SmallScreenFit, PagesNotShapedLikeTheTemplateAreLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(PageDocument&)> build;
        bool fitLeavesAlone;
    };
    const Case cases[] = {
        {"a custom template with its image tag on one line",
         [](PageDocument& doc) {
             doc.append("<HTML><HEAD></HEAD><BODY><MAP NAME=\"m\"></MAP>");
             doc.append("<img src=\"x.jpg\" usemap=\"#m\">");
             doc.append("</BODY></HTML>");
         },
         true},
        {"the map end and the image line end the document",
         [](PageDocument& doc) {
             doc.append("</HEAD>");
             doc.append("</MAP>");
             doc.append("<img src=\"");
             doc.append("x.jpg");
         },
         true},
        // Nothing below a script's first line is taken away without its end line.
        {"a script's first line without its end line",
         [](PageDocument& doc) {
             initmemo(doc);
             doc.insert(32, kFittedPageScript.first());
         },
         false},
    };
    for (const Case& c : cases) {
        PageDocument doc;
        c.build(doc);
        const QByteArray before = doc.toBytes();
        removeSmallScreenFit(doc);
        EXPECT_EQ(doc.toBytes(), before) << c.name;
        if (c.fitLeavesAlone) {
            addSmallScreenFit(doc);
            EXPECT_EQ(doc.toBytes(), before) << c.name;
        }
    }
}

// A script written by an earlier version of the block is renewed, not doubled.
TEST(SmallScreenFit, AnAlteredScriptIsRenewed) {
    PageDocument doc = plainPage();
    addSmallScreenFit(doc);
    const qsizetype first = doc.indexOfEqual(kFittedPageScript.first());
    doc.put(first + 2, "  var old = 1;");
    doc.insert(first + 3, "  old = 2;");
    addSmallScreenFit(doc);
    EXPECT_EQ(doc.toBytes(), bytesOf(fittedLines(plainPage())));
}
