#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "base/Controls.h"
#include "support/WindowTestMain.h"

namespace {

const QString kText = QStringLiteral("Copyright (c) Year -Your Name Here - optional");

QFont largeSerif() {
    QFont f(QStringLiteral("MS Serif"));
    f.setPixelSize(30);
    return f;
}

// Where the edit draws its cursor: at the end of the text, so it follows the
// width of the text as laid out.
QRect cursorAt(const QLineEdit* edit) {
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    // The edit's text is laid out in its own font by the time it is seen, and a
    // font set after that takes effect at once; font() always answers the font set.
    // A plain line edit given the same font is the reference.
    void aLateFontEditShowsItsTextInItsOwnFont() {
        QWidget host;
        host.resize(600, 120);
        auto* late = new LateFontLineEdit(kText, &host);
        auto* plain = new QLineEdit(kText, &host);
        for (QLineEdit* e : {static_cast<QLineEdit*>(late), plain})
            e->setGeometry(0, 0, 580, 50);
        plain->move(0, 60);
        // Without the font the edits lay out differently; the comparisons below
        // would pass vacuously otherwise.
        QVERIFY(cursorAt(late) != [&] {
            QLineEdit reference(kText);
            reference.setGeometry(late->geometry());
            reference.setFont(largeSerif());
            return cursorAt(&reference);
        }());

        late->setFont(largeSerif());
        plain->setFont(largeSerif());
        QCOMPARE(late->font(), largeSerif());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(cursorAt(late), cursorAt(plain));

        QFont smaller = largeSerif();
        smaller.setPixelSize(12);
        late->setFont(smaller);
        plain->setFont(smaller);
        QCOMPARE(cursorAt(late), cursorAt(plain));
    }

    // A label in a font of its own, hidden, is fitted to its text when shown; until
    // then it keeps its size. One already visible is fitted at once.
    void aLabelIsFittedToItsTextOnFirstShow() {
        QWidget host;
        host.resize(600, 200);
        auto* label = new QLabel(kText, &host);
        label->adjustSize();
        label->setFont(largeSerif());
        const QSize before = label->size();
        fitToTextOnFirstShow(label);
        label->hide();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(label->size(), before);
        label->show();
        QVERIFY(label->size() != before);
        QCOMPARE(label->size(), label->sizeHint());

        auto* shown = new QLabel(kText, &host);
        shown->show();
        shown->setFont(largeSerif());
        fitToTextOnFirstShow(shown);
        QCOMPARE(shown->size(), shown->sizeHint());
    }
};

ZENDOLYN_QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
