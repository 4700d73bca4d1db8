/*
 * Grows the picture view with the window and shifts the controls beneath it, always starting from
 * places recorded in the constructor. apply adds the current growth to that record, never to the
 * present geometry, so repeated calls do not accumulate. A new picture, or a resize of the picture
 * or of the scrolled surface, runs it again, because each can change the largest useful size.
 */
#include "app/MainWindowLayout.h"

#include <QEvent>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>

#include "app/MainWindow.h"
#include "base/PictureView.h"
#include "base/WindowGeometry.h"

MainWindowLayout::MainWindowLayout(TForm1& form) : QObject(&form), f(form) {
    frameAt_ = f.Panel1->geometry();
    boxSize_ = f.ScrollBox1->size();
    for (QWidget* w :
         {static_cast<QWidget*>(f.Label3), static_cast<QWidget*>(f.Label4),
          static_cast<QWidget*>(f.RadioButton1), static_cast<QWidget*>(f.RadioButton2),
          static_cast<QWidget*>(f.bwebsave), static_cast<QWidget*>(f.Panel5), static_cast<QWidget*>(f.bg1)})
        below_.append({w, w->pos()});
    // The largest useful view follows the picture and the scrolled surface.
    connect(f.Image1, &PictureView::pictureChanged, this, &MainWindowLayout::apply);
    f.Image1->installEventFilter(this);
    f.ScrollContent->installEventFilter(this);
}

QSize MainWindowLayout::largestViewSize() const {
    // The picture is drawn at the control's top-left corner and clipped to the
    // control; the scrolled surface bounds what there is to see.
    const QRect picture(f.Image1->pos(), f.Image1->shownSize().boundedTo(f.Image1->size()));
    const QSize content = f.ScrollContent->size();
    const QSize seen(std::min(picture.right() + 1, content.width()),
                     std::min(picture.bottom() + 1, content.height()));
    // Room for both scroll bars is always added: with an extent of 16 and a frame width of 1, that
    // is 18 pixels each way.
    const int extent = f.ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, f.ScrollBox1);
    const int frame = 2 * f.ScrollBox1->frameWidth();
    const QSize box = seen + QSize(extent + frame, extent + frame);
    // The frame panel keeps its margins around the scroll view.
    return box + (frameAt_.size() - boxSize_);
}

void MainWindowLayout::addBelowView(QWidget* widget) {
    // Takes off the growth already in effect, so the stored place is relative to the recorded
    // layout. With the frame grown by 40, a widget at y 500 is stored as 460, and the next apply
    // returns it to 500.
    below_.append({widget, widget->pos() - QPoint(0, f.Panel1->height() - frameAt_.height())});
}

void MainWindowLayout::apply() {
    const QSize growth = viewGrowth(f.size(), specifiedWindowSize(), frameAt_.size(), largestViewSize());
    f.Panel1->setGeometry(QRect(frameAt_.topLeft(), frameAt_.size() + growth));
    f.ScrollBox1->resize(boxSize_ + growth);
    for (const auto& [widget, at] : below_)
        widget->move(at + QPoint(0, growth.height()));
}

bool MainWindowLayout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}
