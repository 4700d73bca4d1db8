/*
 * Runs a project save in a child process, ends the child with SIGKILL at chosen steps and compares
 * the folder with two complete versions held in memory. A first, uninterrupted child run counts
 * the watcher's steps, and that count sets the stop points. Each round puts the old files back,
 * stops a save of the new ones, lets ProjectStore::read settle the folder in the parent, and only
 * then takes the bytes from disk.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include "areas/AreaTag.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"
#include "imaging/JpegCodec.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectStore.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace {

// A photo-like picture: smooth colours with fine detail, so its JPEG has the size
// of a real photo's.
QImage photo(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps without undefined behaviour, and the mask keeps the noise
            // within 0 to 31. For x = 1, y = 0, seed = 1 the sum 1103515246 shifted by 7 is
            // 8621212, which gives 28.
            const int noise =
                int(((unsigned(x) * 1103515245u + unsigned(y) * 12345u + unsigned(seed)) >> 7) & 31u);
            row[3 * x] = uchar((x * 255 / w + noise) & 255);
            row[3 * x + 1] = uchar((y * 255 / h + noise) & 255);
            row[3 * x + 2] = uchar((seed * 40 + noise * 3) & 255);
        }
    }
    return image;
}

QByteArray pageWithAreas(int count, const char* url) {
    PageDocument page;
    initmemo(page);
    // The left coordinate repeats after 400 areas, but the number in HREF does not, so no two
    // areas are equal.
    for (int i = 0; i < count; ++i)
        insertBelowAreaMarkers(page, QByteArray("<AREA SHAPE=\"RECT\" COORDS=\"") +
                                         QByteArray::number(i % 400) + ",1,50,60\" HREF=\"" + url +
                                         QByteArray::number(i) + ".html\" >");
    return page.toBytes();
}

// The defaulted comparison needs all three files to match, so a folder mixing old and new files
// equals neither version.
struct Version {
    QByteArray project;
    QByteArray document;
    QByteArray picture;
    bool operator==(const Version&) const = default;
};

}  // namespace

// A process saving a project with a 24-megapixel picture and 1,000 areas is killed
// at many points spread over the writes and the renames of its save. After each
// kill, the next read of the project finds the folder holding the whole old project
// or the whole new one, with nothing left beside it.
TEST(ProjectStoreKill, AKilledSaveLeavesTheWholeOldOrTheWholeNewProject) {
    TempFolder folder;
    const QString dir = folder.path() + "/";
    const QString project = dir + "site.zdlp";
    // In the name order entryList gives by default, so the lists compare directly.
    const QStringList names = {"site.iicr", "site.jpg", "site.zdlp"};

    const QByteArray oldPicture = JpegCodec::encode(photo(1000, 800, 1));
    const QByteArray newPicture = JpegCodec::encode(photo(6000, 4000, 2));
    ASSERT_GT(newPicture.size(), 4 << 20);
    const auto saveOf = [&](const QByteArray& page, const QByteArray& picture, const QString& title) {
        ProjectStore::Save save;
        save.projectFile = project;
        save.document = page;
        save.lines = ProjectFile::linesFor(dir + "site.iicr", {}, "site.jpg");
        save.lines[5] = title;
        save.pictureFile = dir + "site.jpg";
        // The lambda refers to the caller's byte array and copies nothing, so oldPicture and
        // newPicture must outlive the saves built from them.
        save.writePicture = [&picture](QIODevice& device) {
            for (qsizetype at = 0; at < picture.size(); at += 65536)
                device.write(picture.constData() + at, std::min<qsizetype>(65536, picture.size() - at));
        };
        return save;
    };
    const ProjectStore::Save oldSave = saveOf(pageWithAreas(1000, "old"), oldPicture, "old");
    const ProjectStore::Save newSave = saveOf(pageWithAreas(1000, "new"), newPicture, "new");
    const Version oldVersion{ProjectFile::encode(oldSave.lines), oldSave.document, oldPicture};
    const Version newVersion{ProjectFile::encode(newSave.lines), newSave.document, newPicture};
    const auto onDisk = [&] {
        return Version{fileBytes(project), fileBytes(dir + "site.iicr"), fileBytes(dir + "site.jpg")};
    };
    // Hidden files go too, so nothing a killed save left reaches the next round. The old files are
    // written directly, not through the store under test.
    const auto startOld = [&] {
        for (const QString& file : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir + file);
        writeFileBytes(project, oldVersion.project);
        writeFileBytes(dir + "site.iicr", oldVersion.document);
        writeFileBytes(dir + "site.jpg", oldVersion.picture);
    };

    // How many steps a whole save takes.
    startOld();
    // The count is local to the child and comes back as its text.
    const ChildOutcome counted = runInChild([&] {
        long steps = 0;
        ProjectStore::setWatcher([&steps] { ++steps; });
        ProjectStore::save(newSave);
        return std::to_string(steps);
    });
    ASSERT_TRUE(counted.finished) << counted.text;
    const long total = std::stol(counted.text);
    ASSERT_EQ(onDisk(), newVersion);
    ASSERT_GT(total, 100);

    // Every step around the renames, and steps spread evenly over the writes.
    std::set<long> points;
    for (long step = std::max(1L, total - 40); step <= total; ++step)
        points.insert(step);
    // With total = 301 this gives 1, 2, 4 and so on up to 299. Points that fall together merge in
    // the set, so a save of fewer than 200 steps fails the size check below.
    for (long i = 0; i < 200; ++i)
        points.insert(1 + i * (total - 1) / 200);
    ASSERT_GE(points.size(), 200u);

    int oldSeen = 0;
    int newSeen = 0;
    QElapsedTimer timer;
    timer.start();
    for (const long stopAt : points) {
        SCOPED_TRACE(stopAt);
        startOld();
        const ChildOutcome killed = runInChild([&] {
            long steps = 0;
            ProjectStore::setWatcher([&steps, stopAt] {
                // SIGKILL cannot be caught, so no destructor or handler tidies up after the save.
                if (++steps == stopAt)
                    std::raise(SIGKILL);
            });
            ProjectStore::save(newSave);
            return std::string("saved");
        });
        ASSERT_EQ(killed.signal, SIGKILL) << killed.text;
        // The next read finishes or takes back the stopped save.
        const ProjectStore::Read read = ProjectStore::read(project, false);
        // Taken after the read, because the read may still change the folder.
        const Version now = onDisk();
        ASSERT_TRUE(now == oldVersion || now == newVersion);
        (now == oldVersion ? oldSeen : newSeen)++;
        // What the read returned must be the same version as the one it left on disk.
        EXPECT_EQ(read.document, PageDocument::splitLines(now.document));
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), names);
    }
    // Both outcomes must occur, or the stop points would have missed one side of the commit.
    EXPECT_GT(oldSeen, 150);
    EXPECT_GT(newSeen, 0);
    std::printf("%zu kills over %ld steps in %.1f s: %d old, %d new\n", points.size(), total,
                timer.elapsed() / 1000.0, oldSeen, newSeen);
}
