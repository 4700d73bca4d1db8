#include "app/Embossing.h"

#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/PageInfoPanel.h"
#include "base/Controls.h"
#include "imaging/BmpFile.h"
#include "imaging/Emboss.h"
#include "links/CoordSpin.h"
#include "links/LinkWindow.h"
#include "links/OutlineTools.h"
#include "links/OverlayShape.h"

namespace {

constexpr quint8 copyrightMode = 4;
constexpr quint8 emailMode = 5;

// The box's font with its character height in pixels: a font given in points is
// taken at the 96 pixels per inch the layout was made for (8 points are 11 pixels).
QFont pixelFont(const QLineEdit* box) {
    QFont font = box->font();
    if (font.pixelSize() <= 0)
        font.setPixelSize(static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0)));
    return font;
}

void restore(QWidget* window, Qt::WindowState state) {
    if (window->windowState() & state)
        window->setWindowState(window->windowState() & ~state);
}

}  // namespace

Embossing::Embossing(TForm1& form, EmbossView view) : QObject(&form), f(form), view_(std::move(view)) {
    screenWidth = [this] {
        const QScreen* s = f.screen() ? f.screen() : QGuiApplication::primaryScreen();
        return s ? s->geometry().width() : 1024;
    };
}

QLineEdit* Embossing::textBox(int textSelector) const {
    return textSelector == copyrightText ? f.Edit7 : f.Edit8;
}

void Embossing::releaseOther(QToolButton* clicked) {
    if (!clicked->isChecked())
        return;
    for (QToolButton* b : {f.PageInfo->SpeedButton13, f.PageInfo->SpeedButton14})
        if (b != clicked)
            b->setChecked(false);
}

void Embossing::SpeedButton13Click() {
    releaseOther(f.PageInfo->SpeedButton13);
    openLayout(copyrightMode);
}

void Embossing::SpeedButton14Click() {
    releaseOther(f.PageInfo->SpeedButton14);
    openLayout(emailMode);
}

void Embossing::openLayout(int mode) {
    TForm2* link = f.Form2;
    const bool copyright = mode == copyrightMode;
    const int top = copyright ? 210 : 20;

    f.butfin->hide();
    f.ToolMode = static_cast<quint8>(mode);
    f.Outline->updatePolygonLines();
    // A capture left before would otherwise choose the wide capture form.
    link->CaptureMode = 0;
    if (!copyright)
        restore(link, Qt::WindowMaximized);
    link->move(f.x() + 440, f.y() + 400);
    link->resize(485, 417);
    const int width = screenWidth();
    if (link->x() + link->width() > width)
        link->move(width - link->width(), link->y());
    // The spins' change rules move the rectangle as well (ToolMode is set).
    link->SpinEdit5->setValue(240 - view_.scroll().x());
    link->SpinEdit6->setValue(top - view_.scroll().y());
    f.EmbossMode = 1;
    for (QWidget* w : {static_cast<QWidget*>(link->SpinEdit7), static_cast<QWidget*>(link->SpinEdit8),
                       static_cast<QWidget*>(link->Label7), static_cast<QWidget*>(link->Label8)})
        w->hide();
    view_.moveTo(f.Shape12, QPoint(240, top));
    link->setWindowState(link->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    link->show();
    restore(link, Qt::WindowMinimized);
    link->BitBtn2->setVisible(copyright);
    link->BitBtn3->setVisible(!copyright);
    f.Shape12->show();
    link->Button4->show();
    link->BitBtn6->setEnabled(false);
}

QPoint Embossing::anchor(bool highlight) const {
    const int shift = highlight ? 1 : 0;
    const QPoint at = view_.at(f.Shape12);
    const QPoint scroll = view_.scroll();
    return {at.x() + shift + scroll.x(), at.y() - shift + scroll.y()};
}

void Embossing::imprint(int textSelector) {
    if (passRunning_)
        return;
    // Both passes land as one step of the history.
    f.Work.edit(QStringLiteral("Emboss"), [&] {
        imprintonit(false, false, textSelector);
        imprintonit(true, true, textSelector);
    });
}

void Embossing::imprintonit(bool highlight, bool lighten, int textSelector) {
    const int amount = highlight ? embossHighlightAmount : embossShadowAmount;
    // Anchor, text and working copy are taken now.
    const QPoint at = anchor(highlight);
    const QLineEdit* box = textBox(textSelector);
    const QImage mask = embossTextMask(box->text(), pixelFont(box), box->palette().color(QPalette::Text));
    const QImage start = f.Work.picture();
    QImage work = start.copy();

    passRunning_ = true;
    QProgressBar* bar = f.bg1;
    const auto finish = qScopeGuard([this, bar] {
        bar->setValue(0);
        bar->hide();
        passRunning_ = false;
    });
    bar->show();
    // The progress is painted row by row, while the user's input waits until the pass
    // is done: nothing can change the picture under it.
    embossPass(work, mask, at, amount, lighten, [bar](bool advance) {
        if (advance)
            bar->setValue(bar->value() + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // A picture replaced meanwhile all the same (by a timer's work) keeps its pixels.
    if (f.Work.picture().cacheKey() != start.cacheKey())
        return;
    f.Work.setPicture(work);
}

void Embossing::Button5Click() {
    f.Work.setPicture(readBmpFile(f.PageInfo->snapshotPath()), QStringLiteral("Undo Emboss"));
}
