#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "base/PictureView.h"
#include "support/WindowTestMain.h"

namespace {

// A picture where every pixel differs from its neighbours, so a pixel drawn in the
// wrong place shows.
QImage pattern(QSize size) {
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37) & 0xff, (y * 23) & 0xff, ((x + y) * 11) & 0xff));
    return image;
}

// A pixel of a grab, by its place in the widget's own (device-independent) pixels.
QRgb at(const QImage& image, QPoint p) {
    return image.pixel((QPointF(p) * image.devicePixelRatio()).toPoint());
}

// A picture control in a scroll view, with the edges of boxes in picture pixels as its
// decoration. The edges are filled rather than stroked: Qt's thin lines may end a
// pixel apart where a clip cuts them, which would hide what is tested here.
struct Scene {
    QScrollArea area;
    PictureView* view = new PictureView;
    QList<QRect> boxes{{10, 10, 40, 30}, {70, 5, 25, 60}, {120, 90, 50, 50}, {200, 20, 70, 140}};

    Scene(QSize picture, int percent, QSize control = {}) {
        area.resize(260, 180);
        view->setPicture(pattern(picture));
        if (percent != 100)
            view->setZoom(percent);
        else
            view->resize(control.isValid() ? control : picture);
        view->setDecoration([this](QPainter& painter, const QRect&) {
            for (const QRect& box : boxes) {
                const QRect r(view->toView(box.topLeft()), view->toView(box.bottomRight()));
                for (const QRect& edge :
                     {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
                      QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())})
                    painter.fillRect(edge, Qt::red);
            }
        });
        area.setWidget(view);
        area.show();
    }
    // The box on the control.
    QRect onView(const QRect& box) const {
        return QRect(view->toView(box.topLeft()), view->toView(box.bottomRight()));
    }
    QImage shown() { return area.viewport()->grab().toImage(); }
    // What the view shows once everything is drawn anew.
    QImage fresh() {
        view->redrawDecoration();
        return shown();
    }
    void scrollBy(int dx, int dy) {
        area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->value() + dx);
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->value() + dy);
    }
};

}  // namespace

class PictureViewTest : public QObject {
    Q_OBJECT

private slots:
    // What the view keeps drawn, moved along by scrolls, redrawn where the decoration
    // changed and followed by edits of the picture's pixels, is what a view drawn
    // anew shows, at every kind of zoom: reduced, as is, magnified and with the grid.
    void theKeptViewShowsWhatADrawingAnewShows_data() {
        QTest::addColumn<int>("percent");
        for (int p : {50, 100, 200, 800})
            QTest::addRow("%d%%", p) << p;
    }
    void theKeptViewShowsWhatADrawingAnewShows() {
        QFETCH(int, percent);
        Scene s({300, 200}, percent);
        QVERIFY(QTest::qWaitForWindowExposed(&s.area));
        QCOMPARE(s.shown(), s.fresh());

        const QPoint scrolls[] = {{7, 5}, {-3, 11}, {40, 0}, {0, -9}, {1000, 1000}, {-1000, 0}};
        for (QPoint d : scrolls) {
            s.scrollBy(d.x(), d.y());
            const QImage kept = s.shown();
            QCOMPARE(kept, s.fresh());
        }

        // A box moved: told which part changed, the view shows it moved.
        s.scrollBy(-1000, -1000);
        const QRect before = s.boxes[0];
        s.boxes[0].translate(9, 4);
        s.view->redrawDecoration(s.onView(before) | s.onView(s.boxes[0]));
        QImage kept = s.shown();
        QCOMPARE(kept, s.fresh());
        // And one told of before a scroll, painted after it.
        const QRect second = s.boxes[1];
        s.boxes[1].translate(-6, 3);
        s.view->redrawDecoration(s.onView(second) | s.onView(s.boxes[1]));
        s.scrollBy(5, 3);
        kept = s.shown();
        QCOMPARE(kept, s.fresh());

        // Pixels of the picture changed in place.
        QImage& picture = s.view->picture();
        for (int y = 2; y < 50; ++y)
            for (int x = 2; x < 50; ++x)
                picture.setPixel(x, y, qRgb(0, 255, 0));
        s.view->update();
        kept = s.shown();
        QCOMPARE(at(kept, s.view->toView({6, 6}) + QPoint(3, 3) + s.view->pos()), qRgb(0, 255, 0));
        QCOMPARE(kept, s.fresh());
    }

    // A repaint over which nothing changed copies what was kept: a change of the
    // decoration shows only where its owner says it changed.
    void aRepaintCopiesWhatWasKept() {
        Scene s({300, 200}, 200);
        QVERIFY(QTest::qWaitForWindowExposed(&s.area));
        const QImage before = s.shown();
        const QRect old = s.boxes[0];
        s.boxes[0].translate(5, 5);
        s.view->update();
        QCOMPARE(s.shown(), before);
        s.view->redrawDecoration(s.onView(old) | s.onView(s.boxes[0]));
        QVERIFY(s.shown() != before);
    }

    // On a screen of two device pixels a point, a picture shown at 50 % keeps all its
    // pixels: one device pixel each, not half as many blown up again.
    void aReducedPictureKeepsTheScreensDetail() {
        Scene s({300, 200}, 50);
        s.boxes.clear();
        QVERIFY(QTest::qWaitForWindowExposed(&s.area));
        const QImage shown = s.shown();
        if (shown.devicePixelRatio() != 2)
            QSKIP("for a screen of two device pixels a point (QT_SCALE_FACTOR=2)");
        const QImage picture = pattern({300, 200});
        for (int y = 4; y < 190; y += 7)
            for (int x = 4; x < 290; x += 5)
                QCOMPARE(shown.pixel(x, y), picture.pixel(x, y));
    }

    // A picture smaller than its control leaves the scroll view's background beside
    // it, with the decoration drawn there too; one that covers the control (zoomed)
    // paints every pixel of it, so nothing behind it is drawn first.
    void besideASmallPictureTheBackgroundShows() {
        Scene s({100, 80}, 100, {300, 200});
        s.boxes = {{60, 40, 80, 20}};
        QVERIFY(QTest::qWaitForWindowExposed(&s.area));
        QVERIFY(!s.view->testAttribute(Qt::WA_OpaquePaintEvent));
        const QImage shown = s.shown();
        const QColor background = s.area.viewport()->palette().color(s.area.viewport()->backgroundRole());
        QCOMPARE(at(shown, {200, 150}), background.rgb());
        QCOMPARE(at(shown, {120, 40}), QColor(Qt::red).rgb());  // the box's top edge, beside the picture
        QCOMPARE(at(shown, {80, 40}), QColor(Qt::red).rgb());   // and on it
        QCOMPARE(at(shown, {30, 30}), pattern({100, 80}).pixel(30, 30));
        s.view->setZoom(400);
        QVERIFY(s.view->testAttribute(Qt::WA_OpaquePaintEvent));
    }
};

ZENDOLYN_QTEST_MAIN(PictureViewTest)
#include "PictureViewTest.moc"
