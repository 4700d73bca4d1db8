#include "app/TabChain.h"

#include <algorithm>

#include <QFrame>
#include <QWidget>

#include "app/MainWindow.h"

namespace {

// The part of a control its parents let be seen, in the window's coordinates.
QRect seenRect(const QWidget* w, const QWidget* window) {
    QRect seen(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return seen & window->rect();
}

bool takesTab(const QWidget* w, const QWidget* window) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisibleTo(window) &&
           w->isEnabled();
}

// Seen where the window shows what lies at its middle: the control itself or a part
// of it, not another control over it.
bool uncovered(const QWidget* w, QWidget* window, const QRect& seen) {
    if (seen.isEmpty())
        return false;
    const QWidget* top = window->childAt(seen.center());
    return top == w || (top && w->isAncestorOf(top));
}

struct Placed {
    QWidget* widget;
    int group;
    QRect rect;
};

enum Group { StartMenu, TopRow, PolygonBar, ToolColumn, Picture, PageInformation, Below };

int groupOf(TForm1& f, const QWidget* w, const QRect& r) {
    if (f.Panel3->isAncestorOf(w))
        return StartMenu;
    if (f.Panel4->isAncestorOf(w))
        return PageInformation;
    if (f.Panel1->isAncestorOf(w))
        return Picture;
    if (r.top() < 20)
        return TopRow;
    if (r.top() < f.Panel1->y())
        return PolygonBar;
    if (r.left() < f.Panel1->x() && r.top() < f.Panel1->geometry().bottom())
        return ToolColumn;
    return Below;
}

// Rows from top to bottom: a control whose top lies above the bottom of a row's
// first control belongs to that row; each row from left to right.
void sortInRows(QList<Placed>& placed) {
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.top() < b.rect.top(); });
    QList<Placed> sorted;
    for (qsizetype start = 0; start < placed.size();) {
        qsizetype end = start + 1;
        while (end < placed.size() && placed[end].rect.top() <= placed[start].rect.bottom())
            ++end;
        QList<Placed> row = placed.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(),
                         [](const Placed& a, const Placed& b) { return a.rect.left() < b.rect.left(); });
        sorted += row;
        start = end;
    }
    placed = sorted;
}

}  // namespace

QList<QWidget*> TabChain::controls(TForm1& f) {
    QList<QList<Placed>> groups(Below + 1);
    for (QWidget* w : f.findChildren<QWidget*>()) {
        // The window's own controls, not those of its tool windows.
        if (w->window() != &f || !takesTab(w, &f))
            continue;
        const QRect seen = seenRect(w, &f);
        if (!uncovered(w, &f, seen))
            continue;
        groups[groupOf(f, w, seen)].append({w, 0, seen});
    }
    QList<QWidget*> order;
    for (int g = StartMenu; g <= Below; ++g) {
        QList<Placed>& placed = groups[g];
        if (g == ToolColumn) {
            std::stable_sort(placed.begin(), placed.end(),
                             [](const Placed& a, const Placed& b) { return a.rect.top() < b.rect.top(); });
        } else {
            sortInRows(placed);
        }
        for (const Placed& p : placed)
            order << p.widget;
    }
    return order;
}

QWidget* TabChain::step(TForm1& f, QWidget* from, bool next) {
    const QList<QWidget*> order = controls(f);
    if (order.isEmpty())
        return nullptr;
    qsizetype at = from ? order.indexOf(from) : -1;
    // Within a control made of parts (a combo box's text), the control.
    for (qsizetype i = 0; i < order.size() && at < 0 && from; ++i)
        if (order[i]->isAncestorOf(from))
            at = i;
    if (at < 0) {
        // The control with the keyboard was covered: by the start menu or the
        // page-information panel, which then takes the keyboard.
        for (QWidget* overlay : {static_cast<QWidget*>(f.Panel3), static_cast<QWidget*>(f.Panel4)}) {
            if (!overlay->isVisible())
                continue;
            QList<QWidget*> inside;
            for (QWidget* w : order)
                if (overlay->isAncestorOf(w))
                    inside << w;
            if (!inside.isEmpty())
                return next ? inside.first() : inside.last();
        }
        return next ? order.first() : order.last();
    }
    return order[(at + (next ? 1 : order.size() - 1)) % order.size()];
}
