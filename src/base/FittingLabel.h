#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

// A one-line label that shows its whole text wherever it can: in its own font when
// the text fits its width, else in that font made smaller in half-point steps down
// to smallestPointSize, and only when even that is too wide, elided at the end with
// "…", the whole text then being its tooltip. text() is always the whole text.
class FittingLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr double smallestPointSize = 7.0;

    explicit FittingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // What is painted, and in which font, at the label's width as it is now.
    QString shownText() const;
    QFont shownFont() const;
    bool elided() const;

    // The label may be laid out narrower than its text: the text then fits itself in.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Works out the font and the text shown for the text, font and width as they are
    // now; the answer is kept until one of them changes.
    void fit() const;
    void fitShown(int room) const;

    mutable QString fittedFor_;
    mutable int fittedWidth_ = -1;
    mutable bool fitted_ = false;
    mutable QString shown_;
    mutable QFont shownFont_;
    mutable bool elided_ = false;
    // The tooltip is the whole text, set by the label.
    mutable bool tipIsText_ = false;
};
