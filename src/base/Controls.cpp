#include "base/Controls.h"

#include <QEvent>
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

QLabel* placedLabelFittedWhenShown(QWidget* parent, int x, int y, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    fitToTextOnFirstShow(l);
    return l;
}

void useTooltipColours(QLabel* label) {
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    label->setPalette(pal);
}

namespace {

// Fits its label to the text on the label's first show, then goes.
class FitOnFirstShow : public QObject {
public:
    explicit FitOnFirstShow(QLabel* label) : QObject(label), label_(label) {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Show) {
            label_->removeEventFilter(this);
            label_->adjustSize();
            deleteLater();
        }
        return false;
    }

private:
    QLabel* label_;
};

}  // namespace

void fitToTextOnFirstShow(QLabel* label) {
    if (label->isVisible())
        label->adjustSize();
    else
        new FitOnFirstShow(label);
}

void LateFontLineEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !shown_) {
        // The edit's own handling lays the text out again in the new font; that
        // waits for the first show. The widget's part (repaint, new size hint) not.
        fontPending_ = true;
        QWidget::changeEvent(event);
        return;
    }
    QLineEdit::changeEvent(event);
}

void LateFontLineEdit::showEvent(QShowEvent* event) {
    if (!shown_) {
        shown_ = true;
        if (fontPending_) {
            fontPending_ = false;
            QEvent fontChange(QEvent::FontChange);
            QLineEdit::changeEvent(&fontChange);
        }
    }
    QLineEdit::showEvent(event);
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
