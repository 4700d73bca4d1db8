#include <QApplication>
#include <QClipboard>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include "app/AppWindows.h"
#include "areas/AreaClipboard.h"
#include "areas/AreaListModel.h"
#include "areas/AreaParser.h"
#include "areas/AreaTag.h"
#include "areas/HiddenAreas.h"
#include "base/PictureView.h"
#include "document/PageTemplate.h"
#include "links/AreaEditor.h"
#include "links/AreasOverlay.h"
#include "links/AreasWindow.h"
#include "support/AppFixture.h"
#include "support/WindowTestMain.h"

namespace {

// Rectangles, circles and polygons in turn over a 440x220 picture, from seed; every
// seventh a large rectangle, so pasted areas hide some of those behind them and
// some of their own.
QList<QByteArray> areaLines(int count, int seed) {
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        const int k = i * 7 + seed * 13;
        AreaFields a;
        a.left = (k * 37) % 400;
        a.top = (k * 53) % 190;
        a.url = "page" + QByteArray::number(seed) + "-" + QByteArray::number(i) + ".html";
        a.alt = i % 5 ? "Area " + QByteArray::number(i) : QByteArray();
        const int s = 8 + k % 24;
        if (i % 7 == 0) {
            a.shape = AreaFields::Shape::Rect;
            a.width = 60;
            a.height = 40;
        } else if (i % 3 == 0) {
            a.shape = AreaFields::Shape::Circle;
            a.outlineWidth = s;
        } else if (i % 3 == 1) {
            a.shape = AreaFields::Shape::Rect;
            a.width = s;
            a.height = s / 2 + 2;
        } else {
            a.shape = AreaFields::Shape::Poly;
            a.points = QByteArray::number(a.left) + ',' + QByteArray::number(a.top) + ',' +
                       QByteArray::number(a.left + s) + ',' + QByteArray::number(a.top + 3) + ',' +
                       QByteArray::number(a.left + s / 2) + ',' + QByteArray::number(a.top + s);
        }
        lines << areaLine(a);
    }
    return lines;
}

// What the window shows of the areas.
struct Shown {
    QList<QByteArray> page;
    QList<QByteArray> rowLines;
    QList<qsizetype> rowPlaces;
    QList<int> listHidden;
    QList<int> overlayHidden;
    int selected = -1;
    int listRow = -1;
    QImage picture;
    bool operator==(const Shown&) const = default;
};

}  // namespace

// Many areas pasted at once, undone and redone: each is one change of the page, which
// the list, the outlines and the editor follow once, and they show what reading the
// page anew shows, and what pasting the same lines one at a time gives.
class ManyAreasTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    // What each command told: the page's changes and the list's.
    QList<PageChange> pageChanges;
    int listResets = 0;
    QList<std::pair<int, int>> rowsInserted;
    QList<std::pair<int, int>> rowsRemoved;

    TForm1& f() { return app->form1(); }
    AreaEditor& areas() { return *f().Areas; }
    AreaListModel& list() { return areas().model(); }

    void forget() {
        pageChanges.clear();
        listResets = 0;
        rowsInserted.clear();
        rowsRemoved.clear();
    }
    // The check for hidden areas of a large page answers from a worker.
    void settle() {
        QTRY_VERIFY(areas().hiddenCheckSettled());
        QApplication::processEvents();
    }
    Shown shown() {
        Shown s;
        s.page = f().Memo1.lines();
        for (const AreaEntry& e : list().entries()) {
            s.rowLines << e.line;
            s.rowPlaces << e.lineIndex;
        }
        for (int row = 0; row < list().rowCount(); ++row) {
            if (list().isHidden(row))
                s.listHidden << row;
            if (areas().Overlay->isHidden(row))
                s.overlayHidden << row;
        }
        s.selected = areas().selected();
        s.listRow = areas().window()->currentRow();
        s.picture = f().Image1->grab().toImage();
        return s;
    }
    // The list and the outlines are what reading the page anew gives; the picture
    // shows what drawing every outline anew shows.
    void expectPageReadAnew(const Shown& s) {
        const QList<AreaEntry> entries = findAreaLines(f().Memo1);
        QList<QByteArray> lines;
        QList<qsizetype> places;
        QList<std::optional<AreaGeometry>> shapes;
        for (const AreaEntry& e : entries) {
            lines << e.line;
            places << e.lineIndex;
            shapes << (e.area ? AreaGeometry::of(*e.area) : std::nullopt);
        }
        QCOMPARE(s.rowLines, lines);
        QCOMPARE(s.rowPlaces, places);
        const QList<int> hidden = findHiddenAreas(shapes, f().Work.picture().size());
        QCOMPARE(s.listHidden, hidden);
        QCOMPARE(s.overlayHidden, hidden);
        QCOMPARE(s.listRow, s.selected);
        f().Image1->redrawDecoration();
        QVERIFY(s.picture == f().Image1->grab().toImage());
    }
    void paste(const QList<QByteArray>& lines) {
        QGuiApplication::clipboard()->setText(areaClipboardText(lines));
        areas().PasteAction->trigger();
    }

private slots:
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(qRgb(128, 128, 128));
        f().Work.setPicture(picture);
        connect(&f().Work, &Project::documentChanged, this,
                [this](const PageChange& c) { pageChanges << c; });
        connect(&list(), &QAbstractItemModel::modelReset, this, [this] { ++listResets; });
        connect(&list(), &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { rowsInserted << std::pair(first, last); });
        connect(&list(), &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { rowsRemoved << std::pair(first, last); });
    }
    void cleanup() {
        app.reset();
        forget();
    }

    void pasteUndoAndRedoAreOneChangeEach_data() {
        QTest::addColumn<int>("onPage");
        QTest::addColumn<int>("pasted");
        QTest::addColumn<int>("selected");
        // Checked at once, below the size checked on a worker.
        QTest::newRow("50 onto 20, the fourth selected") << 20 << 50 << 3;
        QTest::newRow("40 onto none") << 0 << 40 << -1;
        // The page then has more areas than are checked at once.
        QTest::newRow("700 onto 30, the last selected") << 30 << 700 << 29;
    }
    void pasteUndoAndRedoAreOneChangeEach() {
        QFETCH(int, onPage);
        QFETCH(int, pasted);
        QFETCH(int, selected);
        const qsizetype marker = f().Memo1.indexOfContaining(areaMarker);
        QList<QByteArray> page = f().Memo1.lines();
        const QList<QByteArray> before = areaLines(onPage, 1);
        for (qsizetype i = 0; i < before.size(); ++i)
            page.insert(marker + 1 + i, before[i]);
        f().Memo1.setLines(page);
        areas().openList();
        QVERIFY(QTest::qWaitForWindowExposed(areas().window()));
        areas().select(selected);
        settle();
        const Shown start = shown();
        expectPageReadAnew(start);

        const QList<QByteArray> lines = areaLines(pasted, 2);
        forget();
        paste(lines);
        QCOMPARE(pageChanges, (QList<PageChange>{{marker + 1, 0, pasted}}));
        QCOMPARE(listResets, 0);
        QCOMPARE(rowsInserted, (QList<std::pair<int, int>>{{0, pasted - 1}}));
        QVERIFY(rowsRemoved.isEmpty());
        // The first pasted area is selected, in the list too.
        QCOMPARE(areas().selected(), 0);
        settle();
        const Shown afterPaste = shown();
        QCOMPARE(afterPaste.page.mid(marker + 1, pasted), lines);
        QCOMPARE(afterPaste.page.size(), start.page.size() + pasted);
        expectPageReadAnew(afterPaste);
        if (onPage > 0)
            QVERIFY(afterPaste.listHidden != start.listHidden);  // the pasted areas hide some

        // An area below the pasted ones selected stays selected when they go.
        areas().select(selected < 0 ? -1 : selected + pasted);
        forget();
        areas().history().undo();
        QCOMPARE(pageChanges, (QList<PageChange>{{marker + 1, pasted, 0}}));
        QCOMPARE(listResets, 0);
        QCOMPARE(rowsRemoved, (QList<std::pair<int, int>>{{0, pasted - 1}}));
        QVERIFY(rowsInserted.isEmpty());
        settle();
        QCOMPARE(shown(), start);

        forget();
        areas().history().redo();
        QCOMPARE(pageChanges, (QList<PageChange>{{marker + 1, 0, pasted}}));
        QCOMPARE(listResets, 0);
        QCOMPARE(rowsInserted, (QList<std::pair<int, int>>{{0, pasted - 1}}));
        settle();
        QCOMPARE(shown(), afterPaste);

        // The same lines inserted one at a time, each a change of its own, give the
        // same page, list and outlines.
        areas().history().undo();
        areas().select(selected);
        settle();
        for (qsizetype i = 0; i < lines.size(); ++i)
            f().Memo1.insert(marker + 1 + i, lines[i]);
        QCOMPARE(areas().selected(), selected < 0 ? -1 : selected + pasted);
        areas().select(0);
        settle();
        QCOMPARE(shown(), afterPaste);
    }

    // A step that replaces the page as a whole (a fresh page filled line by line, then
    // areas written into it, as an import does) tells the page's change once.
    void aStepReplacingThePageIsOneChange() {
        forget();
        f().Work.edit(QStringLiteral("Import Web Page"), [&] {
            f().Memo1.clear();
            fillFreshDocument(f().Memo1, f().ProgramFolder);
            const qsizetype marker = f().Memo1.indexOfContaining(areaMarker);
            for (const QByteArray& line : areaLines(30, 3))
                f().Memo1.insert(marker + 1, line);
        });
        QCOMPARE(pageChanges.size(), 1);
        QVERIFY(pageChanges.first().replaced);
        QCOMPARE(pageChanges.first().inserted, f().Memo1.count());
        QCOMPARE(listResets, 1);
        QCOMPARE(list().rowCount(), 30);
        forget();
        areas().history().undo();
        QCOMPARE(pageChanges.size(), 1);
        QCOMPARE(list().rowCount(), 0);
    }
};

ZENDOLYN_QTEST_MAIN(ManyAreasTest)
#include "ManyAreasTest.moc"
