#pragma once

#include <QColor>
#include <QImage>

// The drawing of the program's pictures: the start picture of the picture area and
// the two pictures of the start menu, and the colours the button glyphs share with
// them. The three pictures hold text, and drawing text is slow next to the rest of a
// start, so they are drawn when the program is built (by DrawStartPictures) and the
// program holds their pixels (StartPictures).
namespace StartArt {

inline const QColor deep(24, 62, 110);
inline const QColor sky(120, 180, 230);
inline const QColor accent(240, 170, 40);

QImage startPicture();  // 442x222
QImage menuBanner();    // 507x203
QImage menuPicture();   // 500x200

}  // namespace StartArt
