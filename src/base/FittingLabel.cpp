/*
 * Shows a label's text in the largest tried font that fits its width, and caches the outcome.
 * Resizing and font or contents changes only clear fitted_; painting and the getters then call
 * fit(), which has fitShown() redo the work and afterwards brings the tooltip into line. The
 * results are mutable so that const getters can refresh them.
 */
#include "base/FittingLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include "base/ToolTipText.h"

FittingLabel::FittingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void FittingLabel::fit() const {
    const int room = contentsRect().width();
    // Text and width are compared here, so a new text needs no handler of its own.
    if (fitted_ && fittedFor_ == text() && fittedWidth_ == room)
        return;
    fitShown(room);
    // The whole text is the tooltip while only a part of it is shown.
    auto* self = const_cast<FittingLabel*>(this);
    // With tipIsText_ false, a tooltip set from outside survives as long as the text fits.
    if (elided_)
        self->setToolTip(plainToolTip(text()));
    else if (tipIsText_)
        self->setToolTip(QString());
    tipIsText_ = elided_;
}

void FittingLabel::fitShown(int room) const {
    fitted_ = true;
    fittedFor_ = text();
    fittedWidth_ = room;
    elided_ = false;
    shown_ = text();
    shownFont_ = font();
    const double size = shownFont_.pointSizeF();
    if (QFontMetrics(shownFont_).horizontalAdvance(shown_) <= room)
        return;
    // A 9-point font tries 8.5, 8, 7.5 and 7; the tolerance keeps rounding from skipping the last.
    // A pixel-sized font reports -1, so nothing is tried.
    for (double smaller = size - 0.5; smaller >= smallestPointSize - 1e-9; smaller -= 0.5) {
        QFont f = font();
        f.setPointSizeF(smaller);
        shownFont_ = f;
        if (QFontMetrics(f).horizontalAdvance(shown_) <= room)
            return;
    }
    // A font given in pixels, or already below the smallest size, keeps its size.
    if (size < smallestPointSize)
        shownFont_ = font();
    shown_ = QFontMetrics(shownFont_).elidedText(text(), Qt::ElideRight, room);
    elided_ = true;
}

QString FittingLabel::shownText() const {
    fit();
    return shown_;
}

QFont FittingLabel::shownFont() const {
    fit();
    return shownFont_;
}

bool FittingLabel::elided() const {
    fit();
    return elided_;
}

QSize FittingLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void FittingLabel::paintEvent(QPaintEvent*) {
    fit();
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(shownFont_);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown_,
                          foregroundRole());
}

void FittingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fitted_ = false;
}

void FittingLabel::changeEvent(QEvent* event) {
    // The font is not among the values fit() compares, so without this a font change would keep
    // the old result.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        fitted_ = false;
    QLabel::changeEvent(event);
}
