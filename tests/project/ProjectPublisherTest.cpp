#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "areas/AreaTag.h"
#include "areas/PublishedAreas.h"
#include "base/AppError.h"
#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"
#include "document/SmallScreenFit.h"
#include "imaging/JpegCodec.h"
#include "project/ProjectFile.h"
#include "project/ProjectPublisher.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/NoWriteAccess.h"
#include "support/TempFolder.h"

namespace {

// A project folder: the page document (the built-in template), an 880x440 JPEG and
// the project file naming both.
class Project {
public:
    Project() {
        PageDocument page;
        initmemo(page);
        page.saveToFile(folder.file("site.iicr"));
        QImage picture(880, 440, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
        JpegCodec::saveToFile(picture, folder.file("photo.jpg"));
    }
    // The nine lines a saved project has, with the given changes.
    QStringList lines() const {
        return {folder.file("site.iicr"),
                "Ann",
                "Art",
                "About",
                "keys",
                "My Title",
                "photo.jpg",
                QString::fromUtf8("© 2026 Ann"),
                "ann@example.com"};
    }
    QString write(const QStringList& lines, const QString& name = "site.zdlp") const {
        EXPECT_TRUE(ProjectFile::write(folder.file(name), lines));
        return folder.file(name);
    }

    TempFolder folder;
};

QList<QByteArray> pageLines(const QString& path) {
    return PageDocument::splitLines(fileBytes(path));
}

}  // namespace

// The page "Done" (OK) and "Save as web page" write: the title, the copyright and
// every other row the user filled in (the project keeps no ticks) or the rows asked
// for, the picture's name, and the fit for small screens as the tenth line asks.
TEST(ProjectPublisher, WritesThePageInformationPictureNameAndFit) {
    Project p;
    PageDocument templ;
    initmemo(templ);
    const QByteArray picture = fileBytes(p.folder.file("photo.jpg"));
    using Fields = ProjectPublisher::Fields;
    struct Case {
        const char* what;
        int lineCount;
        bool defaults;  // rows 2 to 5 left as a new window has them
        std::optional<Fields> fields;
        bool fit;
        // The rows as published: author, classification, description, keywords, title, copyright.
        QList<QByteArray> rows;
    };
    const QByteArray author = "~Unknown Author", classification = "~Unkown Classification",
                     description = "~Unknown Description", keywords = "~Unknown Keywords";
    const QByteArray copyright = "<!&#169; 2026 Ann>";
    const QByteArray defaultCopyright = "<!Copyright (c) Year -Your Name Here - optional>";
    const Case cases[] = {
        {"nine lines", 9, false, {}, false, {"Ann", "Art", "About", "keys", "My Title", copyright}},
        {"fit small screens", 10, false, {}, true, {"Ann", "Art", "About", "keys", "My Title", copyright}},
        // The copyright box the project does not fill keeps the window's default.
        {"seven lines", 7, false, {}, false, {"Ann", "Art", "About", "keys", "My Title", defaultCopyright}},
        {"rows at their defaults",
         9,
         true,
         {},
         false,
         {author, classification, description, keywords, "My Title", copyright}},
        {"fields asked for",
         9,
         false,
         ProjectPublisher::fieldsFromList("keywords,title"),
         false,
         {author, classification, description, "keys", "My Title", "<!~(c)>"}},
        {"rows at their defaults asked for",
         9,
         true,
         ProjectPublisher::fieldsFromList("author,classification,description,keywords,title,copyright"),
         false,
         {kDefaultAuthor, kDefaultClassification, kDefaultDescription, kDefaultKeywords, "My Title",
          copyright}},
        {"no fields",
         9,
         false,
         ProjectPublisher::fieldsFromList(""),
         false,
         {author, classification, description, keywords, "~Blank", "<!~(c)>"}},
    };
    const qsizetype rowLines[] = {templ.indexOfContaining("~Unknown Author"),
                                  templ.indexOfEqual("~Unkown Classification"),
                                  templ.indexOfEqual("~Unknown Description"),
                                  templ.indexOfEqual("~Unknown Keywords"),
                                  templ.indexOfEqual("~Blank"),
                                  templ.indexOfEqual("<!~(c)>")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = p.lines();
        if (c.defaults)
            for (const auto& [row, text] :
                 {std::pair{1, kDefaultAuthor}, std::pair{2, kDefaultClassification},
                  std::pair{3, kDefaultDescription}, std::pair{4, kDefaultKeywords}})
                lines[row] = QString::fromLatin1(text);
        lines.append(ProjectFile::kFitSmallScreensLine);
        const QString project = p.write(lines.mid(0, c.lineCount));
        const ProjectPublisher::Published written = ProjectPublisher::publish(project, QString(), c.fields);
        EXPECT_EQ(written.picture, p.folder.file("photo.jpg"));
        EXPECT_EQ(written.page, p.folder.file("photo.html"));

        QList<QByteArray> expected = templ.lines();
        for (int row = 0; row < 6; ++row)
            expected[rowLines[row]] = c.rows[row];
        expected[30] = "photo.jpg";
        PageDocument page;
        page.setLines(pageLines(written.page));
        EXPECT_EQ(page.indexOfEqual(smallScreenViewport) >= 0, c.fit);
        removeSmallScreenFit(page);
        EXPECT_EQ(page.lines(), expected);
        // The project's own files stay as they were, the picture among them.
        EXPECT_EQ(fileBytes(p.folder.file("site.iicr")), templ.toBytes());
        EXPECT_EQ(fileBytes(written.picture), picture);
    }
}

// The page's other ticks come from the lines after the ninth, in any order and
// without the small-screen line: the page is the one without them, with the extras.
TEST(ProjectPublisher, PublishesTheOutlineAndTooltipTicksOfTheProject) {
    Project p;
    PageDocument page;
    initmemo(page);
    insertBelowAreaMarkers(
        page, R"(<AREA SHAPE="RECT" ALT="Shop" COORDS="0,0,90,90" HREF="x.html" TARGET="_self" >)");
    page.saveToFile(p.folder.file("site.iicr"));
    const QString plain = ProjectPublisher::publish(p.write(p.lines())).page;
    PageDocument expected;
    expected.setLines(pageLines(plain));
    const struct {
        QStringList tail;
        AreaExtras extras;
    } cases[] = {
        {{ProjectFile::kShowAreasLine}, {true, false}},
        {{ProjectFile::kAltTooltipsLine}, {false, true}},
        {{ProjectFile::kAltTooltipsLine, ProjectFile::kShowAreasLine}, {true, true}},
        {{}, {false, false}},
    };
    for (const auto& c : cases) {
        PageDocument want = expected;
        applyAreaExtras(want, c.extras);
        const QString published = ProjectPublisher::publish(p.write(p.lines() + c.tail)).page;
        EXPECT_EQ(fileBytes(published), want.toBytes()) << c.tail.join(' ').toStdString();
    }
}

TEST(ProjectPublisher, FieldsAreNamedInAList) {
    const ProjectPublisher::Fields all =
        ProjectPublisher::fieldsFromList(" copyright,classification,keywords,description,author,title ");
    EXPECT_TRUE(all.author && all.classification && all.description && all.keywords && all.title &&
                all.copyright);
    const ProjectPublisher::Fields some = ProjectPublisher::fieldsFromList("author,,author");
    EXPECT_TRUE(some.author && !some.classification && !some.description && !some.keywords && !some.title &&
                !some.copyright);
    for (const char* list : {"title,subject", "Title", "title;author"}) {
        try {
            ProjectPublisher::fieldsFromList(list);
            ADD_FAILURE() << list;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().startsWith("Unknown field '")) << e.text().toStdString();
            EXPECT_TRUE(e.text().endsWith(
                "'; the fields are title, author, description, keywords, classification and copyright"));
        }
    }
}

// Publishing changes nothing in the picture, so its bytes stay as they are however
// often the project is published, beside it and into another folder; decoding and
// encoding it each time would wear a fine red and blue pattern down.
TEST(ProjectPublisher, TwentyPublishesLeaveThePicturesBytesAsTheyAre) {
    Project p;
    QImage pattern(880, 440, QImage::Format_RGB888);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixelColor(x, y, (x / 2 + y / 3) % 2 ? QColor(230, 20, 30) : QColor(20, 40, 220));
    JpegCodec::saveToFile(pattern, p.folder.file("photo.jpg"));
    const QByteArray original = fileBytes(p.folder.file("photo.jpg"));
    const QString project = p.write(p.lines());
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(fileBytes(ProjectPublisher::publish(project).picture), original);
        ASSERT_EQ(fileBytes(ProjectPublisher::publish(project, p.folder.file("www")).picture), original);
    }
}

// A project's picture whose EXIF orientation turns it (a project saved before
// pictures were read upright) is published as the window shows it, as stored, where
// its areas were drawn: the same bytes but for the orientation, made 1.
TEST(ProjectPublisher, ATurnedPictureIsPublishedAsStoredWithOrientationOne) {
    Project p;
    QByteArray turned = fileBytes(p.folder.file("photo.jpg"));
    // An APP1 segment of EXIF data, little-endian, whose one entry is Orientation 6.
    const QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
    turned.insert(2, QByteArray("\xFF\xE1\0\x22", 4) + exif);
    writeFileBytes(p.folder.file("photo.jpg"), turned);
    const QString project = p.write(p.lines());
    for (const QString& out : {QString(), p.folder.file("www")}) {
        SCOPED_TRACE(out.toStdString());
        const QByteArray published = fileBytes(ProjectPublisher::publish(project, out).picture);
        QByteArray expected = turned;
        expected[2 + 4 + 6 + 10 + 8] = 1;
        EXPECT_EQ(published, expected);
    }
}

TEST(ProjectPublisher, WritesIntoTheOutputFolderAndFindsAMovedProjectsFiles) {
    Project p;
    const QByteArray picture = fileBytes(p.folder.file("photo.jpg"));
    // The project names the page document where it was made; it lies beside the project.
    QStringList lines = p.lines();
    lines[0] = "C:\\Users\\ann\\Projects\\site.iicr";
    const QString project = p.write(lines);
    const QString out = p.folder.file("out/www");  // made when missing
    const ProjectPublisher::Published written = ProjectPublisher::publish(project, out);
    EXPECT_EQ(written.picture, out + "/photo.jpg");
    EXPECT_EQ(written.page, out + "/photo.html");
    EXPECT_EQ(fileBytes(written.picture), picture);
    EXPECT_EQ(pageLines(written.page).value(30), QByteArray("photo.jpg"));
    EXPECT_EQ(fileBytes(p.folder.file("photo.jpg")), picture);

    // A picture named with its folder is read there and written under its name alone.
    QDir(p.folder.path()).mkdir("pics");
    ASSERT_TRUE(QFile::rename(p.folder.file("photo.jpg"), p.folder.file("pics/Shop.JPEG")));
    lines[6] = p.folder.file("pics/Shop.JPEG");
    const ProjectPublisher::Published again = ProjectPublisher::publish(p.write(lines), out + "/");
    EXPECT_EQ(again.picture, out + "/Shop.JPEG");
    EXPECT_EQ(again.page, out + "/Shop.html");
    EXPECT_EQ(fileBytes(again.picture), picture);
    EXPECT_EQ(pageLines(again.page).value(30), QByteArray("Shop.JPEG"));
}

// Every failure says what is wrong and leaves the files already in the output folder
// whole.
TEST(ProjectPublisher, FailuresSayWhyAndLeaveFilesWhole) {
    Project p;
    const QString out = p.folder.file("out");
    QDir().mkpath(out);
    writeFileBytes(out + "/photo.jpg", "old picture");
    writeFileBytes(out + "/photo.html", "old page");
    writeFileBytes(p.folder.file("notes.txt"), "notes");
    writeFileBytes(p.folder.file("broken.jpg"), "not a JPEG");
    int projects = 0;
    const auto withLine = [&p, &projects](int index, const QString& text) {
        QStringList lines = p.lines();
        lines[index] = text;
        return p.write(lines, QString("project%1.zdlp").arg(++projects));
    };

    struct Case {
        const char* what;
        QString project;
        QString message;
    } cases[] = {
        {"missing project", p.folder.file("gone.zdlp"),
         "Cannot find the project file " + p.folder.file("gone.zdlp")},
        {"not a project file", p.folder.file("notes.txt"),
         p.folder.file("notes.txt") + " is not a Zendolyn project file (.zdlp)"},
        {"empty project", p.write({}, "empty.zdlp"),
         "Cannot read the project file " + p.folder.file("empty.zdlp") + ": The file is empty"},
        {"missing page document", withLine(0, p.folder.file("gone.iicr")),
         "The page document " + p.folder.file("gone.iicr") + " cannot be opened: No such file or directory"},
        {"no picture", withLine(6, ""), "The project names no picture"},
        {"picture not named as JPEG", withLine(6, "photo.bmp"),
         "The picture photo.bmp is not a JPEG file; image files for the web have to be in JPG format"},
        {"missing picture", withLine(6, "gone.jpg"), "Cannot find the picture " + p.folder.file("gone.jpg")},
        {"picture holds no JPEG", withLine(6, "broken.jpg"),
         "The picture " + p.folder.file("broken.jpg") + " holds no JPEG picture that can be read"},
        {"output folder is a file", p.write(p.lines()), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target =
            QString(c.what) == "output folder is a file" ? p.folder.file("notes.txt") : out;
        try {
            ProjectPublisher::publish(c.project, target);
            ADD_FAILURE() << "published";
        } catch (const AppError& e) {
            if (!c.message.isEmpty())
                EXPECT_EQ(e.text(), c.message);
            else
                EXPECT_EQ(e.text(), "Cannot create the folder " + p.folder.file("notes.txt"));
        }
        EXPECT_EQ(fileBytes(out + "/photo.jpg"), "old picture");
        EXPECT_EQ(fileBytes(out + "/photo.html"), "old page");
    }

    // A folder that cannot be written: the picture is written first and refused.
    const QString project = p.write(p.lines());
    {
        NoWriteAccess locked(out);
        try {
            ProjectPublisher::publish(project, out);
            ADD_FAILURE() << "published into a folder that cannot be written";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), out + "/photo.jpg: Permission denied");
        }
    }
    EXPECT_EQ(fileBytes(out + "/photo.jpg"), "old picture");
    EXPECT_EQ(fileBytes(out + "/photo.html"), "old page");
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"photo.html", "photo.jpg"}));
}

// A project file is data: its first line must name a page document, a relative
// path is the project folder's only, output files planted as links are replaced
// rather than written through, and the picture's size is judged before it is read.
TEST(ProjectPublisherHostile, TheProjectFileIsData) {
    Project p;
    const QString out = p.folder.file("out");
    QDir().mkpath(out);
    const auto withLine = [&p](int index, const QString& text) {
        QStringList lines = p.lines();
        lines[index] = text;
        return p.write(lines, "hostile.zdlp");
    };
    const auto refused = [&](const QString& project) {
        try {
            ProjectPublisher::publish(project, out);
        } catch (const AppError& e) {
            return e.text();
        }
        return QString("published");
    };

    // Another file as the page: refused, naming it.
    EXPECT_EQ(refused(withLine(0, "/etc/passwd")),
              "The page document /etc/passwd cannot be opened: The file is not a page document (it lacks the "
              "page's marker lines)");
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());

    // A relative path is looked up beside the project file, never in the current folder.
    const QString here = QDir::currentPath();
    const QString elsewhere = p.folder.file("elsewhere");
    QDir().mkpath(elsewhere);
    QFile::copy(p.folder.file("site.iicr"), elsewhere + "/only-here.iicr");
    QDir::setCurrent(elsewhere);
    EXPECT_EQ(refused(withLine(0, "only-here.iicr")), "The page document " + p.folder.file("only-here.iicr") +
                                                          " cannot be opened: No such file or directory");
    EXPECT_EQ(refused(withLine(0, "site.iicr")), "published");
    QDir::setCurrent(here);

    // Output files that are links are replaced; what they point to stays.
    const QStringList outputs = {"photo.html", "photo.jpg", "photo.snippet.html", "photo.svg"};
    for (const QString& name : outputs) {
        writeFileBytes(p.folder.file("victim-" + name), "keep me");
        QFile::remove(out + "/" + name);
        ASSERT_TRUE(QFile::link(p.folder.file("victim-" + name), out + "/" + name));
    }
    ProjectPublisher::publish(p.write(p.lines()), out, std::nullopt,
                              ProjectPublisher::formatsFromList("html,snippet,svg"));
    for (const QString& name : outputs) {
        EXPECT_EQ(fileBytes(p.folder.file("victim-" + name)), "keep me") << name.toStdString();
        EXPECT_FALSE(QFileInfo(out + "/" + name).isSymLink()) << name.toStdString();
    }
    EXPECT_EQ(fileBytes(out + "/photo.jpg"), fileBytes(p.folder.file("photo.jpg")));

    // A huge picture file (sparse, so it takes no disk) is refused unread: the
    // memory of the publish stays small.
    for (const auto& [bytes, message] :
         {std::pair{qint64(12) << 30, "The picture %1 is too large to open"},
          std::pair{qint64(900) << 20, "The picture %1 holds no JPEG picture that can be read"}}) {
        const QString huge = p.folder.file("huge.jpg");
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(bytes));
        file.close();
        const QString project = withLine(6, "huge.jpg");
        const ChildOutcome child = runInChild([&] { return refused(project).toStdString(); });
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(QString::fromStdString(child.text), QString(message).arg(huge));
        EXPECT_LT(child.peakGrowthKb, 64 * 1024);
        QFile::remove(huge);
    }
}

TEST(ProjectPublisher, FormatsAreNamedInAList) {
    const struct {
        const char* list;
        bool html, snippet, svg;
    } cases[] = {
        {"html", true, false, false},
        {"snippet", false, true, false},
        {" svg , html ", true, false, true},
        {"svg,snippet,html,svg", true, true, true},
    };
    for (const auto& c : cases) {
        const ProjectPublisher::Formats f = ProjectPublisher::formatsFromList(c.list);
        EXPECT_EQ(f.html, c.html) << c.list;
        EXPECT_EQ(f.snippet, c.snippet) << c.list;
        EXPECT_EQ(f.svg, c.svg) << c.list;
    }
    for (const char* list : {"png", "HTML", "html;svg", "", ","}) {
        try {
            ProjectPublisher::formatsFromList(list);
            ADD_FAILURE() << list;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains("html, snippet and svg")) << e.text().toStdString();
        }
    }
}

// The snippet and the SVG go beside the published picture, from the project's ticks,
// title, description and language; the page is as without them, or not written when
// not asked for; the project's files stay as they are.
TEST(ProjectPublisher, WritesTheSnippetAndTheSvgBesideThePicture) {
    Project p;
    PageDocument page;
    initmemo(page);
    insertBelowAreaMarkers(
        page, R"(<AREA SHAPE="RECT" ALT="Shop" COORDS="0,0,90,90" HREF="x.html" TARGET="_self" >)");
    page.saveToFile(p.folder.file("site.iicr"));
    const QStringList lines = p.lines() + QStringList{ProjectFile::kFitSmallScreensLine,
                                                      "PictureDescription=The street", "PageLanguage=pt-BR"};
    const QString project = p.write(lines);
    const QString out = p.folder.file("www");
    const QByteArray pageAlone = fileBytes(ProjectPublisher::publish(project, out).page);
    const QByteArray projectBefore = fileBytes(project),
                     documentBefore = fileBytes(p.folder.file("site.iicr"));

    const ProjectPublisher::Published all = ProjectPublisher::publish(
        project, out, std::nullopt, ProjectPublisher::formatsFromList("html,snippet,svg"));
    EXPECT_EQ(all.snippet, out + "/photo.snippet.html");
    EXPECT_EQ(all.svg, out + "/photo.svg");
    EXPECT_EQ(fileBytes(all.page), pageAlone);
    const QByteArray snippet = fileBytes(all.snippet);
    EXPECT_TRUE(snippet.startsWith("<map name=\"zendolyn-photo-")) << snippet.constData();
    EXPECT_TRUE(
        snippet.contains("\r\n<AREA SHAPE=\"RECT\" ALT=\"Shop\" COORDS=\"0,0,90,90\" HREF=\"x.html\" "
                         "TARGET=\"_self\" >\r\n</map>\r\n"));
    EXPECT_TRUE(snippet.contains("<img src=\"photo.jpg\" alt=\"The street\"")) << snippet.constData();
    EXPECT_TRUE(snippet.contains(smallScreenImageStyle));
    EXPECT_TRUE(snippet.endsWith("</script>\r\n"));
    const QByteArray svg = fileBytes(all.svg);
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 880 440\"")) << svg.left(400).constData();
    EXPECT_TRUE(svg.contains("xml:lang=\"pt-BR\""));
    EXPECT_TRUE(svg.contains("-title\">The street</title>"));
    EXPECT_TRUE(svg.contains("<image xlink:href=\"photo.jpg\""));
    EXPECT_EQ(fileBytes(project), projectBefore);
    EXPECT_EQ(fileBytes(p.folder.file("site.iicr")), documentBefore);

    // Without a description the title names the picture; without html no page.
    const QString elsewhere = p.folder.file("svg-only");
    const ProjectPublisher::Published svgOnly = ProjectPublisher::publish(
        p.write(p.lines()), elsewhere, std::nullopt, ProjectPublisher::formatsFromList("svg"));
    EXPECT_TRUE(svgOnly.page.isEmpty());
    EXPECT_TRUE(svgOnly.snippet.isEmpty());
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), (QStringList{"photo.jpg", "photo.svg"}));
    EXPECT_TRUE(fileBytes(svgOnly.svg).contains("-title\">My Title</title>"));
}
