/*
 * Places labels, shrinks or shortens button captions to the room the style gives them, and puts
 * off text measuring until a widget first appears. The delay rests on an event filter that runs a
 * stored function at the first Show event; the labels fitted when shown go through it, while
 * LateFontLineEdit keeps its own two flags for the same purpose. A last helper deletes a window's
 * non-widget children ahead of the window itself.
 */
#include "base/Controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "base/FittingLabel.h"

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

// The maximum width also caps the later adjustSize, so a long text cannot grow the label beyond
// room.
FittingLabel* placedFittingLabelWhenShown(QWidget* parent, int x, int y, const QString& text, int room) {
    auto* l = new FittingLabel(text, parent);
    l->move(x, y);
    l->setMaximumWidth(room);
    fitToTextOnFirstShow(l);
    return l;
}

// initFrom copies only general widget state, so text and icon are filled in by hand before the
// style is asked. For check boxes and radio buttons the result leaves out the indicator.
QRect captionRoom(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(button))
        // A tool button draws its caption inside its frame as a push button does.
        return button->rect().adjusted(2, 2, -2, -2);
    return button->style()->subElementRect(element, &option, button);
}

// Tries smaller fonts in half-point steps, then cuts the text: from 9 pt it tries 8.5, 8 and so on
// down to smallestPointSize. A font set in pixels reports a size of -1, so the loop is skipped and
// the caption is cut at its present size.
void fitCaption(QAbstractButton* button) {
    const QString text = button->text();
    const int room = captionRoom(button).width();
    const auto fits = [&](const QFont& font) { return QFontMetrics(font).horizontalAdvance(text) <= room; };
    if (text.isEmpty() || fits(button->font()))
        return;
    QFont font = button->font();
    const double size = font.pointSizeF();
    for (double smaller = size - 0.5; smaller >= FittingLabel::smallestPointSize - 1e-9; smaller -= 0.5) {
        font.setPointSizeF(smaller);
        if (fits(font)) {
            button->setFont(font);
            return;
        }
    }
    // Here font holds the last size tried, and the cut below measures with it.
    if (size >= FittingLabel::smallestPointSize)
        button->setFont(font);
    // A caption with a shortcut letter keeps its letter; it is only made smaller.
    if (text.contains(u'&'))
        return;
    if (button->toolTip().isEmpty())
        button->setToolTip(text);
    button->setText(QFontMetrics(button->font()).elidedText(text, Qt::ElideRight, room));
}

// A label paints no background of its own, hence the auto fill. The colours are copied once, at
// the call.
void useTooltipColours(QLabel* label) {
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    label->setPalette(pal);
}

namespace {

// Runs its work on the widget's first show, then goes.
class OnFirstShow : public QObject {
public:
    // Being the widget's child, the filter goes with it even if it is never shown.
    OnFirstShow(QWidget* widget, std::function<void()> work)
        : QObject(widget), widget_(widget), work_(std::move(work)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Show) {
            // Removed before the work runs, so a Show event caused by the work cannot start it
            // again. deleteLater is needed because this object is still inside its own call.
            widget_->removeEventFilter(this);
            work_();
            deleteLater();
        }
        return false;
    }

private:
    QWidget* widget_;
    std::function<void()> work_;
};

}  // namespace

void fitToTextOnFirstShow(QLabel* label) {
    onFirstShow(label, [label] { label->adjustSize(); });
}

void onFirstShow(QWidget* widget, std::function<void()> work) {
    if (widget->isVisible())
        work();
    else
        new OnFirstShow(widget, std::move(work));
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
            // One made-up event stands for however many font changes came before the show.
            QEvent fontChange(QEvent::FontChange);
            QLineEdit::changeEvent(&fontChange);
        }
    }
    QLineEdit::showEvent(event);
}

// Iterates over a copy because deleting changes children(); a helper already gone reads as null,
// and deleting null does nothing.
void deleteHelpers(QObject& window) {
    // A helper may delete others of the window's children as it goes.
    QList<QPointer<QObject>> helpers;
    for (QObject* child : window.children())
        if (!child->isWidgetType())
            helpers.append(child);
    for (const QPointer<QObject>& helper : helpers)
        delete helper.data();
}
