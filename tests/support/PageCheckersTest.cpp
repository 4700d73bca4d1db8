/*
 * Tests the page checkers against real pages, so axe-core, Chromium, java and the Nu checker must
 * be installed for the first two tests. One page comes from the program's own template and has
 * known faults, the other is written to have none; the first test checks both through
 * PageCheckers, the second through the command-line program, with an SVG added. The third points
 * PageCheckers at a temporary folder, where the checkers are missing, and expects a named failure.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"
#include "support/PageCheckers.h"

namespace {

// A set, so the order of the rules and a rule reported twice do not matter to the comparison.
QSet<QString> axeIds(const QJsonArray& violations) {
    QSet<QString> ids;
    for (const QJsonValue& v : violations)
        ids << v.toObject().value("id").toString();
    return ids;
}

// Unlike axeIds(), this keeps order and repeats, so the number of messages can be checked.
QStringList nuMessages(const QJsonArray& errors) {
    QStringList messages;
    for (const QJsonValue& e : errors)
        messages << e.toObject().value("message").toString();
    return messages;
}

// A failed write marks the test as failed but does not stop it; the path is returned either way.
// Folders in name must exist already.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << qPrintable(path);
    return path;
}

// The page the template gives, with a picture named: what every page published
// without any addition is like.
QByteArray templatePage() {
    PageDocument page;
    initmemo(page);
    writeImageName(page, "page.jpg");
    return page.toBytes();
}

// Each part answers a rule: the doctype, the language, the title, and an alt text on both the
// picture and the area. Removing one can make the page fail.
const QByteArray kPassingPage =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Shop</title></head>\n"
    "<body><map name=\"m\"><area shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\" alt=\"Shoes\"></map>\n"
    "<img src=\"page.jpg\" alt=\"The shop\" usemap=\"#m\"></body></html>\n";

class PageCheckersTest : public ::testing::Test {
protected:
    // QCoreApplication keeps references to argc and argv, so they are members declared before app:
    // they are built first and outlive it. QProcess and the other Qt classes used here rely on app
    // existing during the test.
    int argc = 1;
    char name[5] = "test";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
};

// The faults of the template's page, as web authors see them: no ALT on the
// picture, no language; a quirks-mode doctype, three bogus comments.
TEST_F(PageCheckersTest, FindWhatIsWrongWithTheTemplatesPageAndNothingOnAPageThatPasses) {
    PageCheckers checkers;
    ASSERT_TRUE(checkers.start()) << qPrintable(checkers.error());
    const QString bad = writeFile(dir, "template.html", templatePage());
    const QString good = writeFile(dir, "passing.html", kPassingPage);

    const std::optional<QJsonArray> badAxe = checkers.axeViolations(bad);
    ASSERT_TRUE(badAxe) << qPrintable(checkers.error());
    EXPECT_EQ(axeIds(*badAxe), (QSet<QString>{"image-alt", "html-has-lang"}))
        << qPrintable(PageCheckers::describe(*badAxe));
    const std::optional<QJsonArray> goodAxe = checkers.axeViolations(good);
    ASSERT_TRUE(goodAxe) << qPrintable(checkers.error());
    EXPECT_TRUE(goodAxe->isEmpty()) << qPrintable(PageCheckers::describe(*goodAxe));

    // Both files go into one run of the checker. The loop then requires every error to belong to
    // the bad page, which is how the good one is shown to have none.
    const std::optional<QJsonArray> nu = checkers.nuErrors({bad, good});
    ASSERT_TRUE(nu) << qPrintable(checkers.error());
    QStringList badMessages;
    for (const QJsonValue& e : *nu) {
        EXPECT_EQ(e.toObject().value("file").toString(), bad) << qPrintable(PageCheckers::describe(*nu));
        badMessages << e.toObject().value("message").toString();
    }
    // The five are one doctype error, three bogus comments and one missing alt. This is an ASSERT
    // because badMessages[0] below needs a non-empty list.
    ASSERT_EQ(badMessages.size(), 5) << qPrintable(badMessages.join('\n'));
    EXPECT_TRUE(badMessages[0].startsWith("Quirky doctype")) << qPrintable(badMessages[0]);
    EXPECT_EQ(badMessages.filter("Bogus comment").size(), 3);
    EXPECT_EQ(badMessages.filter("must have an \u201Calt\u201D attribute").size(), 1);
}

// The program the other tests and a developer use on files: its JSON report and
// its exit status.
TEST_F(PageCheckersTest, CheckPageProgramReportsEachFileAsJson) {
    const QString bad = writeFile(dir, "template.html", templatePage());
    const QString good = writeFile(dir, "passing.html", kPassingPage);
    const QString svg = writeFile(dir, "outline.svg",
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                  "<rect x=\"1\" y=\"1\" width=\"8\" height=\"8\" bogus=\"1\"/></svg>\n");
    QProcess run;
    // The good page comes first on purpose: the results are read by position below, so files[0],
    // files[1] and files[2] must follow the order of these arguments.
    run.start(ZENDOLYN_CHECK_PAGE, {good, bad, svg});
    ASSERT_TRUE(run.waitForFinished(180000));
    // One status covers the whole run: it is 1 here although the first file has no findings.
    EXPECT_EQ(run.exitCode(), 1) << run.readAllStandardError().constData();
    const QJsonArray files =
        QJsonDocument::fromJson(run.readAllStandardOutput()).object().value("files").toArray();
    ASSERT_EQ(files.size(), 3);
    const QJsonObject passing = files[0].toObject(), failing = files[1].toObject(),
                      picture = files[2].toObject();
    EXPECT_EQ(passing.value("file").toString(), good);
    EXPECT_TRUE(passing.value("axe").toArray().isEmpty());
    EXPECT_TRUE(passing.value("nu").toArray().isEmpty());
    EXPECT_EQ(axeIds(failing.value("axe").toArray()), (QSet<QString>{"image-alt", "html-has-lang"}));
    EXPECT_EQ(failing.value("nu").toArray().size(), 5);
    const QStringList svgErrors = nuMessages(picture.value("nu").toArray());
    // The made-up attribute bogus="1" is the picture's single fault, so one message naming it
    // shows that the SVG was really checked.
    ASSERT_EQ(svgErrors.size(), 1) << qPrintable(svgErrors.join('\n'));
    EXPECT_TRUE(svgErrors[0].contains("bogus")) << qPrintable(svgErrors[0]);
}

// Checkers that are not installed fail the check with their name; they never pass.
TEST_F(PageCheckersTest, MissingCheckerIsNamed) {
    PageCheckers checkers(dir.path());
    EXPECT_FALSE(checkers.start());
    EXPECT_TRUE(checkers.error().startsWith("axe-core is not installed")) << qPrintable(checkers.error());
    // The optional itself must be empty. An empty array would convert to true here and would mean
    // a page without findings. Both checks call start() again and fail there.
    EXPECT_FALSE(checkers.axeViolations(writeFile(dir, "passing.html", kPassingPage)));
    EXPECT_FALSE(checkers.nuErrors({dir.filePath("passing.html")}));

    ASSERT_TRUE(QDir(dir.path()).mkpath("node_modules/axe-core"));
    writeFile(dir, "node_modules/axe-core/axe.min.js", "var axe = {};");
    PageCheckers withoutNu(dir.path());
    EXPECT_FALSE(withoutNu.start());
    EXPECT_TRUE(withoutNu.error().startsWith("the Nu Html Checker is not installed"))
        << qPrintable(withoutNu.error());
}

}  // namespace
