#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "FuzzTargets.h"
#include "support/ChildProcess.h"

// Every fuzz target runs over its seed corpus, over the inputs fuzzing found that
// reach code the seeds do not, and over every input that ever made one crash, hang
// or run out of memory, each in a child process, so that a fault names its file.

namespace {

QStringList filesIn(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

class Replay : public ::testing::TestWithParam<fuzz::Target> {};

}  // namespace

TEST_P(Replay, SeedsAndRegressionsRunClean) {
    const fuzz::Target& target = GetParam();
    const QString root = QStringLiteral(ZENDOLYN_FUZZ_DATA);
    const QStringList seeds = filesIn(root + "/corpus/" + target.name);
    ASSERT_FALSE(seeds.isEmpty()) << "no seed corpus for " << target.name;
    const QStringList kept =
        filesIn(root + "/found/" + target.name) + filesIn(root + "/regressions/" + target.name);
    for (const QString& file : seeds + kept) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = f.readAll();
        const ChildOutcome o = runInChild([&] {
            target.run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            return std::string("done");
        });
        EXPECT_TRUE(o.finished) << file.toStdString() << ": ended by signal " << o.signal;
        EXPECT_EQ(o.text, "done") << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(fuzz::targets()),
                         [](const auto& info) { return std::string(info.param.name); });
