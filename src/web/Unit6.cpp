/*
 * Sets up a parentless tool window of fixed size.
 */
#include "web/Unit6.h"

#include "app/main1.h"

TForm6::TForm6(TForm1& mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Form1(mainWindow) {
    // Left open, this window does not keep the application running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Zendolyn Browser"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(527, 351);
    move(266, 155);
}
