/*
 * Builds the controls for a page's descriptive texts and publishing options on the form's Panel4
 * and keeps them in step with the project in both directions. An edit in a control is recorded in
 * the project with a field number, and the project's change signal copies its texts back, with
 * showingWork_ stopping that copy from being recorded as new edits. Opening the panel starts a
 * short slide and stores a snapshot of the picture. "Done" then writes the ticked texts into the
 * page and saves the picture as one history step, while the removal buttons empty a box and blank
 * its line in the page. The controls must exist before the project is followed, because following
 * starts by reading them all.
 */
#include "app/PageInfoPanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "app/AccessiblePageTexts.h"
#include "app/MainWindow.h"
#include "app/PictureFiles.h"
#include "base/Controls.h"
#include "base/PictureView.h"
#include "document/LanguageTag.h"
#include "document/PageInfo.h"
#include "document/SmallScreenFit.h"
#include "imaging/BmpFile.h"
#include "links/LinkWindow.h"
#include "project/ProjectCommands.h"

namespace {

// The box spans x 104 to 465, so it meets the removal button at 464, and the row's tick follows at
// 488. Like the other widgets made here, it is owned by its Qt parent and needs no delete.
QLineEdit* rowEdit(QWidget* parent, int y, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setGeometry(104, y, 361, 21);
    return e;
}

QToolButton* removalButton(QWidget* parent, int x, int y, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setGeometry(x, y, 17, 17);
    b->setToolTip(hint);
    b->setText(QStringLiteral("x"));
    return b;
}

QCheckBox* tick(QWidget* parent, int x, int y, bool on) {
    auto* c = new QCheckBox(parent);
    c->setGeometry(x, y, 17, 17);
    c->setChecked(on);
    return c;
}

// Converts to the system's 8-bit encoding, in which the page's lines are written and searched.
// Characters that encoding lacks do not survive the conversion.
QByteArray local8(const QLineEdit* box) {
    return box->text().toLocal8Bit();
}

}  // namespace

// The order matters: followWork() dereferences the boxes that build() creates. The form's own
// Panel4, Edit7, Edit8, Label3, Label4 and Timer2 must exist before this object is constructed.
PageInfoPanel::PageInfoPanel(TForm1& form) : QObject(&form), form_(form) {
    build();
    followWork();
    connect(form_.Label3, &ClickLabel::clicked, this, &PageInfoPanel::Label3Click);
    connect(form_.Label4, &ClickLabel::clicked, this, &PageInfoPanel::Label4Click);
    connect(form_.Timer2, &QTimer::timeout, this, &PageInfoPanel::Timer2Timer);
}

void PageInfoPanel::build() {
    // The panel is hidden until the HTML menu opens it; its labels are fitted then.
    QFrame* p = form_.Panel4;
    const QString removeHint = QStringLiteral("Remove text in box");
    // This label starts at 64 instead of 16 because "Cancel" takes up x 8 to 57 of the same row.
    Label5 = placedLabelFittedWhenShown(p, 64, 8, QStringLiteral("Author"));
    Edit1 = rowEdit(p, 8, QStringLiteral("Your name here - optional"));
    SpeedButton4 = removalButton(p, 464, 8, removeHint);
    CheckBox1 = tick(p, 488, 8, false);
    Label6 = placedLabelFittedWhenShown(p, 16, 40, QStringLiteral("Classification"));
    Edit2 = rowEdit(
        p, 40,
        QStringLiteral("Classification of page for web search sites - optional eg:Electronics Retail"));
    SpeedButton5 = removalButton(p, 464, 40, removeHint);
    CheckBox2 = tick(p, 488, 40, false);
    Label7 = placedLabelFittedWhenShown(p, 16, 72, QStringLiteral("Description"));
    Edit3 = rowEdit(p, 72, QStringLiteral("Description of page content - optional"));
    SpeedButton6 = removalButton(p, 464, 72, removeHint);
    CheckBox3 = tick(p, 488, 72, false);
    Label8 = placedLabelFittedWhenShown(p, 16, 104, QStringLiteral("Key Words"));
    Edit4 = rowEdit(p, 104, QStringLiteral("Key words for search engines - optional"));
    SpeedButton7 = removalButton(p, 464, 104, removeHint);
    CheckBox4 = tick(p, 488, 104, false);
    Label9 = placedLabelFittedWhenShown(p, 16, 136, QStringLiteral("Page Title"));
    Edit5 = rowEdit(p, 136, QStringLiteral("Blank"));
    SpeedButton8 = removalButton(p, 464, 136, removeHint);
    CheckBox5 = tick(p, 488, 136, true);
    Label11 = placedLabelFittedWhenShown(p, 16, 168, QStringLiteral("Copyright"));
    Button4 =
        removalButton(p, 360, 168, QStringLiteral("Places the copyright information into the HTML document"));
    CheckBox6 = tick(p, 384, 168, true);
    Label12 = placedLabelFittedWhenShown(p, 16, 200, QStringLiteral("e-mail address"));
    CheckBox7 = tick(p, 488, 200, true);
    buildPageTicks(p);

    Button7 = new QPushButton(QStringLiteral("Cancel"), p);
    Button7->setGeometry(8, 8, 49, 25);
    Button2 = new QPushButton(QStringLiteral("Done"), p);
    Button2->setGeometry(464, 232, 41, 25);
    SpeedButton13 = new QToolButton(p);
    SpeedButton13->setText(QStringLiteral("Emboss"));
    SpeedButton13->setToolTip(QStringLiteral("Imprint copyright onto page"));
    SpeedButton13->setGeometry(408, 168, 97, 29);
    SpeedButton14 = new QToolButton(p);
    SpeedButton14->setText(QStringLiteral("Emboss"));
    SpeedButton14->setToolTip(QStringLiteral("Imprint e-mail address onto page"));
    SpeedButton14->setGeometry(272, 200, 89, 29);
    // Flat toggles of one group: at most one is down, both may be up.
    for (QToolButton* b : {SpeedButton13, SpeedButton14}) {
        b->setCheckable(true);
        b->setAutoRaise(true);
    }
    Button5 = new QPushButton(QStringLiteral("Undo Emboss"), p);
    Button5->setGeometry(368, 232, 75, 25);
    Label14 = placedLabelFittedWhenShown(p, 368, 200, QStringLiteral("Iconize page to be used"));
    Label15 = placedLabelFittedWhenShown(p, 368, 216, QStringLiteral("by search engines for display"));
    useTooltipColours(Label14);
    useTooltipColours(Label15);
    connectControls();
}

// In the free strip left of "Undo Emboss", below the e-mail row: three rows of
// ticks for the whole page, the first left of the e-mail address's "Emboss".
void PageInfoPanel::buildPageTicks(QFrame* p) {
    // The three rows stack without a gap: 221 + 14 = 235, 235 + 15 = 250, and the last ends at
    // 264. This first one must stay narrow, ending at 265, because the e-mail "Emboss" button
    // starts at 272 and reaches down to 229.
    CheckBox9 = new QCheckBox(QStringLiteral("Show areas on hover and focus"), p);
    CheckBox9->setGeometry(16, 221, 249, 14);
    // Ends at 360, clear of "Undo Emboss", which starts at 368.
    CheckBox8 = new QCheckBox(QStringLiteral("Fit small screens (areas scale with the picture)"), p);
    CheckBox8->setGeometry(16, 235, 344, 15);
    CheckBox10 = new QCheckBox(QStringLiteral("Show ALT text as a tooltip"), p);
    CheckBox10->setGeometry(16, 250, 176, 14);
    CheckBox9->setToolTip(
        QStringLiteral("The published page outlines the area under the pointer or with "
                       "keyboard focus"));
    CheckBox10->setToolTip(
        QStringLiteral("Every area of the published page shows its ALT text when the "
                       "pointer rests on it"));
    buildAccessiblePage(p);
}

// Right of the tooltip tick, on its row: the tick and the button for its two texts.
void PageInfoPanel::buildAccessiblePage(QFrame* p) {
    AccessiblePageBox = new QCheckBox(QStringLiteral("Accessible, valid page"), p);
    // Fits between its neighbours on the row: the tooltip tick ends at 192, this one at 342, and
    // the button fills 343 to 360.
    AccessiblePageBox->setGeometry(196, 250, 146, 14);
    AccessiblePageBox->setToolTip(
        QStringLiteral("The published page describes its picture and names its language for screen "
                       "readers, and passes the web's HTML and accessibility checkers"));
    AccessibleTextsButton = new QToolButton(p);
    AccessibleTextsButton->setGeometry(343, 250, 17, 14);
    AccessibleTextsButton->setText(QStringLiteral("\u2026"));
    AccessibleTextsButton->setToolTip(QStringLiteral("Picture description and page language"));
    // The button's visible text is a bare ellipsis, so a screen reader needs this name to announce
    // its purpose.
    AccessibleTextsButton->setAccessibleName(QStringLiteral("Picture description and page language"));
    // Created together with the panel, not on first use, because boxTexts() reads its two edits
    // even if the popup is never opened.
    AccessibleTexts = new AccessiblePageTexts(p);
    AccessibleTexts->hide();
    connect(AccessibleTextsButton, &QToolButton::clicked, this,
            [this] { AccessibleTexts->popUp(AccessibleTextsButton); });
}

// Must run after every control above has been created, as it connects them by pointer.
void PageInfoPanel::connectControls() {
    connect(Button2, &QPushButton::clicked, this, &PageInfoPanel::Button2Click);
    connect(Button7, &QPushButton::clicked, this, &PageInfoPanel::Button7Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &PageInfoPanel::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &PageInfoPanel::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &PageInfoPanel::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &PageInfoPanel::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &PageInfoPanel::SpeedButton8Click);
    connect(Button4, &QToolButton::clicked, this, &PageInfoPanel::Button4Click);
    // A click into one of the first five boxes selects its whole text, so typing
    // replaces the default.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->installEventFilter(this);
}

// Reads the current state of all the controls, not just the one that changed; callers pass the
// field number separately. The values are matched to the members of PageInfoTexts by position
// alone, so a member added or moved there needs the same change here and in the numbering used by
// followWork().
PageInfoTexts PageInfoPanel::boxTexts() const {
    return {Edit1->text(),
            Edit2->text(),
            Edit3->text(),
            Edit4->text(),
            Edit5->text(),
            form_.Edit7->text(),
            form_.Edit8->text(),
            CheckBox8->isChecked(),
            CheckBox9->isChecked(),
            CheckBox10->isChecked(),
            AccessiblePageBox->isChecked(),
            AccessibleTexts->DescriptionEdit->text(),
            AccessibleTexts->LanguageEdit->text()};
}

// Records a user's change of the tick as field 10. Unticking keeps both texts, so ticking again
// finds them as they were. For example, with an empty description and the title "Blank", ticking
// sets the description to "Blank"; a text that is already filled in is left alone.
void PageInfoPanel::accessiblePageTicked() {
    if (!AccessiblePageBox->isChecked()) {
        form_.Work.setPageInfoText(10, boxTexts());
        return;
    }
    QLineEdit* description = AccessibleTexts->DescriptionEdit;
    QLineEdit* language = AccessibleTexts->LanguageEdit;
    // Must be worked out before the texts are filled in, since afterwards they would no longer
    // look empty.
    const bool offer = description->text().isEmpty() || language->text().isEmpty();
    // The tick and the texts offered are one step.
    showingWork_ = true;
    if (description->text().isEmpty())
        description->setText(Edit5->text());
    if (language->text().isEmpty())
        language->setText(systemLanguageTag());
    showingWork_ = false;
    form_.Work.setPageInfoText(10, boxTexts());
    // isVisible() is false while the panel is hidden, so the popup never appears without the panel
    // it belongs to.
    if (offer && AccessiblePageBox->isVisible()) {
        AccessibleTexts->popUp(AccessibleTextsButton);
        description->selectAll();
    }
}

// Returns true when the tick is off, when the language is empty or when it is a valid tag. Only a
// ticked box with a non-empty, invalid tag brings up the message and false.
bool PageInfoPanel::languageAccepted() {
    const QString language = AccessibleTexts->LanguageEdit->text();
    if (!AccessiblePageBox->isChecked() || language.isEmpty() || AccessibleTexts->languageValid())
        return true;
    form_.dialogs.message(QStringLiteral("\"%1\" is not a language tag such as en, de or pt-BR. Correct the "
                                         "page language of \"Accessible, valid page\", or empty it.")
                              .arg(language),
                          QStringLiteral("Page language"));
    return false;
}

// Ties the controls to the project in both directions. The default texts of the boxes are handed
// over first as the starting state, before any handler is connected, so they do not count as
// edits.
void PageInfoPanel::followWork() {
    Project& work = form_.Work;
    // The boxes show the work's texts; what is typed into them becomes the work's,
    // the typing in one box in a row one step of the history.
    work.setStartPageInfo(boxTexts());
    // The position in this array is the field number, and it must follow the order of boxTexts():
    // Edit1 is 0, Edit5 is 4, and the form's Edit7 and Edit8 are 5 and 6.
    const QLineEdit* boxes[] = {Edit1, Edit2, Edit3, Edit4, Edit5, form_.Edit7, form_.Edit8};
    for (int field = 0; field < 7; ++field)
        connect(boxes[field], &QLineEdit::textChanged, this, [this, field] {
            if (!showingWork_)
                form_.Work.setPageInfoText(field, boxTexts());
        });
    // Numbering goes on from the text boxes, so field 7 is ticks[0], CheckBox8, and field 9 is
    // ticks[2], CheckBox10.
    const QCheckBox* ticks[] = {CheckBox8, CheckBox9, CheckBox10};
    // toggled is also emitted when code calls setChecked(), which is why this handler too must
    // look at showingWork_.
    for (int field = 7; field < 10; ++field)
        connect(ticks[field - 7], &QCheckBox::toggled, this, [this, field] {
            if (!showingWork_)
                form_.Work.setPageInfoText(field, boxTexts());
        });
    connect(AccessiblePageBox, &QCheckBox::toggled, this, [this] {
        if (!showingWork_)
            accessiblePageTicked();
    });
    // The popup's texts come after the tick's field 10, so its box 0 is recorded as field 11 and
    // box 1 as field 12.
    connect(AccessibleTexts, &AccessiblePageTexts::textChanged, this, [this](int box) {
        if (!showingWork_)
            form_.Work.setPageInfoText(11 + box, boxTexts());
    });
    // The way back, from the project to the controls. All of them are set, whichever field
    // changed.
    connect(&work, &Project::pageInfoChanged, this, [this] {
        const PageInfoTexts& info = form_.Work.pageInfo();
        // Setting a control emits its change signal at once. Without the flag, the first box set
        // would record a mixture of new and old texts as an edit, in the middle of this copy.
        showingWork_ = true;
        const std::pair<QLineEdit*, QString> texts[] = {
            {Edit1, info.author},     {Edit2, info.classification}, {Edit3, info.description},
            {Edit4, info.keywords},   {Edit5, info.title},          {form_.Edit7, info.copyright},
            {form_.Edit8, info.email}};
        // A box that already shows the text is skipped, because setText() moves the cursor to the
        // end and drops the box's own undo history, which would disturb someone typing in it.
        for (const auto& [box, text] : texts)
            if (box->text() != text)
                box->setText(text);
        CheckBox8->setChecked(info.fitSmallScreens);
        CheckBox9->setChecked(info.showAreas);
        CheckBox10->setChecked(info.altTooltips);
        AccessiblePageBox->setChecked(info.accessiblePage);
        for (const auto& [box, text] : {std::pair{AccessibleTexts->DescriptionEdit, info.pictureDescription},
                                        std::pair{AccessibleTexts->LanguageEdit, info.pageLanguage}})
            if (box->text() != text)
                box->setText(text);
        showingWork_ = false;
    });
}

// Selects on release, not on press, since the box's own handling of the press places the cursor
// and would clear the selection again. The base filter returns false, so the box still receives
// the event. Dragging over part of the text therefore also ends with all of it selected.
bool PageInfoPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            const bool handled = QObject::eventFilter(watched, event);
            box->selectAll();
            return handled;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The name is appended directly, so WorkFolder has to end with a separator. The name is fixed, so
// every opening uses the same file.
QString PageInfoPanel::snapshotPath() const {
    return form_.WorkFolder + QStringLiteral("temp$_$52$$0$.bmp");
}

void PageInfoPanel::Label3Click() {
    open(288);
}

void PageInfoPanel::Label4Click() {
    open(240);
}

// Moves the panel to its starting height before showing it, so it does not flash up at its last
// position. The timer's ticks arrive through the event loop, so the slide begins after this method
// has returned.
void PageInfoPanel::open(int startTop) {
    form_.Panel4->move(4, startTop);
    form_.Timer2->start();
    form_.Panel4->show();
    form_.Panel4->raise();
    writeBmpFile(form_.Work.picture(), snapshotPath());
}

// Each tick moves the panel 2 pixels down. Counting from 0, the fifteenth tick makes SlideStep 15,
// which stops the timer after 30 pixels: a panel opened at 288 comes to rest at 318, one opened at
// 240 at 270. The count returns to 0 for the next opening.
void PageInfoPanel::Timer2Timer() {
    form_.Panel4->move(form_.Panel4->x(), form_.Panel4->y() + 2);
    ++form_.SlideStep;
    if (form_.SlideStep > 14) {
        form_.Timer2->stop();
        form_.SlideStep = 0;
    }
}

// Carries out "Done". A refused language tag ends it before anything is changed and puts the focus
// on the language box. Answering Cancel to the question leaves out the ticked texts and the
// small-screen change, but the panel still closes, the picture save dialog still opens and the
// image name is still written.
void PageInfoPanel::Button2Click() {
    if (!languageAccepted()) {
        AccessibleTexts->popUp(AccessibleTextsButton);
        AccessibleTexts->LanguageEdit->setFocus();
        return;
    }
    form_.Form2->Button4->hide();
    form_.EmbossMode = 0;
    const Dialogs::Button answer = form_.dialogs.question(
        QStringLiteral("OK to write information beside check marks to HTML Document now?"),
        QStringLiteral("About to process web page"), Dialogs::Ok | Dialogs::Cancel);
    // What "Done" writes into the page is one step of the history.
    form_.Work.edit(QStringLiteral("Write Page Information"), [&] {
        if (answer == Dialogs::Ok)
            writePageInfo(form_.Memo1, tickedValues());
        form_.Panel4->hide();
        // PagePublisher disables this button when it cannot find the page's image file and asks
        // the user to save again and press done; this makes it available again.
        form_.bwebsave->setEnabled(true);
        // Must come before writeImageName(), because a successful save sets the picture name that
        // is written there. If the save is cancelled or fails, the name stays as it was and that
        // one is written.
        form_.Pictures->savepic2();
        QCoreApplication::processEvents();
        writeImageName(form_.Memo1, form_.Work.pictureName().toLocal8Bit());
        if (answer == Dialogs::Ok) {
            if (CheckBox8->isChecked())
                addSmallScreenFit(form_.Memo1);
            else
                removeSmallScreenFit(form_.Memo1);
        }
    });
    form_.Projects->pageEdited();
    form_.Form2->BitBtn6->setEnabled(true);
}

// Each text is filled in whether or not its box is ticked, so a reader of these values has to
// check the matching flag. Unlike boxTexts(), this takes the rows' ticks along and converts the
// texts to bytes for the page.
PageInfoValues PageInfoPanel::tickedValues() const {
    PageInfoValues v;
    v.authorTicked = CheckBox1->isChecked();
    v.author = local8(Edit1);
    v.classificationTicked = CheckBox2->isChecked();
    v.classification = local8(Edit2);
    v.descriptionTicked = CheckBox3->isChecked();
    v.description = local8(Edit3);
    v.keywordsTicked = CheckBox4->isChecked();
    v.keywords = local8(Edit4);
    v.titleTicked = CheckBox5->isChecked();
    v.title = local8(Edit5);
    v.copyrightTicked = CheckBox6->isChecked();
    v.copyright = local8(form_.Edit7);
    return v;
}

// Closes the panel without touching the page. Texts typed meanwhile are not taken back, since
// followWork() has already recorded them in the project.
void PageInfoPanel::Button7Click() {
    form_.EmbossMode = 0;
    form_.Panel4->hide();
    form_.Form2->Button4->hide();
    form_.Form2->BitBtn6->setEnabled(true);
}

// The text is read before the box is cleared, because it is what identifies the line to blank in
// the page.
void PageInfoPanel::removeText(QLineEdit* box) {
    const QByteArray text = local8(box);
    // The emptied box and the blanked line of the page are one step.
    form_.Work.edit(QStringLiteral("Remove Text"), [&] {
        // Clearing a filled box triggers the handler from followWork(), so the project's copy of
        // the text is emptied within this same step.
        box->clear();
        blankHeadLine(form_.Memo1, text);
    });
    form_.Projects->pageEdited();
}

void PageInfoPanel::SpeedButton4Click() {
    removeText(Edit1);
}
void PageInfoPanel::SpeedButton5Click() {
    removeText(Edit2);
}
void PageInfoPanel::SpeedButton6Click() {
    removeText(Edit3);
}
void PageInfoPanel::SpeedButton7Click() {
    removeText(Edit4);
}
void PageInfoPanel::SpeedButton8Click() {
    removeText(Edit5);
}
void PageInfoPanel::Button4Click() {
    removeText(form_.Edit7);
}
