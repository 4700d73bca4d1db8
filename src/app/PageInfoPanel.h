#pragma once

#include <QObject>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class AccessiblePageTexts;
class TForm1;
struct PageInfoTexts;
struct PageInfoValues;

// The page-information panel (the main window's Panel4, opened by "HTML Menu"): the
// page's author, classification, description, keywords, title and copyright, with
// the ticks that choose which of them "Done" writes into the page. Opening it takes
// the picture snapshot that "Undo Emboss" returns to.
class PageInfoPanel : public QObject {
    Q_OBJECT
public:
    explicit PageInfoPanel(TForm1& form);

    // Rows: label, edit box, removal button, check box.
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* Button4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    // "Fit small screens (areas scale with the picture)": "Done" makes the page fit
    // narrow screens, or takes that out again when unticked.
    QCheckBox* CheckBox8 = nullptr;
    // "Show areas on hover and focus" and "Show ALT text as a tooltip": what "Save as
    // web page" adds to the page it writes for its visitors (links/PublishedAreas).
    QCheckBox* CheckBox9 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    // "Accessible, valid page": the published page names its picture and language
    // for screen readers and passes the web's checkers (document/AccessiblePage).
    // The button beside it pops up its two texts, the picture description and the
    // page language; ticking it offers the page title and the system's language for
    // them when they are empty.
    QCheckBox* AccessiblePageBox = nullptr;
    QToolButton* AccessibleTextsButton = nullptr;
    AccessiblePageTexts* AccessibleTexts = nullptr;
    // Commands.
    QPushButton* Button7 = nullptr;        // "Cancel"
    QPushButton* Button2 = nullptr;        // "Done"
    QToolButton* SpeedButton13 = nullptr;  // "Emboss" the copyright
    QToolButton* SpeedButton14 = nullptr;  // "Emboss" the e-mail address
    QPushButton* Button5 = nullptr;        // "Undo Emboss"
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;

    // The snapshot of the picture taken on every opening.
    QString snapshotPath() const;

public slots:
    void Label3Click();
    void Label4Click();
    void Timer2Timer();
    void Button2Click();
    void Button7Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void Button4Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildPageTicks(QFrame* p);
    void connectControls();
    void open(int startTop);
    void removeText(QLineEdit* box);
    PageInfoTexts boxTexts() const;
    void followWork();
    void buildAccessiblePage(QFrame* p);
    // The tick set by the user: empty texts get their offers, shown in the popup.
    void accessiblePageTicked();
    // With the tick, a page language that is no language tag is refused before
    // "Done" writes anything; false then.
    bool languageAccepted();
    // The texts beside ticked boxes, as "Done" writes them.
    PageInfoValues tickedValues() const;

    TForm1& form_;
    // Set while the boxes are being set to the work's texts.
    bool showingWork_ = false;
};
