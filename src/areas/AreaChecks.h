#pragma once

#include <optional>

#include <QList>
#include <QSize>
#include <QString>

#include "areas/AreaGeometry.h"
#include "areas/AreaParser.h"
#include "document/AccessiblePage.h"

class PageDocument;

// Checks of the page's areas before publishing, for the "Checks" column of the list
// of areas and the hint line after "Save as web page". They only inform: nothing is
// changed and nothing is refused.
class AreaChecks {
public:
    enum class Kind { NoAlt, Hidden, Small, LinkMissing, SameAs, LocalAddress };

    // One thing found about an area; its words and reason are made when asked for,
    // so checking a page of thousands of areas makes no texts.
    struct Finding {
        Kind kind;
        int sameAs = 0;            // SameAs: the earlier area's row
        QSizeF size;               // Small: the area's size where it is too small
        bool smallScreen = false;  // Small: that size is on a 320-px-wide screen
        QString address;           // LinkMissing: the file looked for; LocalAddress: the HREF
    };

    // What the checks know of the page around its areas.
    struct Page {
        // The picture's size, at which the page shows it.
        QSize picture;
        // The page fits small screens: sizes are also checked as a 320-px-wide screen
        // shows the picture.
        bool fitSmallScreens = false;
        // The folder the page is (or will be) published to, against which relative
        // link targets are looked for; empty: link targets are not checked.
        QString folder;
        // "Page for screen readers and validators" is ticked: the picture gets its
        // description as ALT text and the page its language, and both are checked;
        // unticked, the picture has no ALT text.
        bool accessiblePage = false;
        bool pictureDescribed = false;  // the description is not empty
        bool languageTagged = false;    // the page language is a language tag
        // Sets the three from what the published page carries.
        void setAccessiblePage(const AccessiblePage& accessible);
        bool operator==(const Page&) const = default;
    };
    // What the checks find about the page as a whole, said once, for the page.
    enum class PageKind { PictureNoAlt, NoPictureDescription, NoPageLanguage };

    // The smallest width and height an area may have, in CSS pixels.
    static constexpr int kMinimumSize = 24;
    // The screen width the small-screen check uses, and the room the page's default
    // margins (8 px each side) leave the picture on it.
    static constexpr int kSmallScreenWidth = 320;
    static constexpr int kSmallScreenRoom = kSmallScreenWidth - 16;

    explicit AreaChecks(Page page) : page_(std::move(page)) {}

    // Checks the areas of the page, given in page order with their shapes (none for
    // a line that is no readable area) and the rows no click reaches.
    void run(const QList<AreaEntry>& entries, const QList<std::optional<AreaGeometry>>& shapes,
             const QList<int>& hiddenRows);
    // The same for a page document: its areas, their shapes and the hidden check.
    void run(const PageDocument& document);

    const QList<QList<Finding>>& findings() const { return findings_; }
    // The findings for the page, in the order of PageKind.
    const QList<PageKind>& pageFindings() const { return pageFindings_; }
    // A page finding's words, and the reason for it.
    static QString pageText(PageKind kind);
    static QString pageReason(PageKind kind);
    // The page's findings separated by "; ", and their reasons one a line; empty for none.
    QString pageColumnText() const;
    QString pageReasons() const;
    // A row's findings as the column shows them, separated by "; "; empty for none.
    QString columnText(int row) const;
    // A row's reasons, one a line.
    QString reasons(int row) const;
    // A finding's words in the column, and the reason for it.
    static QString text(const Finding& finding);
    QString reason(const Finding& finding) const;
    // The findings of all rows summed up for the hint line: " - N area(s) …" for each
    // kind found, in the order of Kind, then, with the page for screen readers and
    // validators ticked, " - the picture has no description" and " - the page has no
    // language" when found; empty when nothing was found.
    QString summary() const;

    // The address relative to folder for a "file:" address; empty when it is none.
    static QString relativeAddress(const QString& fileUrl, const QString& folder);

private:
    void checkLink(int row, const QString& href);
    void checkSize(int row, const AreaGeometry& shape);
    void add(int row, const Finding& finding) { findings_[row].append(finding); }
    void checkPage();

    Page page_;
    QList<QList<Finding>> findings_;
    QList<PageKind> pageFindings_;
};
