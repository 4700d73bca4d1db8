#include <gtest/gtest.h>

#include <QDir>

#include "base/ErrorText.h"
#include "base/Folders.h"

TEST(Folders, AreBuiltFromTheExecutablesFolder) {
    const QString sep = QDir::separator();
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    const Folders f = Folders::forExecutable(root + "opt" + sep + "zendolyn" + sep + "zendolyn");
    EXPECT_EQ(f.programFolder, root + "opt" + sep + "zendolyn" + sep);
    EXPECT_EQ(f.workFolder, f.programFolder + "bin" + sep);
    EXPECT_EQ(f.projectsFolder, f.programFolder + "Projects" + sep);
}

TEST(Folders, ExtensionIsFromTheLastDotOfTheFileNameUpperCased) {
    const struct {
        const char* name;
        const char* ext;
    } cases[] = {
        {"photo.JpEg", ".JPEG"}, {"photo.jpg", ".JPG"},   {"photo.jfif", ".JFIF"},        {"page", ""},
        {"a.b.bmp", ".BMP"},     {"/tmp/x.jpg/page", ""}, {"/tmp/x.jpg/p.Zdlp", ".ZDLP"}, {"page.", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(upperExtension(c.name), QString(c.ext)) << c.name;
}

TEST(Folders, FolderAndFileNameSplitAtTheLastSeparator) {
    EXPECT_EQ(folderOf("/a/b/c.jpg"), "/a/b/");
    EXPECT_EQ(fileNameOf("/a/b/c.jpg"), "c.jpg");
    EXPECT_EQ(folderOf("c.jpg"), "");
    EXPECT_EQ(fileNameOf("c.jpg"), "c.jpg");
}

TEST(ErrorReport, TextEndsWithOneFullStop) {
    EXPECT_EQ(errorReportText("Cannot create file /x/bit.bmp"), "Cannot create file /x/bit.bmp.");
    EXPECT_EQ(errorReportText("Already ends."), "Already ends.");
    EXPECT_EQ(errorReportText(""), ".");
}
