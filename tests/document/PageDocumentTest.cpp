/*
 * Tests the page document as a list of byte lines: the template it starts from, its files, its
 * searches, and the listener that hears of changes. Template tests compare whole files with a copy
 * of the text kept here. The later tests drive the document with a repeatable stream of random
 * edits and compare its kept index, or the range it reports, with what a plain look at the lines
 * shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QFile>

#include "base/AppError.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "support/TempFolder.h"

namespace {

// The built-in template as a saved file must hold it, written out independently.
const char kExpectedTemplate[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
    "<HTML><HEAD>\r\n"
    "        <meta name=\"AUTHOR\" content=\"\r\n"
    "~Unknown Author\r\n"
    "\">\r\n"
    "        <meta name=\"CLASSIFICATION\" content=\"\r\n"
    "~Unkown Classification\r\n"
    "\">\r\n"
    "        <meta name=\"DESCRIPTION\" content=\"\r\n"
    "~Unknown Description\r\n"
    "\">\r\n"
    "        <meta name=\"KEYWORDS\" content=\"\r\n"
    "~Unknown Keywords\r\n"
    "\">\r\n"
    "       <meta name=\"PAGEICON220x110\" content=\"\r\n"
    "~n/a\r\n"
    "\"><! for search engines to display this page for searchers>\r\n"
    "\r\n"
    "<TITLE>\r\n"
    "~Blank\r\n"
    "</TITLE>\r\n"
    "<!~(c)>\r\n"
    "</HEAD>\r\n"
    "<BODY bgColor=#ffffff>\r\n"
    "<MAP NAME=\"DOC1\">\r\n"
    "<! area tags >\r\n"
    "\r\n"
    "\r\n"
    "</MAP>\r\n"
    "<img src=\"\r\n"
    "\r\n"
    "\" usemap=\"#DOC1\">\r\n"
    "</BODY>\r\n"
    "</HTML>\r\n"
    "\r\n";

// A helper that returns a value cannot use the ASSERT macros, which leave through a plain return,
// so a failed open is recorded with EXPECT and the test goes on with empty bytes. The file is
// opened without the Text flag, which keeps the CR LF pairs visible on each platform.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Bytes go out untranslated, so a test can mix kinds of line break. The file is flushed and closed
// when f goes out of scope, before the caller loads it.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// The temporary folder holds no template of its own, so the built-in one is taken. Its 35 lines
// include the empty one at the end, which is why the expected text closes with two CR LF pairs in
// a row.
TEST(PageTemplate, FreshDocumentSavesTheTemplateByteForByte) {
    TempFolder folder;
    PageDocument doc;
    fillFreshDocument(doc, folder.programFolder());
    ASSERT_EQ(doc.count(), 35);
    doc.saveToFile(folder.file("page.iicr"));
    EXPECT_EQ(readAll(folder.file("page.iicr")), QByteArray(kExpectedTemplate));
}

TEST(PageTemplate, StartupDocumentDiffersOnlyByTheSpaceAfterTheMapLine) {
    PageDocument doc;
    fillStartupDocument(doc);
    QByteArray expected(kExpectedTemplate);
    // The replaced text includes the line break, so the space has to sit between the closing
    // bracket and CR LF to match.
    expected.replace("<MAP NAME=\"DOC1\">\r\n", "<MAP NAME=\"DOC1\"> \r\n");
    EXPECT_EQ(doc.toBytes(), expected);
}

TEST(PageTemplate, InitmemoAppendsAfterExistingLines) {
    PageDocument doc;
    doc.append("kept");
    initmemo(doc);
    // One kept line and 35 template lines make 36, so the template's last, empty line (its index
    // 34) is found at index 35.
    ASSERT_EQ(doc.count(), 36);
    EXPECT_EQ(doc.line(0), "kept");
    EXPECT_EQ(doc.line(1), "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">");
    EXPECT_EQ(doc.line(35), "");
}

TEST(PageTemplate, CustomTemplateFileIsUsedAsItStands) {
    TempFolder folder;
    // The file name is the one looked up in the program folder. The text mixes CR LF and a bare
    // LF: the LF ends the second line, and the CR LF straight after it ends a third, empty one,
    // hence three lines.
    writeAll(folder.file("bl3799uef.fle"), "<html>\r\nno markers here\n\r\n");
    PageDocument doc;
    fillFreshDocument(doc, folder.programFolder());
    ASSERT_EQ(doc.count(), 3);
    EXPECT_EQ(doc.line(0), "<html>");
    EXPECT_EQ(doc.line(1), "no markers here");
    EXPECT_EQ(doc.line(2), "");
}

// Spaces around the text and a leading mark are ignored, but the rest must match whole and in the
// same case: "Unknown author" and "Blank page" count as typed text. The mark alone and an empty
// text are no placeholders either.
TEST(PageTemplate, PlaceholdersAreKnownWithOrWithoutTheirMark) {
    const std::pair<const char*, bool> cases[] = {
        {"~Unknown Author", true},
        {"Unknown Author", true},
        {"~Unkown Classification", true},
        {"Unkown Classification", true},
        {"~Unknown Description", true},
        {" Unknown Description ", true},
        {"Unknown Keywords", true},
        {"~Blank", true},
        {"Blank", true},
        {"~n/a", true},
        {"Unknown author", false},
        {"Blank page", false},
        {"Unknown Description of mine", false},
        {"", false},
        {"~", false},
    };
    for (const auto& [text, placeholder] : cases)
        EXPECT_EQ(isTemplatePlaceholder(QString::fromUtf8(text)), placeholder) << text;
}

TEST(PageDocumentFiles, RoundTripKeepsAnyBytesAndAnEmptyLastLine) {
    TempFolder folder;
    PageDocument doc;
    doc.append(QByteArray("caf\xE9 \xA9 2024"));  // a Windows code page, not UTF-8
    // The length is given because these seven bytes are raw data: three that form no valid UTF-8,
    // then a space and "raw".
    doc.append(QByteArray("\xFF\xFE\x80 raw", 7));
    doc.append("  leading and trailing  ");
    doc.append("");
    doc.saveToFile(folder.file("doc.iicr"));
    const QByteArray bytes = readAll(folder.file("doc.iicr"));
    // The first CR LF ends the line with the spaces, the second ends the empty line. With one of
    // them missing, the empty last line would be lost on loading.
    EXPECT_TRUE(bytes.endsWith("  leading and trailing  \r\n\r\n"));

    PageDocument back;
    back.append("old content is replaced");
    back.loadFromFile(folder.file("doc.iicr"));
    EXPECT_EQ(back.lines(), doc.lines());
}

// A break ends a line rather than separating two, so a break at the very end adds no further line,
// and text without a final break still counts as a line.
TEST(PageDocumentFiles, LoadSplitsAtEveryKindOfLineBreak) {
    const QList<QByteArray> expected = {"one", "two", "", "three"};
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"CR LF", "one\r\ntwo\r\n\r\nthree\r\n"},
        {"LF", "one\ntwo\n\nthree\n"},
        {"CR", "one\rtwo\r\rthree\r"},
        {"mixed", "one\rtwo\n\r\nthree"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageDocument::splitLines(c.bytes), expected) << c.name;
    // No bytes give no lines, while one break alone gives one empty line; a save and a load can
    // therefore tell an empty document from one holding an empty line.
    EXPECT_TRUE(PageDocument::splitLines("").isEmpty());
    EXPECT_EQ(PageDocument::splitLines("\r\n"), QList<QByteArray>{""});
}

TEST(PageDocumentFiles, FailuresNameTheFile) {
    TempFolder folder;
    PageDocument doc;
    doc.append("x");
    // The folder part does not exist, so the same path fails for creating as well as for opening.
    const QString missing = folder.file("no-such-folder/doc.iicr");
    try {
        doc.saveToFile(missing);
        FAIL() << "saving into a missing folder succeeded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Cannot create file " + missing);
    }
    try {
        doc.loadFromFile(missing);
        FAIL() << "loading a missing file succeeded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Cannot open file " + missing);
    }
    // The line from before is still there: a failed load must not empty the document first.
    EXPECT_EQ(doc.count(), 1);
}

// A document larger than 64 MiB would take several times its size in memory: it is
// refused as a file that cannot be read, and the document stays. 64 MiB still loads.
TEST(PageDocumentFiles, LargerThan64MiBIsRefused) {
    TempFolder folder;
    const QString big = folder.file("big.iicr");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(PageDocument::maxFileBytes + 1));  // sparse: takes no disk space
    file.close();
    PageDocument doc;
    doc.append("kept");
    try {
        doc.loadFromFile(big);
        FAIL() << "a file of 64 MiB and one byte was loaded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Cannot open file " + big);
    }
    EXPECT_EQ(doc.lines(), QList<QByteArray>{"kept"});

    // Cut to exactly the limit, the file loads. It holds zero bytes without a break, so it becomes
    // a single line as long as the file.
    ASSERT_TRUE(QFile::resize(big, PageDocument::maxFileBytes));
    doc.loadFromFile(big);
    ASSERT_EQ(doc.count(), 1);
    EXPECT_EQ(doc.line(0).size(), PageDocument::maxFileBytes);
}

TEST(PageDocumentMarkers, SearchesAreExactAndFromTheStart) {
    PageDocument doc;
    initmemo(doc);
    // These numbers are the template's line indexes counted from 0; moving a template line shifts
    // them.
    EXPECT_EQ(doc.indexOfContaining("<! area tags >"), 25);
    EXPECT_EQ(doc.indexOfEqual("</HEAD>"), 22);
    EXPECT_EQ(doc.indexOfEqual("</head>"), -1);
    // The equal search wants the whole line, so a mere beginning finds nothing, while the
    // containing search below stops at the first hit, the author line at 3.
    EXPECT_EQ(doc.indexOfEqual("~Unknown"), -1);
    EXPECT_EQ(doc.indexOfContaining("~Unknown"), 3);
}

namespace {

const QByteArray kMarker = "<! area tags >";

// One change of the document chosen by state: a line inserted, put, removed or
// appended, several lines inserted or removed at once, now and then the document
// cleared or set anew. Lines with the marker are among them.
void randomChange(PageDocument& d, unsigned& state, int step) {
    // Unsigned arithmetic wraps around by definition, so a given start value yields the same edits
    // in each run and a failing step can be repeated.
    state = state * 1103515245u + 12345u;
    const int op = (state >> 16) % 8;
    const bool withMarker = (state >> 8) % 3 == 0;
    // The "z" in front keeps the marker from being the whole line, so an index that looked for
    // equal lines would miss it.
    const QByteArray text = withMarker ? "z" + kMarker : "plain" + QByteArray::number(step);
    // An empty document gives 0 here, which avoids a division by zero; insertion at 0 is then
    // still valid.
    const qsizetype at = d.count() == 0 ? 0 : qsizetype((state >> 4) % d.count());
    const qsizetype many = (state >> 12) % 6;
    switch (op) {
        case 0:
            d.insert(at, text);
            break;
        case 1:
            if (d.count() > 0)
                d.put(at, text);
            break;
        case 2:
            if (d.count() > 0)
                d.remove(at);
            break;
        case 3:
            d.append(text);
            break;
        case 4:
            // These two resets need both this operation and the right step, so they are rare and
            // the document has time to grow. On other steps this operation changes nothing.
            if (step % 500 == 4)
                d.clear();
            else if (step % 500 == 254)
                d.setLines({"a", text, "b"});
            break;
        case 5: {
            QList<QByteArray> lines;
            for (qsizetype k = 0; k < many; ++k)
                lines << (k % 2 ? text : "plain" + QByteArray::number(k));
            // The remainder is taken of count + 1, so the place just after the last line can come
            // up too. With many at 0 the list is empty and nothing should change.
            d.insertLines((state >> 3) % (d.count() + 1), lines);
            break;
        }
        default:
            d.removeLines(at, std::min(many, d.count() - at));
            break;
    }
}

}  // namespace

// The kept index of lines holding a text agrees with a plain search after any
// sequence of changes.
TEST(PageDocument, LinesContainingFollowsEveryChange) {
    // Compared as std::vector: Qt 6.4's QList comparison hands memcmp null pointers
    // for two empty lists, which the sanitizer run reports.
    auto indexed = [&](const PageDocument& d) {
        const QList<qsizetype>& l = d.linesContaining(kMarker);
        return std::vector<qsizetype>(l.begin(), l.end());
    };
    auto naive = [&](const PageDocument& d) {
        std::vector<qsizetype> hits;
        for (qsizetype i = 0; i < d.count(); ++i) {
            if (d.line(i).contains(kMarker))
                hits.push_back(i);
        }
        return hits;
    };
    PageDocument d;
    for (const char* l : {"a", "x<! area tags >y", "b", "<! area tags >"})
        d.append(l);
    // This first query comes before the changes, so an index built here has to be kept right
    // through the 3000 steps that follow.
    ASSERT_EQ(indexed(d), naive(d));
    unsigned state = 7;
    for (int step = 0; step < 3000; ++step) {
        randomChange(d, state, step);
        ASSERT_EQ(indexed(d), naive(d)) << "step " << step;
    }
}

// Every change, and every batch of changes, is told once, as the range it touched:
// the lines before it and after it are the lines that were there, and the lines in
// it are the ones that came. A batch that changed nothing is not told.
TEST(PageDocument, EachChangeAndEachBatchIsToldOnceAsItsRange) {
    PageDocument d;
    initmemo(d);
    QList<PageChange> told;
    d.setChangeListener([&](const PageChange& c) { told << c; });
    unsigned state = 11;
    for (int step = 0; step < 3000; ++step) {
        const std::vector<QByteArray> before(d.lines().begin(), d.lines().end());
        told.clear();
        // One step in three runs 0, 2, 3 or 4 changes inside a batch, or a single one without it
        // when the remainder is 1; the other steps make one plain change.
        const int changes = step % 3 == 0 ? int(state % 5) : 1;
        if (changes == 1) {
            randomChange(d, state, step);
        } else {
            const PageDocument::Batch batch(d);
            // Two batches are nested, and they end inner first at the closing brace. The end of
            // the inner one must not be told on its own, or two reports would arrive for one step.
            const PageDocument::Batch inner(d);
            for (int k = 0; k < changes; ++k)
                randomChange(d, state, step);
        }
        const std::vector<QByteArray> after(d.lines().begin(), d.lines().end());
        if (told.isEmpty()) {
            // Nothing told: nothing changed (an empty insertion or removal, or a
            // batch without changes).
            ASSERT_EQ(before, after) << "step " << step;
            continue;
        }
        ASSERT_EQ(told.size(), 1) << "step " << step;
        const PageChange& c = told.first();
        ASSERT_GE(c.at, 0);
        ASSERT_GE(c.removed, 0);
        ASSERT_GE(c.inserted, 0);
        ASSERT_LE(c.at + c.removed, qsizetype(before.size())) << "step " << step;
        // With 35 lines before and a report of 3 inserted at 26, there must be 38 after.
        ASSERT_EQ(qsizetype(before.size()) - c.removed + c.inserted, qsizetype(after.size()))
            << "step " << step;
        // A replacement makes no promise about kept lines, so it must span the whole old and the
        // whole new document.
        if (c.replaced) {
            ASSERT_EQ(c, (PageChange{0, qsizetype(before.size()), qsizetype(after.size()), true}));
            continue;
        }
        ASSERT_TRUE(std::equal(before.begin(), before.begin() + c.at, after.begin())) << "step " << step;
        ASSERT_TRUE(
            std::equal(before.begin() + c.at + c.removed, before.end(), after.begin() + c.at + c.inserted))
            << "step " << step;
    }
}

// The changes a paste and its undo make: one range each.
TEST(PageDocument, ManyLinesComeAndGoAsOneChange) {
    PageDocument d;
    initmemo(d);
    QList<PageChange> told;
    d.setChangeListener([&](const PageChange& c) { told << c; });
    const QList<QByteArray> lines(1000, "<AREA>");
    d.insertLines(26, lines);
    d.removeLines(26, 1000);
    initmemo(d);
    {
        // A page cleared and filled line by line is one replacement.
        const PageDocument::Batch batch(d);
        d.clear();
        for (const char* l : {"a", "<! area tags >", "b"})
            d.append(l);
    }
    // The insertion and the removal cancel out, so initmemo adds its 35 lines at the end of 35.
    // The batch then replaces these 70 lines by 3, told once although it holds four calls.
    EXPECT_EQ(told, (QList<PageChange>{{26, 0, 1000}, {26, 1000, 0}, {35, 0, 35}, {0, 70, 3, true}}));
    EXPECT_EQ(d.lines(), (QList<QByteArray>{"a", "<! area tags >", "b"}));
}
