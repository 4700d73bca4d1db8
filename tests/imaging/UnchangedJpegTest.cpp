/*
 * Checks that saving a decoded JPEG gives back the source file's own bytes while the picture is
 * unchanged, and a fresh encoding once it is altered. A generated checkerboard is saved as the
 * source, decoded, and handed to the writer with the source path and a target, which is then read
 * back. The return value tells the route taken: true for kept bytes, false for a new encoding,
 * which still leaves a readable file. The second test covers the path comparison alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "imaging/JpegCodec.h"
#include "imaging/UnchangedJpeg.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace {

QImage pattern() {
    QImage picture(64, 48, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, (x + y) % 2 ? QColor(230, 20, 30) : QColor(20, 40, 220));
    return picture;
}

QImage decoded(const QString& path) {
    JpegCodec codec;
    EXPECT_TRUE(codec.loadFromFile(path));
    return codec.decode();
}

}  // namespace

// The picture a JPEG file holds is written as that file's bytes, in any pixel
// format; a picture changed since is encoded anew.
TEST(UnchangedJpeg, ThePictureAFileHoldsIsWrittenAsItsBytes) {
    TempFolder folder;
    const QString source = folder.file("photo.jpg");
    JpegCodec::saveToFile(pattern(), source);
    const QByteArray bytes = fileBytes(source);
    // JPEG is lossy, so the picture to compare with is the decoded one; pattern() itself may
    // differ from what the file holds.
    const QImage held = decoded(source);

    EXPECT_TRUE(writeJpegKeepingSource(held, source, folder.file("copy.jpg")));
    EXPECT_EQ(fileBytes(folder.file("copy.jpg")), bytes);
    EXPECT_TRUE(
        writeJpegKeepingSource(held.convertToFormat(QImage::Format_RGB32), source, folder.file("c2.jpg")));
    EXPECT_EQ(fileBytes(folder.file("c2.jpg")), bytes);
    // Written over itself, through another spelling of its path: left as it is.
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    EXPECT_TRUE(writeJpegKeepingSource(held, folder.file("sub/../photo.jpg"), source));
    EXPECT_EQ(fileBytes(source), bytes);

    // QImage shares its pixels until one copy is written to, so setPixelColor() detaches changed
    // and held stays as decoded for the checks below.
    QImage changed = held;
    changed.setPixelColor(3, 4, Qt::white);
    EXPECT_FALSE(writeJpegKeepingSource(changed, source, folder.file("changed.jpg")));
    EXPECT_NE(fileBytes(folder.file("changed.jpg")), bytes);
    EXPECT_EQ(decoded(folder.file("changed.jpg")).size(), changed.size());
    EXPECT_FALSE(writeJpegKeepingSource(held.scaled(32, 24), source, folder.file("smaller.jpg")));
    EXPECT_EQ(decoded(folder.file("smaller.jpg")).size(), QSize(32, 24));

    // A source that is missing or holds no JPEG keeps nothing.
    writeFileBytes(folder.file("notes.jpg"), "not a picture");
    EXPECT_FALSE(writeJpegKeepingSource(held, folder.file("notes.jpg"), folder.file("n.jpg")));
    EXPECT_FALSE(writeJpegKeepingSource(held, folder.file("gone.jpg"), folder.file("g.jpg")));
    EXPECT_EQ(decoded(folder.file("g.jpg")).size(), held.size());
}

TEST(UnchangedJpeg, SameFile) {
    TempFolder folder;
    writeFileBytes(folder.file("a.jpg"), "a");
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(folder.file("a.jpg"), folder.file("sub/link.jpg")));
    EXPECT_TRUE(isSameFile(folder.file("a.jpg"), folder.file("sub/../a.jpg")));
    EXPECT_TRUE(isSameFile(folder.file("sub/link.jpg"), folder.file("a.jpg")));
    EXPECT_FALSE(isSameFile(folder.file("a.jpg"), folder.file("b.jpg")));
    // A path without a file is not the same file even as itself.
    EXPECT_FALSE(isSameFile(folder.file("b.jpg"), folder.file("b.jpg")));
}
