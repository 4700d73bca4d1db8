#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "project/Project.h"
#include "project/ProjectFile.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

TEST(ProjectFile, LinesAreTakenAsUtf8WhenValidOtherwiseAsWindows1252) {
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"Caf\xc3\xa9 \xe2\x82\xac", QString::fromUtf8("Café €")},  // UTF-8
        {"Caf\xe9", QString::fromUtf8("Café")},                     // Windows-1252
        {"\x80 \x93quoted\x94 \x9f", QString::fromUtf8("€ “quoted” Ÿ")},
        {"\xc3", QString::fromUtf8("Ã")},                                // a lone lead byte is not UTF-8
        {"\xef\xbb\xbf\xef\xbb\xbfx", QString(2, QChar(0xFEFF)) + "x"},  // marks are kept
        {"", ""},
    };
    // The bytes are printed as hex on failure because several cases are not valid UTF-8 and would
    // garble the message.
    for (const Case& c : cases)
        EXPECT_EQ(ProjectFile::decodeLine(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(ProjectFile, EncodesEveryLineWithCrLfAndReadsItBack) {
    const QStringList lines = {
        "C:\\Projects\\site.iicr",   QString::fromUtf8("Zoë"), "", "d", "k", "t", "site.jpg",
        QString::fromUtf8("© 2026"), "me@example.com"};
    const QByteArray bytes = ProjectFile::encode(lines);
    EXPECT_TRUE(bytes.endsWith("me@example.com\r\n"));
    // Nine lines give nine line ends: the empty third line has its own, and so does the last line.
    EXPECT_EQ(bytes.count("\r\n"), 9);
    EXPECT_EQ(ProjectFile::decode(bytes), lines);
    // Files written elsewhere may end their lines differently.
    EXPECT_EQ(ProjectFile::decode("a\nb\rc\r\n"), QStringList({"a", "b", "c"}));
}

TEST(ProjectFile, RefusesFilesThatCannotBeProjects) {
    TempFolder folder;
    const QString ok = folder.file("ok.zdlp");
    writeFileBytes(ok, "a\r\nb\r\n");
    QStringList lines = {"untouched"};
    ASSERT_TRUE(ProjectFile::read(ok, lines));
    EXPECT_EQ(lines, QStringList({"a", "b"}));

    struct Case {
        const char* name;
        // The binary case passes its length, 12, because a plain literal would end at its first
        // zero byte.
        QByteArray bytes;
    } refused[] = {
        {"empty.zdlp", ""},
        {"binary.zdlp", QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 12)},
        {"huge.zdlp", QByteArray(ProjectFile::kMaxProjectFileSize + 1, 'x')},
    };
    for (const Case& c : refused) {
        writeFileBytes(folder.file(c.name), c.bytes);
        // Reset each round, so that a refused read that changed the list shows up under its own
        // case.
        lines = {"untouched"};
        EXPECT_FALSE(ProjectFile::read(folder.file(c.name), lines)) << c.name;
        EXPECT_EQ(lines, QStringList({"untouched"})) << c.name;
    }
    EXPECT_FALSE(ProjectFile::read(folder.file("missing.zdlp"), lines));
    // The largest allowed file is read.
    writeFileBytes(folder.file("max.zdlp"), QByteArray(ProjectFile::kMaxProjectFileSize, 'y'));
    // The limit is inclusive: this size passes, while one byte more is refused above.
    EXPECT_TRUE(ProjectFile::read(folder.file("max.zdlp"), lines));
}

TEST(ProjectFile, WriteReplacesTheFileOnlyWhenComplete) {
    TempFolder folder;
    const QString path = folder.file("p.zdlp");
    ASSERT_TRUE(ProjectFile::write(path, {"one", "two"}));
    EXPECT_EQ(fileBytes(path), QByteArray("one\r\ntwo\r\n"));
    // A folder that does not exist cannot hold the file.
    EXPECT_FALSE(ProjectFile::write(folder.file("missing") + QDir::separator() + "p.zdlp", {"x"}));
}

TEST(ProjectFile, FindsThePageDocumentWhereStoredOrBesideAMovedProject) {
    TempFolder folder;
    const QString project = folder.file("Projects") + QDir::separator() + "site.zdlp";
    const QString beside = folder.file("Projects") + QDir::separator() + "site.iicr";
    const QString elsewhere = folder.file("site2.iicr");
    writeFileBytes(elsewhere, "x\r\n");

    EXPECT_EQ(ProjectFile::findDocument(elsewhere, project), elsewhere);
    // Moved: the stored path is gone, the file of the same name is beside the project.
    EXPECT_EQ(ProjectFile::findDocument("C:\\Old Place\\Projects\\site.iicr", project), QString());
    // Written only now, because the check above needs the folder beside the project to lack this
    // file.
    writeFileBytes(beside, "y\r\n");
    // Only the last part of the stored path counts here, whether backslashes, slashes or nothing
    // precede it, so a path from another system still leads to site.iicr.
    for (const QString stored :
         {"C:\\Old Place\\Projects\\site.iicr", "/home/someone/Projects/site.iicr", "site.iicr"})
        EXPECT_EQ(ProjectFile::findDocument(stored, project), beside) << stored.toStdString();
    // A byte-order mark before the path (a file saved by an editor) is no part of it.
    EXPECT_EQ(ProjectFile::findDocument(QChar(0xFEFF) + elsewhere, project), elsewhere);
    // A stored path that names a folder or nothing finds nothing.
    EXPECT_EQ(ProjectFile::findDocument("C:\\Old Place\\", project), QString());
    EXPECT_EQ(ProjectFile::findDocument("", project), QString());
}

TEST(ProjectFile, ProjectNameIsTheFileNameCutBeforeItsFirstDot) {
    const QString sep = QDir::separator();
    EXPECT_EQ(ProjectFile::projectNameOf(sep + "p" + sep + "Project1.zdlp"), "Project1");
    EXPECT_EQ(ProjectFile::projectNameOf(sep + "p" + sep + "site.old.zdlp"), "site");
    // The dot in the folder p.q does not cut the name, and the letter case is kept.
    EXPECT_EQ(ProjectFile::projectNameOf(sep + "p.q" + sep + "SITE.ZDLP"), "SITE");
    // The first dot is the first character here, so nothing is left before it.
    EXPECT_EQ(ProjectFile::projectNameOf(sep + "p" + sep + ".zdlp"), "");
}

// "Accessible, valid page" and its texts are lines after the ninth, each written only
// when set, among the other ticks in any order; a line break cannot split a text, and
// a project written on Windows keeps its accents.
TEST(ProjectFile, AccessiblePageLinesAfterTheNinth) {
    const QStringList nine = {"p.iicr", "a", "c", "d", "k", "t", "p.jpg", "(c)", "e"};
    PageInfoTexts info;
    QStringList lines = nine;
    ProjectFile::appendAccessiblePageLines(lines, info);
    EXPECT_EQ(lines, nine);  // nothing set, nothing written

    info.accessiblePage = true;
    info.pictureDescription = QString::fromUtf8("Caf\xC3\xA9 <b> & \"x\"\r\nnext");
    info.pageLanguage = "pt-BR";
    lines = nine;
    ProjectFile::appendAccessiblePageLines(lines, info);
    EXPECT_EQ(lines.mid(9),
              (QStringList{"AccessiblePage=1",
                           QString::fromUtf8("PictureDescription=Caf\xC3\xA9 <b> & \"x\"  next"),
                           "PageLanguage=pt-BR"}));

    // Read back from bytes: a UTF-8 file, and one written on Windows, with another
    // tick among the lines and the keys in another order.
    const QList<QByteArray> files = {
        "p\r\na\r\nc\r\nd\r\nk\r\nt\r\np.jpg\r\n(c)\r\ne\r\nPageLanguage=de\r\nAltTextAsTooltip=1\r\n"
        "PictureDescription=Gr\xC3\xBC\xC3\x9F"
        "e\r\nAccessiblePage=1\r\n",
        "p\r\na\r\nc\r\nd\r\nk\r\nt\r\np.jpg\r\n(c)\r\ne\r\nPageLanguage=de\r\nAltTextAsTooltip=1\r\n"
        "PictureDescription=Gr\xFC\xDF"
        "e\r\nAccessiblePage=1\r\n"};
    for (const QByteArray& bytes : files) {
        PageInfoTexts read;
        ProjectFile::readAccessiblePageLines(ProjectFile::decode(bytes), read);
        EXPECT_TRUE(read.accessiblePage);
        EXPECT_EQ(read.pictureDescription, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                             "e"));
        EXPECT_EQ(read.pageLanguage, "de");
    }
    // A key in the first nine lines is a text of the page information, not the line.
    PageInfoTexts none;
    ProjectFile::readAccessiblePageLines({"p", "AccessiblePage=1", "PageLanguage=de"}, none);
    EXPECT_EQ(none, PageInfoTexts());
}
