#include <gtest/gtest.h>

#include <stdexcept>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

#include "ImagingTestTools.h"
#include "areas/AreaTag.h"
#include "base/Folders.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "imaging/JpegCodec.h"
#include "project/FileFailure.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectStore.h"
#include "support/FileBytes.h"
#include "support/NoWriteAccess.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace {

// The three files of one version of a project, as bytes.
struct Version {
    QByteArray project;
    QByteArray document;
    QByteArray picture;
    bool operator==(const Version&) const = default;
};

QByteArray pageWith(const QByteArray& area) {
    PageDocument page;
    initmemo(page);
    insertBelowAreaMarkers(page, area);
    return page.toBytes();
}

class ProjectStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    QString dir() { return folder.path() + "/"; }
    QString project() { return dir() + "site.zdlp"; }

    ProjectStore::Save saveOf(const QByteArray& area, const QByteArray& picture) {
        ProjectStore::Save save;
        save.projectFile = project();
        save.lines = ProjectFile::linesFor(dir() + "site.iicr", {}, "site.jpg");
        save.lines[1] = QString::fromLatin1(area);
        save.document = pageWith(area);
        save.pictureFile = dir() + "site.jpg";
        save.writePicture = [picture](QIODevice& device) {
            for (qsizetype at = 0; at < picture.size(); at += 4096)
                if (device.write(picture.mid(at, 4096)) < 0)
                    throw std::runtime_error("write");
        };
        return save;
    }
    Version expected(const ProjectStore::Save& save, const QByteArray& picture) {
        return {ProjectFile::encode(save.lines), save.document, picture};
    }
    Version onDisk() {
        return {fileBytes(project()), fileBytes(dir() + "site.iicr"), fileBytes(dir() + "site.jpg")};
    }
    QStringList files() { return QDir(dir()).entryList(QDir::Files | QDir::Hidden); }

    void TearDown() override { ProjectStore::setWatcher({}); }
};

struct Stop {};

}  // namespace

// A save writes the three files whole, renaming them into place picture first and
// the project file last; a failure at any step before the project file is in place
// leaves every file as it was and nothing beside them.
TEST_F(ProjectStoreTest, SaveIsOneTransaction) {
    const QByteArray oldPicture(300000, 'o');
    const QByteArray newPicture(2500000, 'n');
    const ProjectStore::Save first = saveOf("<AREA old>", oldPicture);
    ProjectStore::save(first);
    const Version old = expected(first, oldPicture);
    ASSERT_EQ(onDisk(), old);
    ASSERT_EQ(files(), QStringList({"site.iicr", "site.jpg", "site.zdlp"}));

    // The order in which the new files appear.
    const ProjectStore::Save second = saveOf("<AREA new>", newPicture);
    const Version fresh = expected(second, newPicture);
    QStringList order;
    int steps = 0;
    int committed = -1;
    ProjectStore::setWatcher([&] {
        ++steps;
        const Version now = onDisk();
        if (now.picture == fresh.picture && !order.contains("picture"))
            order << "picture";
        if (now.document == fresh.document && !order.contains("document"))
            order << "document";
        if (now.project == fresh.project && !order.contains("project")) {
            order << "project";
            committed = steps;
        }
    });
    ProjectStore::save(second);
    EXPECT_EQ(order, QStringList({"picture", "document", "project"}));
    EXPECT_EQ(onDisk(), fresh);
    EXPECT_EQ(files(), QStringList({"site.iicr", "site.jpg", "site.zdlp"}));
    ASSERT_GT(committed, 5);

    // A failure at each step before the project file's rename.
    ProjectStore::save(first);
    for (int stopAt = 1; stopAt < committed; ++stopAt) {
        SCOPED_TRACE(stopAt);
        int step = 0;
        ProjectStore::setWatcher([&] {
            if (++step == stopAt)
                throw Stop{};
        });
        EXPECT_THROW(ProjectStore::save(second), Stop);
        ProjectStore::setWatcher({});
        EXPECT_EQ(onDisk(), old);
        EXPECT_EQ(files(), QStringList({"site.iicr", "site.jpg", "site.zdlp"}));
    }
}

// A save into a folder that cannot be written, or onto a full disk, fails naming
// the file and the system's reason; the files already there stay whole.
TEST_F(ProjectStoreTest, FailuresNameTheFileAndTheReason) {
    const ProjectStore::Save first = saveOf("<AREA old>", QByteArray(1000, 'o'));
    ProjectStore::save(first);
    const Version old = onDisk();
    {
        NoWriteAccess locked(folder.path());
        try {
            ProjectStore::save(saveOf("<AREA new>", "new"));
            ADD_FAILURE() << "saved into a folder that cannot be written";
        } catch (const FileFailure& failure) {
            EXPECT_EQ(failure.file(), dir() + "site.jpg");
            EXPECT_EQ(failure.reason(), "Permission denied");
            EXPECT_EQ(failure.text(), dir() + "site.jpg: Permission denied");
        }
    }
    EXPECT_EQ(onDisk(), old);

    SmallDisk disk(dir() + "small", 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "a small disk cannot be mounted here (needs root)";
    ProjectStore::Save small = saveOf("<AREA small>", QByteArray(1000, 's'));
    small.projectFile = disk.path() + "/site.zdlp";
    small.pictureFile = disk.path() + "/site.jpg";
    ProjectStore::save(small);
    const QByteArray smallProject = fileBytes(small.projectFile);
    ProjectStore::Save big = saveOf("<AREA big>", QByteArray(200 * 1024, 'b'));
    big.projectFile = small.projectFile;
    big.pictureFile = small.pictureFile;
    try {
        ProjectStore::save(big);
        ADD_FAILURE() << "saved onto a full disk";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.file(), small.pictureFile);
        EXPECT_EQ(failure.reason(), "No space left on device");
    }
    EXPECT_EQ(fileBytes(small.projectFile), smallProject);
    EXPECT_EQ(fileBytes(small.pictureFile), QByteArray(1000, 's'));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"site.iicr", "site.jpg", "site.zdlp"}));
}

// The reader: what cannot be read is said with the file and the reason; the page
// document must be one (it carries the page's marker lines), and a relative path
// in the first line is the project file's folder's only.
TEST_F(ProjectStoreTest, ReadSaysWhatIsMissing) {
    QImage picture(20, 10, QImage::Format_RGB888);
    picture.fill(Qt::red);
    JpegCodec::saveToFile(picture, dir() + "pic.jpg");
    writeFileBytes(dir() + "page.iicr", pageWith("<AREA a>"));
    writeFileBytes(dir() + "foreign.iicr", "root:x:0:0:root:/root:/bin/bash\n");
    const auto projectWith = [&](const QString& line1, const QString& line7) {
        const QString path = dir() + "p.zdlp";
        writeFileBytes(path, ProjectFile::encode({line1, "a", "", "", "", "", line7, "", ""}));
        return path;
    };

    ProjectStore::Read read = ProjectStore::read(projectWith("page.iicr", "pic.jpg"));
    EXPECT_EQ(read.documentFile, dir() + "page.iicr");
    EXPECT_TRUE(read.documentProblem.isEmpty());
    EXPECT_EQ(read.document, PageDocument::splitLines(pageWith("<AREA a>")));
    EXPECT_EQ(read.picture.size(), QSize(20, 10));
    EXPECT_TRUE(read.pictureProblem.isEmpty());

    // A project's picture is read as its file stores it, where its areas were drawn,
    // whatever EXIF orientation it carries.
    writeFileBytes(dir() + "turned.jpg", imagingtest::withExifOrientation(fileBytes(dir() + "pic.jpg"), 6));
    read = ProjectStore::read(projectWith("page.iicr", "turned.jpg"));
    EXPECT_TRUE(read.pictureProblem.isEmpty());
    EXPECT_EQ(read.picture.size(), QSize(20, 10));

    const struct {
        const char* what;
        QString line1;
        QString line7;
        QString documentProblem;
        QString pictureProblem;
    } cases[] = {
        {"missing page document", dir() + "gone.iicr", "pic.jpg",
         "The page document " + dir() + "gone.iicr cannot be opened: No such file or directory", ""},
        {"not a page document", "/etc/passwd", "pic.jpg",
         "The page document /etc/passwd cannot be opened: The file is not a page document (it lacks the "
         "page's marker lines)",
         ""},
        {"foreign file beside", "foreign.iicr", "",
         "The page document " + dir() +
             "foreign.iicr cannot be opened: The file is not a page document (it lacks the page's marker "
             "lines)",
         ""},
        {"no page document", "", "", "The project file " + dir() + "p.zdlp names no page document", ""},
        {"missing picture", "page.iicr", "gone.jpg", "",
         "The picture " + dir() + "gone.jpg cannot be opened: No such file or directory"},
        {"broken picture", "page.iicr", "page.iicr", "",
         "The picture " + dir() + "page.iicr cannot be opened: Bitmap image is not valid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        read = ProjectStore::read(projectWith(c.line1, c.line7));
        EXPECT_EQ(read.documentProblem, c.documentProblem);
        EXPECT_EQ(read.pictureProblem, c.pictureProblem);
        EXPECT_TRUE(read.documentProblem.isEmpty() == !read.document.isEmpty());
    }

    // A relative first line is never looked up in the current folder.
    const QString here = QDir::currentPath();
    QDir::setCurrent(dir() + "..");
    QDir().mkpath(dir() + "sub");
    writeFileBytes(dir() + "sub/p.zdlp",
                   ProjectFile::encode(QStringList{fileNameOf(folder.path()) + "/page.iicr"}));
    read = ProjectStore::read(dir() + "sub/p.zdlp");
    QDir::setCurrent(here);
    EXPECT_FALSE(read.documentProblem.isEmpty());

    for (const auto& [bytes, reason] : {std::pair{QByteArray(), "The file is empty"},
                                        std::pair{QByteArray("a\0b", 3), "The file holds no project"}}) {
        writeFileBytes(dir() + "bad.zdlp", bytes);
        try {
            ProjectStore::read(dir() + "bad.zdlp");
            ADD_FAILURE() << reason;
        } catch (const FileFailure& failure) {
            EXPECT_EQ(failure.text(), dir() + "bad.zdlp: " + reason);
        }
    }
    EXPECT_THROW(ProjectStore::read(dir() + "none.zdlp"), FileFailure);
}

// The project writer never writes a line break inside a field, whatever reaches it.
TEST(ProjectFileLines, FieldsStayOnTheirLines) {
    const QStringList lines = {"doc.iicr", "Two\nLines", "CR\rLF\r\nend", QString(1000, 'x'),
                               "",         "",           "pic.jpg"};
    const QStringList read = ProjectFile::decode(ProjectFile::encode(lines));
    ASSERT_EQ(read.size(), lines.size());
    EXPECT_EQ(read[1], "Two Lines");
    EXPECT_EQ(read[2], "CR LF end");
    EXPECT_EQ(read[3], QString(1000, 'x'));
    EXPECT_EQ(read[6], "pic.jpg");
}

// A journal planted in a project folder is data: reading the project never removes
// or replaces a file of the user's, whatever the journal names.
TEST_F(ProjectStoreTest, APlantedJournalTouchesNoFileOfTheUser) {
    ProjectStore::save(saveOf("<AREA mine>", "my picture"));
    const Version mine = onDisk();
    writeFileBytes(dir() + "holiday.jpg", "my holiday");
    writeFileBytes(dir() + ".holiday.jpg.old-abcdef", "planted");
    const QString outside = folder.file("../outside-" + fileNameOf(folder.path()));
    writeFileBytes(outside, "outside");
    const auto plant = [&](const QList<QStringList>& parts, const QByteArray& state) {
        QByteArray text = "zendolyn save\n" + state + "\n";
        for (const QStringList& part : parts)
            for (const QString& field : part)
                text += QUrl::toPercentEncoding(field) + "\n";
        writeFileBytes(dir() + ".site.zdlp.saving", text);
    };
    const QString project = this->project();
    const QList<QList<QStringList>> journals = {
        // A picture "renamed into place" with no old file: the user's file would go.
        {{dir() + "holiday.jpg", dir() + ".holiday.jpg.abcdef", "", "1:2:3"},
         {project, dir() + ".site.zdlp.abcdef", "", ""}},
        // Its planted second name "put back" over the user's file.
        {{dir() + "holiday.jpg", dir() + ".holiday.jpg.abcdef", dir() + ".holiday.jpg.old-abcdef", ""},
         {project, dir() + ".site.zdlp.abcdef", "", ""}},
        // Files outside the folder, and names of other shapes.
        {{outside, outside, outside, ""}, {project, dir() + "holiday.jpg", "", ""}},
    };
    for (const QByteArray state : {"renaming", "writing"})
        for (const auto& journal : journals) {
            plant(journal, state);
            ProjectStore::read(project, false);
            EXPECT_EQ(fileBytes(dir() + "holiday.jpg"), "my holiday");
            EXPECT_EQ(fileBytes(outside), "outside");
            EXPECT_EQ(onDisk(), mine);
        }
    QFile::remove(outside);
}
