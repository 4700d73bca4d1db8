/*
 * Builds a separate window that stays on top, its panels placed by fixed coordinates.
 */
#include "links/sub1.h"

#include <QFrame>

#include "app/main1.h"

TForm2::TForm2(TForm1& mainWindow) : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), Form1(mainWindow) {
    // Left open, this window does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Zendolyn"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(493, 417);

    Panel5 = new QFrame(this);
    Panel5->setGeometry(0, 0, 493, 137);
    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 137, 477, 417 - 137);
    Panel3 = new QFrame(this);
    Panel3->setGeometry(481, 137, 12, 417 - 137);
    Panel2 = new QFrame(Panel5);
    Panel2->setGeometry(-3, 0, 481, 137);
    FormCreate();
}

void TForm2::FormCreate() {
    CaptureMode = 0;
    // The panels keep their places, so Panel3, from 481 to 493, shows only 4 pixels.
    resize(485, 417);
}
