#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUndoStack>

#include "areas/AreaCommands.h"
#include "areas/AreaTag.h"
#include "document/PageTemplate.h"
#include "project/Project.h"

namespace {

QImage filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

const QByteArray kArea =
    R"(<AREA SHAPE="RECT" ALT="One" COORDS="1,2,30,40" HREF="one.html" TARGET="_self" >)";
const QByteArray kOther = R"(<AREA SHAPE="RECT" COORDS="5,5,9,9" HREF="two.html" TARGET="_self" >)";

// A work as the program starts it: the start-up page, a start picture and the
// panel's texts.
struct StartedWork {
    Project work;
    StartedWork() {
        fillStartupDocument(work.Memo1);
        work.setStartPicture(filled(60, 30, qRgb(1, 2, 3)));
        PageInfoTexts texts;
        texts.title = "Blank";
        work.setStartPageInfo(texts);
    }
    void writeArea(const QByteArray& line) {
        work.push(new WriteAreaCommand(work.Memo1, line, [] {}));
    }
    QUndoStack& history() { return work.history(); }
};

// The whole work as bytes and pixels, to compare states exactly.
struct Snapshot {
    QByteArray page;
    QImage picture;
    QString name;
    PageInfoTexts info;
    explicit Snapshot(const Project& p)
        : page(p.Memo1.toBytes()), picture(p.picture()), name(p.pictureName()), info(p.pageInfo()) {}
    bool operator==(const Snapshot& o) const {
        return page == o.page && picture == o.picture && name == o.name && info == o.info;
    }
};

}  // namespace

// Page steps and picture steps mixed in one history: undoing walks back through
// every state exactly, pixel for pixel and byte for byte, and redoing forward again,
// also across a whole-page step with picture steps after it.
TEST(Project, UndoAndRedoWalkMixedStepsExactly) {
    StartedWork w;
    QList<Snapshot> states{Snapshot(w.work)};
    w.writeArea(kArea);
    states << Snapshot(w.work);
    w.work.setPicture(filled(80, 40, qRgb(200, 0, 0)), "Open Picture");
    states << Snapshot(w.work);
    // A whole new page, as "Make Web Page" and importing make one.
    w.work.edit("Make Web Page", [&] {
        w.work.setPicture(filled(440, 220, qRgb(0, 200, 0)));
        w.work.Memo1.clear();
        initmemo(w.work.Memo1);
        insertBelowAreaMarkers(w.work.Memo1, kOther);
        w.work.setPictureName("page.jpg");
    });
    states << Snapshot(w.work);
    // Picture edits after it: an emboss, in place on a copy.
    QImage embossed = w.work.picture().copy();
    embossed.setPixel(3, 3, qRgb(9, 9, 9));
    w.work.setPicture(embossed, "Emboss");
    states << Snapshot(w.work);
    w.writeArea(kArea);
    states << Snapshot(w.work);
    ASSERT_EQ(w.history().count(), 5);

    for (int i = states.size() - 2; i >= 0; --i) {
        w.history().undo();
        EXPECT_TRUE(Snapshot(w.work) == states[i]) << "after undoing to state " << i;
    }
    for (int i = 1; i < states.size(); ++i) {
        w.history().redo();
        EXPECT_TRUE(Snapshot(w.work) == states[i]) << "after redoing to state " << i;
    }
    // Undo, then redo, of the whole-page step with the emboss after it undone too:
    // the embossed picture comes back with its redo, not lost.
    w.history().undo();
    w.history().undo();
    w.history().undo();
    w.history().redo();
    w.history().redo();
    EXPECT_EQ(w.work.picture(), embossed);
}

// One answer to "is there unsaved work?", through saves, undo and redo.
TEST(Project, UnsavedWorkIsTheHistoryAwayFromItsSavedPoint) {
    StartedWork w;
    EXPECT_FALSE(w.work.hasUnsavedWork());  // the start holds nothing of the user's
    EXPECT_TRUE(w.work.isEmpty());

    w.writeArea(kArea);
    EXPECT_TRUE(w.work.hasUnsavedWork());
    w.work.markSaved();
    EXPECT_FALSE(w.work.hasUnsavedWork());
    w.work.setPicture(filled(10, 10, qRgb(5, 5, 5)), "Emboss");
    EXPECT_TRUE(w.work.hasUnsavedWork());
    w.history().undo();
    EXPECT_FALSE(w.work.hasUnsavedWork());  // back at the saved point
    w.history().undo();
    EXPECT_TRUE(w.work.hasUnsavedWork());  // before it
    w.history().redo();
    w.work.markSaved();
    w.history().undo();
    EXPECT_TRUE(w.work.hasUnsavedWork());  // the saved point moved with the save
    w.history().redo();
    EXPECT_FALSE(w.work.hasUnsavedWork());
}

TEST(Project, TypingBackWhatATextWasLeavesNoUnsavedWork) {
    StartedWork w;
    w.work.markSaved();
    PageInfoTexts texts = w.work.pageInfo();
    texts.author = "A";
    w.work.setPageInfoText(0, texts);
    texts.author = "An";
    w.work.setPageInfoText(0, texts);
    EXPECT_EQ(w.history().count(), 1);  // one box typed into in a row is one step
    EXPECT_TRUE(w.work.hasUnsavedWork());
    texts.author.clear();
    w.work.setPageInfoText(0, texts);
    EXPECT_FALSE(w.work.hasUnsavedWork());
    EXPECT_EQ(w.history().count(), 0);
    // Another box starts a step of its own.
    texts.author = "B";
    w.work.setPageInfoText(0, texts);
    texts.title = "T";
    w.work.setPageInfoText(4, texts);
    EXPECT_EQ(w.history().count(), 2);
}

// A work replaced outside the history (a new page whose save was cancelled) holds
// something not on disk once it has a picture or areas of the user's.
TEST(Project, AWorkNeverSavedCountsOnceItHoldsSomething) {
    StartedWork w;
    w.work.startOver([&] { initmemo(w.work.Memo1); }, false);
    EXPECT_FALSE(w.work.hasUnsavedWork());
    w.work.startOver([&] { w.work.setPicture(filled(5, 5, qRgb(9, 9, 9))); }, false);
    EXPECT_TRUE(w.work.hasUnsavedWork());
    EXPECT_EQ(w.history().count(), 0);
    w.work.startOver([] {}, true);  // what the files hold
    EXPECT_FALSE(w.work.hasUnsavedWork());
}

// A change that fails part way is still one step, so what it did can be undone;
// the failure goes on to the caller.
TEST(Project, AnEditThatThrowsIsStillAStep) {
    StartedWork w;
    const Snapshot before(w.work);
    EXPECT_THROW(w.work.edit("Resize Image",
                             [&] {
                                 w.work.setPicture(filled(880, 440, qRgb(1, 1, 1)));
                                 throw std::runtime_error("disk full");
                             }),
                 std::runtime_error);
    EXPECT_EQ(w.work.picture().size(), QSize(880, 440));
    ASSERT_EQ(w.history().count(), 1);
    w.history().undo();
    EXPECT_TRUE(Snapshot(w.work) == before);
    // An edit that changes nothing leaves no step.
    w.work.edit("Nothing", [] {});
    EXPECT_EQ(w.history().count(), 1);
}

// The pictures kept for undoing are bounded: past the bound the oldest picture step
// goes with every step before it; the newest always stays, the hint is given once
// per drop, and a saved point among the dropped steps is given up.
TEST(Project, PicturesKeptForUndoingAreBounded) {
    StartedWork w;
    const qint64 one = filled(100, 100, 0).sizeInBytes();
    w.work.setPictureHistoryLimit(3 * one);
    int drops = 0;
    QObject::connect(&w.work, &Project::historyDropped, [&drops] { ++drops; });
    w.work.setPicture(filled(100, 100, qRgb(1, 0, 0)), "1");
    w.writeArea(kArea);
    w.work.markSaved();
    for (int i = 2; i <= 5; ++i)
        w.work.setPicture(filled(100, 100, qRgb(i, 0, 0)), QString::number(i));
    EXPECT_LE(w.work.pictureHistoryBytes(), 3 * one);
    EXPECT_GE(drops, 1);
    EXPECT_TRUE(w.work.hasUnsavedWork());

    // Undoing goes back as far as the kept steps reach, and no further.
    while (w.history().canUndo())
        w.history().undo();
    const QRgb oldest = w.work.picture().pixel(0, 0);
    EXPECT_GE(qRed(oldest), 2);
    EXPECT_FALSE(w.work.hasUnsavedWork() && w.history().isClean());
    // Redo brings back the newest.
    while (w.history().canRedo())
        w.history().redo();
    EXPECT_EQ(qRed(w.work.picture().pixel(0, 0)), 5);
}

// Input arriving while a change is under way waits until that change is a step.
TEST(Project, WorkArrivingDuringAnEditWaitsForIt) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    StartedWork w;
    QList<QString> order;
    w.work.whenIdle([&] { order << "now"; });
    EXPECT_EQ(order, QList<QString>{"now"});
    w.work.edit("Emboss", [&] {
        w.work.whenIdle([&] { order << "held:" + QString::number(w.history().count()); });
        w.work.setPicture(filled(4, 4, qRgb(7, 7, 7)));
        order << "edit";
    });
    EXPECT_EQ(order, (QList<QString>{"now", "edit"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (QList<QString>{"now", "edit", "held:1"}));
}
