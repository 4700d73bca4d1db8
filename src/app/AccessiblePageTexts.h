#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

// The two texts of "Accessible, valid page" in the HTML Menu panel, in a small frame
// that pops up from the button beside the tick, as a drop-down list does: what the
// picture shows (the IMG's ALT text on the published page) and the page's language,
// a language tag checked as it is typed. Escape, Enter or a click elsewhere closes
// it; what is typed is kept as it is typed.
class AccessiblePageTexts : public QFrame {
    Q_OBJECT
public:
    explicit AccessiblePageTexts(QWidget* parent);

    QLabel* DescriptionLabel = nullptr;
    QLineEdit* DescriptionEdit = nullptr;
    QLabel* LanguageLabel = nullptr;
    QLineEdit* LanguageEdit = nullptr;
    // Says whether the language box holds a language tag.
    QLabel* LanguageHint = nullptr;

    // Shows the frame below anchor (above it when the screen has no room below),
    // with the picture description's box focused.
    void popUp(QWidget* anchor);
    // Whether the language box holds a language tag.
    bool languageValid() const;
    // What the language hint says of a text typed into the language box.
    static QString languageHintFor(const QString& text);

signals:
    // The text of a box changed: 0 the description, 1 the language.
    void textChanged(int box);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showLanguageCheck();
};
