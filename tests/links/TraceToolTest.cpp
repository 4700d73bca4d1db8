#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPolygonF>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cmath>
#include <numbers>

#include "app/AppWindows.h"
#include "app/PageInfoPanel.h"
#include "areas/AreaGeometry.h"
#include "areas/AreaParser.h"
#include "areas/AreaTag.h"
#include "base/PictureView.h"
#include "links/AreaEditor.h"
#include "links/AreaShaper.h"
#include "links/LinkWindow.h"
#include "links/OutlineTools.h"
#include "links/TraceTool.h"
#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/WindowTestMain.h"

namespace {

constexpr double pi = std::numbers::pi;
// The star spans about x 127 to 313 and y 14 to 191, so it lies well inside the 440 by 220
// picture. A new centre or radius must keep that margin, because the tests also click beyond the
// tips.
const QPointF starCentre(220, 112);
constexpr double starOuter = 98;
constexpr double starInner = 40;

QPolygonF starOutline() {
    QPolygonF outline;
    // Even steps are tips and odd steps are notches, 36 degrees apart. The angle starts at -pi /
    // 2, which points up because y grows downwards: step 0 is (220, 14) and step 1 about (243.5,
    // 79.6).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? starInner : starOuter;
        const double a = -pi / 2 + i * pi / 5;
        outline << starCentre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return outline;
}

bool inStar(QPointF p) {
    return starOutline().containsPoint(p, Qt::OddEvenFill);
}

// A point at the given distance from the star's centre, in the direction of a tip
// (even steps) or of a notch between two tips (odd steps).
QPoint alongStar(int step, double distance) {
    const double a = -pi / 2 + step * pi / 5;
    return (starCentre + QPointF(distance * std::cos(a), distance * std::sin(a))).toPoint();
}

}  // namespace

// The trace tool in the running program, driven with real mouse and key events.
class TraceToolTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    TForm1& f() { return app->form1(); }
    TraceTool& trace() { return *f().Trace; }
    QToolButton* selectButton() { return f().Areas->Shaper->SelectButton; }
    QList<QByteArray> areaLines() {
        QList<QByteArray> out;
        for (const AreaEntry& e : findAreaLines(f().Memo1))
            out << e.line;
        return out;
    }
    void click(QPoint p) { QTest::mouseClick(f().Image1, Qt::LeftButton, {}, p); }
    // The window must be active before the key is sent. A failed QVERIFY returns from this helper
    // alone, so the key is then not sent, the failure is recorded and the calling test goes on.
    void key(int k) {
        f().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f()));
        QTest::keyClick(&f(), Qt::Key(k));
    }
    void setStarPicture() {
        // Each pixel is judged at its centre, hence the 0.5 below. That gives two flat colours
        // with a hard edge and no blended pixels that could fall on either side of the tolerance.
        QImage picture(440, 220, QImage::Format_RGB888);
        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < 440; ++x)
                picture.setPixel(x, y,
                                 inStar(QPointF(x + 0.5, y + 0.5)) ? qRgb(200, 20, 40) : qRgb(250, 245, 235));
        f().Work.setPicture(picture);
    }

private slots:
    void init() {
        app = std::make_unique<AppFixture>();
        app->showMainWindow();
    }

    void cleanup() { app.reset(); }

    // Below the select tool, chosen by its button or T; its tolerance control shows
    // only meanwhile, in a free part of the window; the other tools take over.
    void theToolSitsBelowTheSelectToolAndShowsItsToleranceMeanwhile() {
        QToolButton* button = trace().TraceButton;
        QCOMPARE(button->geometry(), QRect(0, 160, 30, 29));
        QCOMPARE(button->accessibleName(), QString("Trace region"));
        QVERIFY(button->toolTip().startsWith("Trace region"));
        QCOMPARE(selectButton()->geometry(), QRect(0, 128, 30, 29));
        QCOMPARE(f().SpeedButton12->geometry(), QRect(0, 192, 33, 33));
        QCOMPARE(f().size(), QSize(546, 606));
        QVERIFY(!button->isChecked());
        QVERIFY(trace().ToleranceBox->isHidden());
        QCOMPARE(trace().ToleranceSpin->value(), 24);
        QCOMPARE(trace().ToleranceSpin->accessibleName(), QString("Tolerance"));

        key(Qt::Key_T);
        QVERIFY(button->isChecked());
        QVERIFY(trace().isActive());
        QCOMPARE(f().ToolMode, 3);
        QVERIFY(trace().ToleranceBox->isVisible());
        // It covers no other control shown in the window.
        const QRect box(trace().ToleranceBox->mapTo(&f(), QPoint(0, 0)), trace().ToleranceBox->size());
        QVERIFY(QRect(QPoint(0, 0), f().size()).contains(box));
        for (QWidget* w : f().findChildren<QWidget*>()) {
            // Skips hidden widgets, separate windows, the box itself and whatever contains it or
            // lies in it. Of the rest, direct children of the form and of Panel5 are compared;
            // deeper widgets are clipped to their parents anyway.
            if (!w->isVisible() || w == trace().ToleranceBox || w->isAncestorOf(trace().ToleranceBox) ||
                trace().ToleranceBox->isAncestorOf(w) || !w->parentWidget() || w->isWindow())
                continue;
            const QRect other(w->mapTo(&f(), QPoint(0, 0)), w->size());
            if (w->parentWidget() == f().Panel5 || w->parentWidget() == &f())
                QVERIFY2(!box.intersects(other),
                         qPrintable(w->objectName() + " " + w->metaObject()->className()));
        }
        // Slider and spin box stay in step.
        trace().ToleranceSlider->setValue(40);
        QCOMPARE(trace().ToleranceSpin->value(), 40);

        // Tools must release each other in both directions. ToolMode is 1 for SpeedButton2, 3 for
        // tracing and 0 once the trace button has released itself, while Escape hands over to the
        // select tool.
        QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
        QVERIFY(!button->isChecked());
        QVERIFY(trace().ToleranceBox->isHidden());
        QCOMPARE(f().ToolMode, 1);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(trace().isActive());
        QVERIFY(!f().SpeedButton2->isChecked());
        key(Qt::Key_Escape);
        QVERIFY(selectButton()->isChecked());
        QVERIFY(!button->isChecked());
        QVERIFY(trace().ToleranceBox->isHidden());

        // From the select tool, and released by its own button.
        key(Qt::Key_T);
        QVERIFY(!selectButton()->isChecked());
        QVERIFY(f().Areas->Shaper->isActive() == false);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isChecked());
        QCOMPARE(f().ToolMode, 0);
        QVERIFY(trace().ToleranceBox->isHidden());
    }

    // Once a placement of the emboss text has ended (the link window's "Done" or close
    // box, the panel's "Done" or "Cancel"), ToolMode is still 4 or 5, yet every tool
    // button takes over at its first click. While the text is being placed, the trace
    // and select tools wait for it and say so.
    void everyToolButtonWorksAtTheFirstClickAfterAnEmboss_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("tool");
        for (const char* end : {"link Done", "link close box", "panel Cancel", "panel Done"})
            for (const char* tool : {"trace", "select", "rectangle", "circle", "polygon"})
                QTest::addRow("%s, %s", end, tool) << QString(end) << QString(tool);
    }
    void everyToolButtonWorksAtTheFirstClickAfterAnEmboss() {
        QFETCH(QString, end);
        QFETCH(QString, tool);
        TForm2& link = app->form2();
        QTest::mouseClick(f().Label4, Qt::LeftButton);
        QTest::mouseClick(f().PageInfo->SpeedButton14, Qt::LeftButton);  // e-mail "Emboss"
        QCOMPARE(f().ToolMode, 5);
        QVERIFY(link.isVisible());
        QVERIFY(f().Outline->placingText());

        // Meanwhile the trace and select tools wait.
        QTest::mouseClick(trace().TraceButton, Qt::LeftButton);
        QVERIFY(!trace().TraceButton->isChecked());
        QCOMPARE(f().ToolMode, 5);
        QCOMPARE(f().Label13->text(), OutlineTools::placingTextHint());
        QTest::mouseClick(selectButton(), Qt::LeftButton);
        QVERIFY(!selectButton()->isChecked());
        QCOMPARE(f().ToolMode, 5);

        if (end == "link Done") {
            QTest::mouseClick(link.Button4, Qt::LeftButton);
        } else if (end == "link close box") {
            link.close();
        } else if (end == "panel Cancel") {
            QTest::mouseClick(f().PageInfo->Button7, Qt::LeftButton);
        } else {
            app->dialogs.expect("OK to write information beside check marks to HTML Document now?");
            app->dialogs.answers << Dialogs::Cancel;
            QTest::mouseClick(f().PageInfo->Button2, Qt::LeftButton);  // the JPEG dialog is cancelled
        }
        QCOMPARE(f().ToolMode, 5);
        QVERIFY(!f().Outline->placingText());

        if (tool == "trace") {
            QTest::mouseClick(trace().TraceButton, Qt::LeftButton);
            QVERIFY(trace().isActive());
            QVERIFY(trace().ToleranceBox->isVisible());
            setStarPicture();
            click(starCentre.toPoint());
            QVERIFY(trace().outline().size() >= 10);
            // The link window takes the points; it shows them in link mode once the
            // panel has ended the emboss mode.
            QVERIFY(link.isVisible());
            QVERIFY(!link.Edit3->text().isEmpty());
            QCOMPARE(link.Edit3->isVisible(), f().EmbossMode == 0);
        } else if (tool == "select") {
            QTest::mouseClick(selectButton(), Qt::LeftButton);
            QVERIFY(selectButton()->isChecked());
            QVERIFY(f().Areas->Shaper->isActive());
            QCOMPARE(f().ToolMode, 0);
        } else {
            QToolButton* button = tool == "rectangle" ? f().SpeedButton2
                                  : tool == "circle"  ? f().SpeedButton1
                                                      : f().SpeedButton3;
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(button->isChecked());
            QCOMPARE(f().ToolMode, tool == "rectangle" ? 1 : tool == "circle" ? 2 : 3);
        }
    }

    // What cannot be traced is said in the hint label and outlines nothing; the
    // tolerance decides what counts as one colour.
    void refusesWhatCannotBeTracedInTheHint() {
        // The halves differ by 30 in each channel, yet are to count as one colour at the default
        // tolerance of 24 and as two at 10, so the tolerance is not a plain limit per channel. The
        // black speck fills x 50 to 53 and y 50 to 51, just 8 pixels.
        QImage picture(440, 220, QImage::Format_RGB888);
        picture.fill(qRgb(100, 100, 100));
        for (int y = 0; y < 220; ++y)
            for (int x = 220; x < 440; ++x)
                picture.setPixel(x, y, qRgb(130, 130, 130));
        for (int y = 50; y < 52; ++y)
            for (int x = 50; x < 54; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 0));
        f().Work.setPicture(picture);
        QTest::mouseClick(trace().TraceButton, Qt::LeftButton);

        // Both halves are one colour at the default tolerance.
        click({100, 100});
        QCOMPARE(f().Label13->text(),
                 QString("This colour covers almost the whole picture: pick a smaller shape or lower the "
                         "tolerance."));
        QVERIFY(f().Label13->isVisible());
        QVERIFY(trace().outline().isEmpty());
        QVERIFY(!app->form2().isVisible());

        click({51, 50});
        QCOMPARE(f().Label13->text(), RegionTracing::refusalText(RegionTracing::Outcome::TooSmall));
        QVERIFY(trace().outline().isEmpty());
        QVERIFY(!app->form2().isVisible());
        QCOMPARE(f().PolyPointCount, 0);

        // A lower tolerance tells the halves apart.
        trace().ToleranceSpin->setValue(10);
        click({100, 100});
        // The left half fills columns 0 to 219 and the outline runs along pixel edges, so its
        // right side is at 220. The expected rectangle is built from two corner points because
        // QPolygon::boundingRect also takes the largest coordinates as its right and bottom.
        QCOMPARE(trace().outline().size(), 4);
        QCOMPARE(QPolygon(trace().outline()).boundingRect(), QRect(QPoint(0, 0), QPoint(220, 220)));
        QVERIFY(app->form2().isVisible());
        QTest::mouseClick(app->form2().Button3, Qt::LeftButton);  // "Cancel"
        QVERIFY(trace().outline().isEmpty());
        QVERIFY(areaLines().isEmpty());
        QVERIFY(trace().isActive());
    }

    // The trace library comes with the first trace. Without it the hint says so,
    // nothing is outlined and the tool stays usable; with it back, the next click
    // traces.
    void aMissingTraceLibraryIsToldInTheHint() {
        const QString built = TraceTool::traceLibrary();
        // The path is set through a static function, so a fresh fixture cannot be relied on to
        // reset it. The guard puts it back even when a failed check leaves the test early.
        auto restore = qScopeGuard([built] { TraceTool::setTraceLibrary(built); });
        const QString missing = app->folder.file("libmissing_trace.so");
        TraceTool::setTraceLibrary(missing);
        setStarPicture();
        key(Qt::Key_T);
        click(starCentre.toPoint());
        QCOMPARE(f().Label13->text(), QString("Tracing is not available: %1 is missing.").arg(missing));
        QVERIFY(trace().outline().isEmpty());
        QVERIFY(!app->form2().isVisible());
        QVERIFY(trace().isActive());

        TraceTool::setTraceLibrary(built);
        click(starCentre.toPoint());
        QVERIFY(trace().outline().size() >= 10);
        QVERIFY(app->form2().isVisible());
    }

    // A user traces the star with one click, links it, writes it and publishes the
    // page: in Chromium, clicks inside the star follow the link and clicks outside do
    // not, pixel for pixel as the written polygon says and as the star is drawn.
    void aUserTracesTheStarAndChromiumFollowsIt() {
        setStarPicture();
        key(Qt::Key_T);
        click(starCentre.toPoint());
        const QList<QPoint> points = trace().outline();
        // The star has ten corners, so fewer points would lose one. An outline that followed the
        // pixel steps of the slanted edges would need far more than 64.
        QVERIFY(points.size() >= 10 && points.size() <= 64);
        QVERIFY(trace().outlineVisible());
        TForm2& link = app->form2();
        QVERIFY(link.isVisible());
        QVERIFY(link.Edit3->isVisible());
        QByteArrayList numbers;
        for (const QPoint& p : points)
            numbers << QByteArray::number(p.x()) << QByteArray::number(p.y());
        QCOMPARE(link.Edit3->text().toLatin1(), numbers.join(','));

        link.Edit1->setText("#star");
        link.Edit2->setText("Star");
        QTest::mouseClick(link.BitBtn6, Qt::LeftButton);  // "Write HTML"
        AreaFields written;
        written.shape = AreaFields::Shape::Poly;
        written.points = numbers.join(',');
        written.alt = "Star";
        written.url = "#star";
        QCOMPARE(areaLines(), QList<QByteArray>{areaLine(written)});
        QVERIFY(!link.isVisible());
        QVERIFY(trace().outline().isEmpty());

        QTest::mouseClick(f().Label4, Qt::LeftButton);
        // The answer and the file name are queued before the clicks that call for them. The name
        // given is star.jpg, and the page is read back as star.html from the same folder.
        app->dialogs.answers << Dialogs::Ok;
        app->dialogs.expect("OK to write information beside check marks to HTML Document now?");
        app->dialogs.fileNames << f().ProjectsFolder + "star.jpg";
        QTest::mouseClick(f().PageInfo->Button2, Qt::LeftButton);
        QVERIFY(f().bwebsave->isEnabled());
        QTest::mouseClick(f().bwebsave, Qt::LeftButton);
        const QString page = f().ProjectsFolder + "star.html";
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("<AREA "), 1);

        HeadlessChromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.error()));
        // The picture has to fit into the viewport: elementFromPoint returns null outside it, and
        // the probe would count that as a miss.
        QVERIFY(chromium.setViewport(800, 600));
        const QString pageUrl = QUrl::fromLocalFile(page).toString();
        QVERIFY(chromium.navigate(pageUrl));
        // Walks the picture row by row at the pixel centres and returns one character for each
        // pixel, so pixel (x, y) is found at y * 440 + x and the whole string has 96800
        // characters.
        const QString probe = QStringLiteral(
            "(function () { var b = document.images[0].getBoundingClientRect(), out = '';"
            " for (var y = 0; y < 220; y++) for (var x = 0; x < 440; x++) {"
            "  var e = document.elementFromPoint(b.left + x + 0.5, b.top + y + 0.5);"
            "  out += e && e.tagName == 'AREA' ? '*' : '.'; }"
            " return out; })()");
        const QString hits = chromium.evaluate(probe).toString();
        QCOMPARE(hits.size(), 440 * 220);
        const AreaGeometry polygon = AreaGeometry::poly(points);
        int notAsWritten = 0, both = 0, either = 0;
        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < 440; ++x) {
                const bool chromiumHit = hits[y * 440 + x] == '*';
                const bool star = inStar(QPointF(x + 0.5, y + 0.5));
                // The written polygon has to agree with Chromium at every pixel, while the drawn
                // star may differ a little, since a trace with few points simplifies the edge.
                // That second measure divides the pixels in both shapes by those in either, so 97
                // shared out of 100 would pass.
                notAsWritten += chromiumHit != polygon.covers(x, y);
                both += chromiumHit && star;
                either += chromiumHit || star;
            }
        QCOMPARE(notAsWritten, 0);
        QVERIFY2(double(both) / either >= 0.97, qPrintable(QString::number(double(both) / either)));

        // Real clicks: at the centre, in each tip, 3 px inside and outside an edge,
        // in each notch between tips, beyond a tip and in a corner of the picture.
        const QRectF box = chromium.pictureBox();
        const QPoint origin(int(box.left()), int(box.top()));
        const QPolygonF outline = starOutline();
        const QPointF edgeMiddle = (outline[0] + outline[1]) / 2;
        // A vector of length 1 from the middle of an edge towards the star's centre. It meets the
        // edge at a slant, so 3 steps along it end about 1.5 px from the edge: the clicks fall on
        // (231, 50) inside and (232, 44) outside.
        QPointF inward = starCentre - edgeMiddle;
        inward /= std::hypot(inward.x(), inward.y());
        struct Click {
            QPoint at;
            bool inside;
        };
        QList<Click> clicks = {{starCentre.toPoint(), true},
                               {(edgeMiddle + 3 * inward).toPoint(), true},
                               {(edgeMiddle - 3 * inward).toPoint(), false},
                               {alongStar(0, starOuter + 6), false},
                               {{5, 5}, false}};
        // Steps 0, 2, 4, 6 and 8 are the tips. Their clicks lie 73.5 px from the centre, short of
        // the tip at 98; the notch clicks lie at 55, beyond the notch at 40.
        for (int tip = 0; tip < 10; tip += 2)
            clicks << Click{alongStar(tip, starOuter * 0.75), true} << Click{alongStar(tip + 1, 55), false};
        for (const Click& c : clicks) {
            // Checks the table itself against the star, so that a wrong entry fails here and is
            // not taken for a wrong link area.
            QCOMPARE(inStar(QPointF(c.at) + QPointF(0.5, 0.5)), c.inside);
            // Going back to the bare address drops the #star of an earlier click, which could
            // otherwise pass for a hit of this one.
            QVERIFY(chromium.navigate(pageUrl));
            QVERIFY(chromium.click(origin.x() + c.at.x(), origin.y() + c.at.y()));
            const QString reached = chromium.location(pageUrl, c.inside ? 5000 : 700);
            QCOMPARE(reached, c.inside ? pageUrl + "#star" : pageUrl);
        }
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included after it.
ZENDOLYN_QTEST_MAIN(TraceToolTest)
#include "TraceToolTest.moc"
