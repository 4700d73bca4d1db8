#include <gtest/gtest.h>

#include "app/CommandLineTool.h"

// What the window takes from its command line: one file, and the window system's
// own options, which Qt reads; anything else is refused in one line.
TEST(WindowArguments, OneFileAndTheWindowSystemsOptions) {
    const struct {
        QStringList arguments;
        QString file;
        QString platform;
        QString refusal;
    } cases[] = {
        {{}, "", "", ""},
        {{"photo.jpg"}, "photo.jpg", "", ""},
        {{"-"}, "-", "", ""},
        {{"--", "-photo.jpg"}, "-photo.jpg", "", ""},
        {{"-platform", "offscreen", "site.zdlp"}, "site.zdlp", "offscreen", ""},
        {{"--platform", "xcb"}, "", "xcb", ""},
        {{"-style=fusion", "-reverse", "-display", ":1", "a.jpg"}, "a.jpg", "", ""},
        {{"-session", "1234", "-name", "z"}, "", "", ""},
        {{"--no-such-option"}, "", "", "Unknown option 'no-such-option'."},
        {{"-x", "a.jpg"}, "", "", "Unknown option 'x'."},
        {{"--reverse=1"}, "", "", "Unknown option 'reverse'."},
        {{"a.jpg", "b.jpg"}, "", "", "Unexpected argument 'b.jpg'."},
        {{"a.jpg", "--", "--x"}, "", "", "Unexpected argument '--x'."},
        // A value option takes the next argument as its value, whatever it looks like.
        {{"-title", "--weird", "a.jpg"}, "a.jpg", "", ""},
    };
    for (const auto& c : cases) {
        const WindowArguments read = readWindowArguments(c.arguments);
        const std::string given = c.arguments.join(' ').toStdString();
        EXPECT_EQ(read.refusal, c.refusal) << given;
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(read.file, c.file) << given;
            EXPECT_EQ(read.platform, c.platform) << given;
        }
    }
}
