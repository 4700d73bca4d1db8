#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures of the kinds read through Qt's image readers: PNG, GIF (its first frame),
// WebP and TIFF (its first page). The kind is told by the file's extension, as for
// BMP and JPEG files. Before any pixel is decoded the size the file claims is judged
// against the program's picture limit and against what a file of its kind and size
// can hold; a file that ends early is refused rather than shown in part.
enum class PictureKind { Png, Gif, Webp, Tiff };

// The kind an upper-cased extension with its dot (".PNG", ".TIF") names, if any.
std::optional<PictureKind> pictureKindOf(const QString& upperExtension);
// The name used in messages: "PNG", "GIF", "WebP", "TIFF".
QString pictureKindName(PictureKind kind);

// Every extension a picture the program opens may have, JPEG and BMP included, as
// "*.bmp;*.jpg;..." for a file dialog's filter.
QString allPicturePatterns();
// True for the extensions of allPicturePatterns(), given upper-cased with the dot.
bool isPictureExtension(const QString& upperExtension);
// True for ".JPG" and ".JPEG" (upper-cased, with the dot).
bool isJpegExtension(const QString& upperExtension);

// How a picture is read: Upright, mirrored and turned as its orientation says (a
// JPEG's EXIF orientation, a TIFF's orientation tag, wherever Qt's reader applies
// one), as browsers show it; or AsStored, as the file stores it.
enum class PictureOrientation { Upright, AsStored };

// Reads the picture as a 24-bit picture (QImage::Format_RGB888); transparent and
// half-transparent pixels are laid onto white. Throws AppError "Cannot open file
// <path>" when the file is missing or unreadable, and an AppError naming the file
// and the reason when it is too large, claims more than it can hold, ends early or
// cannot be decoded.
QImage readPictureFile(const QString& path, PictureKind kind,
                       PictureOrientation orientation = PictureOrientation::Upright);

// Reads a picture whole, its kind told by the file's extension: a JPEG at full size,
// PNG, GIF, WebP and TIFF as readPictureFile does, anything else as a BMP. Throws
// AppError with the reason; nothing is returned in part. Given warning, it receives
// what the JPEG decoder worked around in a picture it could read whole (see
// JpegCodec::decode), or is emptied.
QImage readPictureByExtension(const QString& path,
                              PictureOrientation orientation = PictureOrientation::Upright,
                              QString* warning = nullptr);

// The picture with its transparency laid onto white, as QImage::Format_RGB888. A
// 32-bit picture held nowhere else is turned into that in its own memory.
QImage flattenOntoWhite(QImage picture);
