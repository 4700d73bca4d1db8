#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class PageDocument;

// "Copy HTML for another page": the picture and its image map as the published page
// has them, and nothing else of the page, to paste into a page of another site. The
// MAP holds the page's AREA lines in page order (with their TITLE when tooltips are
// ticked), the IMG names the picture by its file name, to be uploaded beside the
// page, with the picture description as ALT; the small-screen fit and the outline
// on hover and focus come as scripts when ticked. The map's name, the picture's id
// and the scripts' names are the project's own (MapNames::unique), and each script
// works on its own picture and map only, so the snippet keeps working beside the host
// page's maps and scripts and beside other projects' snippets.
namespace MapSnippet {

struct Options {
    // MapNames::unique: the map's name and id; the picture's id is name + "-picture".
    QByteArray name;
    // The picture's file name.
    QString pictureName;
    // The picture's ALT text: its description.
    QString description;
    // The page language: the lang of the picture and its map, when it is a tag.
    QString language;
    bool fitSmallScreens = false;
    bool showAreas = false;
    bool altTooltips = false;
};

// The snippet's lines, ASCII only (every other character as a numeric reference), so
// it reads the same in a host page of any character set.
QList<QByteArray> write(const PageDocument& page, const Options& options);

// The lines as one text, each ended by a line feed: what goes on the clipboard.
QString text(const QList<QByteArray>& lines);

// The first lines of the two scripts, by which they are told apart from the host
// page's.
inline constexpr char fitScriptStart[] =
    "<script>/* Fit small screens: the areas follow the shown size of their picture */";
inline constexpr char outlineScriptStart[] =
    "<script>/* Show areas on hover and focus: outlines the area under the pointer or with keyboard "
    "focus */";

}  // namespace MapSnippet
