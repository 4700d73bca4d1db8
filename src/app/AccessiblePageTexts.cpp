/*
 * Builds a pop-up frame with two text boxes, places it beside the widget it is opened from, and
 * reports edits by box number. Each edit passes through the box's textChanged into the frame's own
 * signal; an edit of the language also refreshes the hint and the colours. Closing only hides the
 * frame, so the boxes keep their texts for the next popUp.
 */
#include "app/AccessiblePageTexts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>

#include "document/LanguageTag.h"

AccessiblePageTexts::AccessiblePageTexts(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAccessibleName(QStringLiteral("Picture description and page language"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    DescriptionLabel = new QLabel(QStringLiteral("Picture description"), this);
    DescriptionEdit = new QLineEdit(this);
    DescriptionEdit->setMinimumWidth(280);
    DescriptionEdit->setAccessibleName(QStringLiteral("Picture description"));
    DescriptionEdit->setToolTip(
        QStringLiteral("What the picture shows: screen readers read it out as the picture's ALT text"));
    DescriptionLabel->setBuddy(DescriptionEdit);
    LanguageLabel = new QLabel(QStringLiteral("Page language"), this);
    LanguageEdit = new QLineEdit(this);
    LanguageEdit->setAccessibleName(QStringLiteral("Page language"));
    LanguageEdit->setToolTip(
        QStringLiteral("The page's language as a language tag, such as en, de or pt-BR"));
    // Only the letters, digits and hyphens tags are made of can be typed.
    LanguageEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9-]{0,64}")), LanguageEdit));
    LanguageLabel->setBuddy(LanguageEdit);
    // The validator limits characters and length only, so the shape of the tag is left for this
    // label to judge.
    LanguageHint = new QLabel(this);
    LanguageHint->setAccessibleName(QStringLiteral("Page language check"));
    grid->addWidget(DescriptionLabel, 0, 0);
    grid->addWidget(DescriptionEdit, 0, 1, 1, 2);
    grid->addWidget(LanguageLabel, 1, 0);
    grid->addWidget(LanguageEdit, 1, 1);
    grid->addWidget(LanguageHint, 1, 2);
    grid->setColumnStretch(2, 1);
    connect(DescriptionEdit, &QLineEdit::textChanged, this, [this] { emit textChanged(0); });
    connect(LanguageEdit, &QLineEdit::textChanged, this, [this] { emit textChanged(1); });
    // Connected after the signal above, so listeners of textChanged(1) run before the hint is
    // refreshed.
    connect(LanguageEdit, &QLineEdit::textChanged, this, &AccessiblePageTexts::showLanguageCheck);
    // The validator accepts each text that can be typed, even an empty one, so Enter closes the
    // frame whether or not the language is a tag.
    for (QLineEdit* box : {DescriptionEdit, LanguageEdit})
        connect(box, &QLineEdit::returnPressed, this, &QWidget::hide);
    // The connections fire on changes only; the still empty box gets its first hint here.
    showLanguageCheck();
}

bool AccessiblePageTexts::languageValid() const {
    return isLanguageTag(LanguageEdit->text());
}

QString AccessiblePageTexts::languageHintFor(const QString& text) {
    // Tested first, so that an empty box gets advice instead of a refusal.
    if (text.isEmpty())
        return QStringLiteral("No language: use a tag such as en, de or pt-BR");
    if (!isLanguageTag(text))
        return QStringLiteral("Not a language tag such as en, de or pt-BR");
    return QStringLiteral("Language tag");
}

void AccessiblePageTexts::showLanguageCheck() {
    const bool valid = languageValid();
    LanguageHint->setText(languageHintFor(LanguageEdit->text()));
    LanguageHint->setStyleSheet(valid ? QString() : QStringLiteral("color: #8b0000"));
    LanguageEdit->setStyleSheet(valid || LanguageEdit->text().isEmpty() ? QString()
                                                                        : QStringLiteral("color: #8b0000"));
}

void AccessiblePageTexts::popUp(QWidget* anchor) {
    // The position below is worked out from the frame's size, which must be settled first. Right
    // edges are aligned: a 400 pixel frame under a 20 pixel anchor starts 380 pixels left of it.
    adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() - width(), anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height() > room.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a frame wider than the screen starts at its left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(at);
    show();
    DescriptionEdit->setFocus();
}

void AccessiblePageTexts::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}
