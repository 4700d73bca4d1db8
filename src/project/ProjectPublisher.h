#pragma once

#include <optional>

#include <QString>

// Publishing a project without a window: the page and its picture as "&Open Existing
// Project", then "Done" answered with OK and "Save as web page" write them, with the
// picture under the name the project keeps for it. The project file does not keep
// the panel's row ticks: the rows ticked are the title, the copyright and every other
// row whose text the user changed, or the rows asked for. The ticks for the whole
// page (fit small screens, show areas on hover and focus, ALT text as tooltips, the
// page for screen readers and validators with its picture description and language) are
// taken from the project file's lines after the ninth.
namespace ProjectPublisher {

// The files a publish wrote; empty for a format not asked for.
struct Published {
    QString page;
    QString picture;
    QString snippet;
    QString svg;
};

// What a publish writes beside the picture: the page (NAME.html), the HTML snippet for
// another page (NAME.snippet.html, MapExport) and the SVG (NAME.svg).
struct Formats {
    bool html = true;
    bool snippet = false;
    bool svg = false;
};

// The formats named in a comma-separated list of "html", "snippet" and "svg", in any
// order. Throws AppError naming a word that is no format, or for a list naming none.
Formats formatsFromList(const QString& list);

// The rows of the page-information panel a publish writes, as the panel's ticks.
struct Fields {
    bool author = false;
    bool classification = false;
    bool description = false;
    bool keywords = false;
    bool title = false;
    bool copyright = false;
};

// The rows named in a comma-separated list of "title", "author", "description",
// "keywords", "classification" and "copyright", in any order; an empty list names
// none. Throws AppError naming a word that is no row.
Fields fieldsFromList(const QString& list);

// Reads the project file and writes the picture (its JPEG bytes as they are) and the
// page beside it into outputFolder, or into the project's folder when outputFolder
// is empty, where the picture already lies and stays as it is; a missing output
// folder is created. Throws AppError with a readable text
// when the project, its page document or its picture is missing or cannot be read,
// or a file cannot be written; the files are written through temporary files, so
// files already there stay whole.
// Without fields, the title and the copyright are written, and each of the other
// rows whose text in the project differs from the box's default (kDefaultAuthor …).
// The picture is written whatever formats says, as the other files name it.
Published publish(const QString& projectPath, const QString& outputFolder = QString(),
                  const std::optional<Fields>& fields = std::nullopt, const Formats& formats = Formats());

}  // namespace ProjectPublisher
