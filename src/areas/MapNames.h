#pragma once

#include <QByteArray>
#include <QString>

// Names for a project's image map where it goes into a page the program did not
// write (the HTML snippet, the SVG inlined): the map's name and the ids of its
// picture and parts, and the picture's address. They are chosen so that nothing of
// the host page, which may hold maps of its own (the program's pages name theirs
// "DOC1") or another project's snippet, is met by them.
namespace MapNames {

// "zendolyn-" + name (the base name of the project's published picture, which names
// the project's files on the site) in lower-case ASCII letters, digits and single
// dashes (at most 32 of them; "map" when nothing is left) + "-" + six hexadecimal
// digits taken from folder (the picture's) and name, so two projects whose pictures
// share a name in different folders differ, and one project keeps its name however
// its areas change. The result is a valid HTML id, XML name, CSS identifier and
// JavaScript string without escaping.
QByteArray unique(const QString& name, const QString& folder);

// The picture's file name as a relative address of a file beside the page:
// percent-encoded as UTF-8, except letters, digits and - . _ ~ ! $ ' ( ) * + , ; = @,
// so a name holding ":" "#" "?" "%" "&" or a space still names the file and never
// reads as a scheme, a fragment or a query.
QByteArray pictureAddress(const QString& pictureName);

// The page language as an attribute value: the tag when it is one (isLanguageTag),
// empty for anything else, so a text that is no tag never reaches a page.
QByteArray languageTag(const QString& language);

}  // namespace MapNames
