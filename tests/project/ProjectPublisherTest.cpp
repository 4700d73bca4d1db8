#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "base/AppError.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "document/SmallScreenFit.h"
#include "imaging/JpegCodec.h"
#include "project/ProjectFile.h"
#include "project/ProjectPublisher.h"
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
    // What the project reader decodes from the picture, written by the JPEG writer.
    QByteArray republished() const {
        JpegCodec codec;
        EXPECT_TRUE(codec.loadFromFile(folder.file("photo.jpg")));
        return JpegCodec::encode(codec.decode());
    }

    TempFolder folder;
};

QList<QByteArray> pageLines(const QString& path) {
    return PageDocument::splitLines(fileBytes(path));
}

}  // namespace

// The page "Done" (OK, default ticks) and "Save as web page" write: the title and the
// copyright from the project, the other rows left as the template has them, the
// picture's name, and the fit for small screens as the tenth line asks.
TEST(ProjectPublisher, WritesTheTitleCopyrightPictureNameAndFit) {
    Project p;
    PageDocument templ;
    initmemo(templ);
    struct Case {
        const char* what;
        int lineCount;
        bool fit;
        QByteArray title;
        QByteArray copyright;
    } cases[] = {
        {"nine lines", 9, false, "My Title", "<!&#169; 2026 Ann>"},
        {"fit small screens", 10, true, "My Title", "<!&#169; 2026 Ann>"},
        // The copyright box the project does not fill keeps the window's default.
        {"seven lines", 7, false, "My Title", "<!Copyright (c) Year -Your Name Here - optional>"},
    };
    QByteArray republished = p.republished();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = p.lines();
        lines.append(ProjectFile::kFitSmallScreensLine);
        const QString project = p.write(lines.mid(0, c.lineCount));
        const ProjectPublisher::Published written = ProjectPublisher::publish(project);
        EXPECT_EQ(written.picture, p.folder.file("photo.jpg"));
        EXPECT_EQ(written.page, p.folder.file("photo.html"));

        QList<QByteArray> expected = templ.lines();
        expected[19] = c.title;
        expected[21] = c.copyright;
        expected[30] = "photo.jpg";
        PageDocument page;
        page.setLines(pageLines(written.page));
        EXPECT_EQ(page.indexOfEqual(smallScreenViewport) >= 0, c.fit);
        removeSmallScreenFit(page);
        EXPECT_EQ(page.lines(), expected);
        // The project's own files stay as they were.
        EXPECT_EQ(fileBytes(p.folder.file("site.iicr")), templ.toBytes());
        // The picture read from the project's folder and written back over itself.
        EXPECT_EQ(fileBytes(written.picture), republished);
        republished = p.republished();
    }
}

TEST(ProjectPublisher, WritesIntoTheOutputFolderAndFindsAMovedProjectsFiles) {
    Project p;
    const QByteArray republished = p.republished();
    const QByteArray picture = fileBytes(p.folder.file("photo.jpg"));
    // The project names the page document where it was made; it lies beside the project.
    QStringList lines = p.lines();
    lines[0] = "C:\\Users\\ann\\Projects\\site.iicr";
    const QString project = p.write(lines);
    const QString out = p.folder.file("out/www");  // made when missing
    const ProjectPublisher::Published written = ProjectPublisher::publish(project, out);
    EXPECT_EQ(written.picture, out + "/photo.jpg");
    EXPECT_EQ(written.page, out + "/photo.html");
    EXPECT_EQ(fileBytes(written.picture), republished);
    EXPECT_EQ(pageLines(written.page).value(30), QByteArray("photo.jpg"));
    EXPECT_EQ(fileBytes(p.folder.file("photo.jpg")), picture);

    // A picture named with its folder is read there and written under its name alone.
    QDir(p.folder.path()).mkdir("pics");
    ASSERT_TRUE(QFile::rename(p.folder.file("photo.jpg"), p.folder.file("pics/Shop.JPEG")));
    lines[6] = p.folder.file("pics/Shop.JPEG");
    const ProjectPublisher::Published again = ProjectPublisher::publish(p.write(lines), out + "/");
    EXPECT_EQ(again.picture, out + "/Shop.JPEG");
    EXPECT_EQ(again.page, out + "/Shop.html");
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
         "Cannot read the project file " + p.folder.file("empty.zdlp")},
        {"missing page document", withLine(0, p.folder.file("gone.iicr")),
         "Cannot find the page document " + p.folder.file("gone.iicr") + " of the project"},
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
            EXPECT_EQ(e.text(), "Cannot create file " + out + "/photo.jpg");
        }
    }
    EXPECT_EQ(fileBytes(out + "/photo.jpg"), "old picture");
    EXPECT_EQ(fileBytes(out + "/photo.html"), "old page");
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"photo.html", "photo.jpg"}));
}
