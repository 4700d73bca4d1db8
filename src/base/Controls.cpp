#include "base/Controls.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>

QLabel* placedLabel(QWidget* parent, int x, int y, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

void useTooltipColours(QLabel* label) {
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    label->setPalette(pal);
}

void deleteHelpers(QObject& window) {
    // A helper may delete others of the window's children as it goes.
    QList<QPointer<QObject>> helpers;
    for (QObject* child : window.children())
        if (!child->isWidgetType())
            helpers.append(child);
    for (const QPointer<QObject>& helper : helpers)
        delete helper.data();
}
