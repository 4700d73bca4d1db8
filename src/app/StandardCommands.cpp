#include "app/StandardCommands.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "app/MainWindow.h"

namespace {

// A curved arrow pointing left (undo) or, mirrored, right (redo).
QIcon historyGlyph(bool redo) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (redo) {
        painter.translate(16, 0);
        painter.scale(-1, 1);
    }
    QPainterPath bend;
    bend.moveTo(5, 7);
    bend.cubicTo(9, 3, 15, 5, 13, 13);
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bend);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.drawPolygon(QPolygonF({{1, 7}, {7, 2}, {7, 12}}));
    return QIcon(pixmap);
}

QToolButton* historyButton(QWidget* parent, QAction* action, bool redo) {
    action->setIcon(historyGlyph(redo));
    auto* b = new QToolButton(parent);
    // The action's text ("Undo Resize Image") is the button's name and tooltip.
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setFixedSize(20, 20);
    return b;
}

}  // namespace

StandardCommands::StandardCommands(TForm1& form, QAction* undo, QAction* redo) : QObject(&form), f(form) {
    SaveProjectAction = new QAction(QStringLiteral("Save Project"), this);
    SaveProjectAction->setShortcut(QKeySequence::Save);
    connect(SaveProjectAction, &QAction::triggered, this, &StandardCommands::saveProject);
    f.addAction(SaveProjectAction);

    UndoButton = historyButton(&f, undo, false);
    RedoButton = historyButton(&f, redo, true);
}

// The start menu's "&Save Project", with its flow and its state: disabled until a
// project is made, opened or converted.
void StandardCommands::saveProject() {
    if (f.BitBtn2->isEnabled())
        f.BitBtn2->click();
    else
        f.showHint(noProjectHint());
}
