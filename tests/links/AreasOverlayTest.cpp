#include <QTest>

#include "areas/AreaGeometry.h"
#include "base/PictureView.h"
#include "links/AreasOverlay.h"
#include "support/WindowTestMain.h"

namespace {

// An area in a cell of its own on a 50-pixel grid: a rectangle or a circle well inside
// it, so no outline crosses another's cell.
std::optional<AreaGeometry> areaInCell(int cell, bool circle = false) {
    const int x = (cell % 8) * 50;
    const int y = (cell / 8) * 50;
    return circle ? AreaGeometry::circle(x + 25, y + 25, 15) : AreaGeometry::rect(x + 10, y + 12, x + 38, y + 40);
}

}  // namespace

// The outlines over the picture follow areas added and removed: what the overlay
// redraws of them is what drawing them all anew shows.
class AreasOverlayTest : public QObject {
    Q_OBJECT

    QWidget host;
    PictureView* view = nullptr;
    AreasOverlay* overlay = nullptr;
    QList<std::optional<AreaGeometry>> shapes;
    QList<bool> hidden;

    void show() { overlay->setAreas(shapes, hidden); }
    // The picture with its outlines as they are now, and as drawn anew.
    void check(const char* step) {
        const QImage now = view->grab().toImage();
        view->redrawDecoration();
        QVERIFY2(now == view->grab().toImage(), step);
    }

private slots:
    void init() {
        host.resize(420, 320);
        view = new PictureView(&host);
        QImage picture(400, 300, QImage::Format_RGB888);
        picture.fill(qRgb(120, 140, 160));
        view->setPicture(picture);
        view->resize(400, 300);
        overlay = new AreasOverlay(view);
        shapes.clear();
        for (int cell = 0; cell < 24; ++cell)
            shapes << areaInCell(cell, cell % 3 == 0);
        hidden = QList<bool>(shapes.size(), false);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
    }
    void cleanup() { delete view; }

    void addedAndRemovedAreasAreDrawnWhereTheyLie_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("100%") << 100;
        QTest::newRow("200%") << 200;
    }
    void addedAndRemovedAreasAreDrawnWhereTheyLie() {
        QFETCH(int, zoom);
        if (zoom != 100)
            view->setZoom(zoom);
        const QImage bare = view->grab().toImage();
        show();
        QVERIFY(view->grab().toImage() != bare);
        check("first drawn");

        shapes.insert(5, areaInCell(30));
        hidden.insert(5, false);
        show();
        check("one added in the middle");

        shapes.removeFirst();
        hidden.removeFirst();
        show();
        check("the first removed");

        overlay->setSelected(int(shapes.size()) - 1);
        shapes.removeLast();
        hidden.removeLast();
        show();
        QCOMPARE(overlay->selected(), -1);
        check("the selected last one removed");

        // The row selected by its place now holds the area before it: that one is
        // drawn as selected, the one that moved on among the others.
        overlay->setSelected(6);
        check("a row selected");
        shapes.insert(2, areaInCell(31, true));
        hidden.insert(2, false);
        show();
        check("one added before the selected row");
        overlay->setSelected(-1);
        check("the selection dropped");

        hidden[9] = true;
        shapes.insert(3, areaInCell(32));
        hidden.insert(3, false);
        show();
        check("one added while another became hidden");

        QList<std::optional<AreaGeometry>> others;
        for (int cell = 0; cell < 80; ++cell)  // many beyond the picture's foot
            others << areaInCell(cell, cell % 3 == 1);
        shapes = others;
        hidden = QList<bool>(shapes.size(), false);
        show();
        check("the page replaced");
    }
};

ZENDOLYN_QTEST_MAIN(AreasOverlayTest)
#include "AreasOverlayTest.moc"
