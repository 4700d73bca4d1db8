/*
 * Publishes a small page with four areas into a temporary folder, opens it in headless Chromium
 * and judges the outlines by comparing screenshots. A screenshot of the page at rest is the
 * baseline; after a key press or pointer move the changed pixels must lie along the expected
 * area's outline. The geometry helpers work in picture coordinates, using the COORDS the page
 * holds at that moment, so the same check serves the published and the fitted size. Waiting for a
 * page state comes before each screenshot, because the page reacts on its own time.
 */
#include <cmath>

#include <QDeadlineTimer>
#include <QImage>
#include <QLineF>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include "areas/AreaTag.h"
#include "areas/PublishedAreas.h"
#include "document/PageDocument.h"
#include "document/PageInfo.h"
#include "document/PageTemplate.h"
#include "document/SmallScreenFit.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"

// Pages published with "Show areas on hover and focus" in a real browser: the
// keyboard and the pointer outline exactly the area they are on, at the published
// size and fitted to a narrow window; Tab goes through the areas in page order and
// Enter follows the focused one.
class AreaOutlinesInChromiumTest : public QObject {
    Q_OBJECT

    struct Area {
        // The shape decides how the numbers read: left, top, right, bottom for a rectangle; centre
        // x, centre y, radius for a circle; x, y pairs for a polygon.
        AreaFields::Shape shape;
        QList<double> coords;  // as written
        QPointF inside;        // a point only this area takes (the first where two overlap)
    };

    // Rectangle, circle and polygon, then a rectangle under the first one: a point
    // of both goes to the first.
    const QList<Area> areas_ = {
        {AreaFields::Shape::Rect, {20, 20, 120, 100}, {60, 50}},
        {AreaFields::Shape::Circle, {200, 60, 40}, {200, 40}},
        {AreaFields::Shape::Poly, {300, 20, 420, 40, 360, 140}, {360, 67}},
        {AreaFields::Shape::Rect, {100, 80, 200, 160}, {150, 130}},
    };
    // Matches areas_ by index; each area gets its own fragment, so the address shows which one was
    // followed.
    const QStringList hrefs_ = {"#rect", "#circle", "#poly", "#under"};

    // Writes picture and page into the caller's folder and returns the page's file address. The
    // folder must outlive the browser's use of the page.
    QString publish(const QTemporaryDir& dir, bool fit) {
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(QColor(128, 128, 128));
        picture.save(dir.filePath("page.png"));
        PageDocument page;
        initmemo(page);
        // Each line goes in directly below the markers, above those inserted before it, so
        // inserting from last to first leaves the areas in the order of areas_.
        for (qsizetype i = areas_.size() - 1; i >= 0; --i) {
            const QList<double>& c = areas_[i].coords;
            // AreaFields holds a rectangle as position and size, and a circle as the top left of
            // its box and its diameter. So 20,20,120,100 becomes 20, 20, 100, 80, and the circle
            // 200,60,40 becomes 160, 20 with diameter 80.
            AreaFields a{areas_[i].shape};
            if (a.shape == AreaFields::Shape::Rect)
                a = {a.shape, int(c[0]), int(c[1]), int(c[2] - c[0]), int(c[3] - c[1])};
            else if (a.shape == AreaFields::Shape::Circle)
                a = {a.shape, int(c[0] - c[2]), int(c[1] - c[2]), 0, 0, int(2 * c[2])};
            else
                a.points = "300,20,420,40,360,140";
            a.url = hrefs_[i].toLatin1();
            a.alt = "Area";
            insertBelowAreaMarkers(page, areaLine(a));
        }
        PageInfoValues values;
        values.title = "Outlines";
        writePageInfo(page, values);
        writeImageName(page, "page.png");
        if (fit)
            addSmallScreenFit(page);
        applyAreaExtras(page, {true, true});
        const QString path = dir.filePath("page.html");
        page.saveToFile(path);
        return QUrl::fromLocalFile(path).toString();
    }

    // The corners of a rectangle or polygon, in CSS pixels.
    static QList<QPointF> cornersOf(const Area& a, const QList<double>& c) {
        // Not for circles, whose three numbers would be read as a corner; both callers deal with
        // them first.
        QList<QPointF> corners;
        if (a.shape == AreaFields::Shape::Rect)
            corners = {{c[0], c[1]}, {c[2], c[1]}, {c[2], c[3]}, {c[0], c[3]}};
        else
            for (qsizetype i = 0; i + 1 < c.size(); i += 2)
                corners << QPointF(c[i], c[i + 1]);
        return corners;
    }

    // How far a point of the picture lies from an area's outline, in CSS pixels.
    static double distanceToOutline(const Area& a, const QList<double>& c, QPointF p) {
        if (a.shape == AreaFields::Shape::Circle)
            return std::abs(QLineF(QPointF(c[0], c[1]), p).length() - c[2]);
        const QList<QPointF> corners = cornersOf(a, c);
        double best = 1e9;
        for (qsizetype i = 0; i < corners.size(); ++i) {
            // The remainder joins the last corner to the first and so closes the outline.
            const QPointF u = corners[i], v = corners[(i + 1) % corners.size()];
            const QPointF d = v - u;
            // t is where p falls along the edge, held to 0..1 so that a point beyond an end is
            // measured to that corner. For the edge from (20,20) to (120,20) and the point
            // (130,20), t is 1.1, cut to 1, and the distance is 10.
            const double t = std::clamp(QPointF::dotProduct(p - u, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
            best = std::min(best, QLineF(u + t * d, p).length());
        }
        return best;
    }

    // Points along an area's outline, about 3 pixels apart.
    static QList<QPointF> outlinePoints(const Area& a, const QList<double>& c) {
        QList<QPointF> points;
        if (a.shape == AreaFields::Shape::Circle) {
            // A radius of 40 gives 251 / 3, so 83 points.
            const int n = int(2 * M_PI * c[2] / 3);
            for (int k = 0; k < n; ++k)
                points << QPointF(c[0] + c[2] * std::cos(2 * M_PI * k / n),
                                  c[1] + c[2] * std::sin(2 * M_PI * k / n));
            return points;
        }
        const QList<QPointF> corners = cornersOf(a, c);
        for (qsizetype i = 0; i < corners.size(); ++i) {
            const QLineF edge(corners[i], corners[(i + 1) % corners.size()]);
            // At least one point, so that an edge shorter than 3 pixels still counts. The far end
            // is left out because the next edge starts there.
            const int n = std::max(1, int(edge.length() / 3));
            for (int k = 0; k < n; ++k)
                points << edge.pointAt(double(k) / n);
        }
        return points;
    }

    // The area's COORDS as the page holds them now (scaled by the small-screen fit).
    static QList<double> coordsNow(HeadlessChromium& chromium, int index) {
        QList<double> out;
        const QString text =
            chromium
                .evaluate(QStringLiteral("document.getElementsByTagName('area')[%1].getAttribute('coords')")
                              .arg(index))
                .toString();
        for (const QString& n : text.split(','))
            out << n.toDouble();
        return out;
    }

    static bool waitFor(HeadlessChromium& chromium, const QString& expression) {
        // Asks every 20 ms for up to 5 seconds. The expression is evaluated before the deadline is
        // looked at, so a state already reached returns at once.
        QDeadlineTimer deadline(5000);
        while (!chromium.evaluate(expression).toBool()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // The screenshot differs from the page at rest exactly on the area's outline: no
    // changed pixel lies farther from it than the outline's half width and a pixel of
    // smoothing, and the outline's light line is found all the way round.
    static void checkOutline(const QImage& rest, const QImage& shot, QPointF origin, const Area& a,
                             const QList<double>& c, const QByteArray& where) {
        // The checks in this function return only from it, so callers must ask currentTestFailed()
        // before going on.
        QCOMPARE(shot.size(), rest.size());
        int changed = 0;
        for (int y = 0; y < rest.height(); ++y)
            for (int x = 0; x < rest.width(); ++x) {
                if (rest.pixel(x, y) == shot.pixel(x, y))
                    continue;
                ++changed;
                // Takes the pixel's centre and subtracts the picture's place on the page, giving
                // the picture coordinates that c is in.
                const double d = distanceToOutline(a, c, QPointF(x + 0.5, y + 0.5) - origin);
                QVERIFY2(d <= 2.9, where + " pixel " + QByteArray::number(x) + "," + QByteArray::number(y) +
                                       " changed " + QByteArray::number(d) + " px from the outline");
            }
        // With no change at all the loop above would pass without having checked anything.
        QVERIFY2(changed > 0, where);
        int found = 0;
        const QList<QPointF> points = outlinePoints(a, c);
        for (const QPointF& p : points) {
            bool light = false;
            // Searches the 3x3 pixels around the rounded point, since rounding and smoothing can
            // put the line one pixel aside.
            const QPoint at = (origin + p).toPoint();
            for (int dy = -1; dy <= 1 && !light; ++dy)
                for (int dx = -1; dx <= 1 && !light; ++dx) {
                    const QColor pixel = shot.pixelColor(at + QPoint(dx, dy));
                    // Strong red and green with little blue: the grey picture, 128 in each
                    // channel, cannot pass for the line.
                    light = pixel.red() > 180 && pixel.green() > 180 && pixel.blue() < 100;
                }
            found += light ? 1 : 0;
        }
        QVERIFY2(found >= points.size() * 9 / 10, where + " outline found at " + QByteArray::number(found) +
                                                      " of " + QByteArray::number(points.size()) + " points");
    }

private slots:
    void keyboardAndPointerOutlineTheirArea_data() {
        QTest::addColumn<bool>("fit");
        QTest::addColumn<int>("width");
        QTest::newRow("published size") << false << 1280;
        QTest::newRow("fitted to 240 px") << true << 240;
    }
    void keyboardAndPointerOutlineTheirArea() {
        QFETCH(bool, fit);
        QFETCH(int, width);
        QTemporaryDir dir;
        const QString url = publish(dir, fit);
        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        QVERIFY(chromium.setViewport(width, 400));
        QVERIFY(chromium.navigate(url));
        // The picture is expected at 440 pixels, or at 16 less than a narrow viewport: 224 at
        // width 240.
        const int shown = std::min(440, width - 16);
        // Loading alone is not enough: the circle's radius shows that the fit script has rewritten
        // the COORDS too. At 224 pixels it is 40 * 224 / 440 = 20.4, rounded to 20. A baseline
        // taken earlier could show another layout.
        QVERIFY(waitFor(chromium,
                        QStringLiteral("document.images[0].complete && document.images[0].width == %1 && "
                                       "document.getElementsByTagName('area')[1].getAttribute('coords')"
                                       ".split(',')[2] == '%2'")
                            .arg(shown)
                            .arg(std::lround(40.0 * shown / 440))));
        const QRectF box = chromium.pictureBox();
        const QImage rest = chromium.screenshot();
        // The outline is an svg element that exists only while an area is outlined, so counting
        // them tells whether it is there.
        const QString layerShown = QStringLiteral("document.getElementsByTagName('svg').length == 1");
        const QString layerGone = QStringLiteral("document.getElementsByTagName('svg').length == 0");

        // Tab: every area in page order, each outlined while it has focus.
        for (int i = 0; i < areas_.size(); ++i) {
            const QByteArray where = "Tab to area " + QByteArray::number(i);
            QVERIFY(chromium.pressKey("Tab"));
            QVERIFY2(waitFor(chromium, QStringLiteral("document.activeElement === "
                                                      "document.getElementsByTagName('area')[%1]")
                                           .arg(i)),
                     where);
            // Focus and outline are awaited separately: from the second area on, an svg could
            // still be the previous area's.
            QVERIFY2(waitFor(chromium, layerShown), where);
            checkOutline(rest, chromium.screenshot(), box.topLeft(), areas_[i], coordsNow(chromium, i),
                         where);
            if (QTest::currentTestFailed())
                return;
        }
        // The last area still has focus here, and its outline would mix with those of the pointer.
        // Comparing with the baseline then shows that nothing is left behind.
        chromium.evaluate(QStringLiteral("document.activeElement.blur()"));
        QVERIFY(waitFor(chromium, layerGone));
        QCOMPARE(chromium.screenshot(), rest);

        // The pointer: the area under it, the first where two overlap.
        const double s = shown / 440.0;
        // The inside points are in unscaled picture pixels and are multiplied by s below. The last
        // one, (110, 90), lies in both the first rectangle and the fourth, and must outline the
        // first.
        const QList<std::pair<QPointF, int>> hovers = {{areas_[0].inside, 0},
                                                       {areas_[1].inside, 1},
                                                       {areas_[2].inside, 2},
                                                       {areas_[3].inside, 3},
                                                       {QPointF(110, 90), 0}};
        for (const auto& [point, index] : hovers) {
            const QByteArray where = "pointer over area " + QByteArray::number(index);
            const QPoint at = (box.topLeft() + point * s).toPoint();
            QVERIFY(chromium.moveMouse(at.x(), at.y()));
            QVERIFY2(waitFor(chromium, layerShown), where);
            checkOutline(rest, chromium.screenshot(), box.topLeft(), areas_[index],
                         coordsNow(chromium, index), where);
            if (QTest::currentTestFailed())
                return;
            // Moves to the bottom right corner of the viewport, off the areas, and waits for the
            // outline to go. Otherwise the next wait for a layer could be met by the old one.
            QVERIFY(chromium.moveMouse(width - 4, 396));
            QVERIFY2(waitFor(chromium, layerGone), where);
        }
        QCOMPARE(chromium.screenshot(), rest);
    }

    void enterFollowsTheFocusedArea() {
        QTemporaryDir dir;
        const QString url = publish(dir, false);
        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        QVERIFY(chromium.navigate(url));
        QVERIFY(chromium.pressKey("Tab"));
        QVERIFY(chromium.pressKey("Tab"));
        // Enter acts on whatever has focus, so the second Tab must have taken effect first. The
        // circle is the second area, hence "#circle" below.
        QVERIFY(waitFor(chromium, "document.activeElement === document.getElementsByTagName('area')[1]"));
        QVERIFY(chromium.pressKey("Enter"));
        QCOMPARE(chromium.location(url, 5000), url + "#circle");
    }
};

// The Q_OBJECT class is defined in this source file, so its generated moc code has to be included
// here, after the class.
ZENDOLYN_QTEST_MAIN(AreaOutlinesInChromiumTest)
#include "AreaOutlinesInChromiumTest.moc"
