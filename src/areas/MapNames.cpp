/*
 * Derives names, relative addresses and language tags for foreign pages from a project's own
 * texts; each function works from its arguments alone.
 */
#include "areas/MapNames.h"

#include <QDir>
#include <QUrl>

#include "document/LanguageTag.h"

namespace MapNames {

QByteArray unique(const QString& name, const QString& folder) {
    QByteArray id;
    bool dash = false;
    for (const QChar c : name) {
        const char16_t u = c.toLower().unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            // The dash waits for the next kept character, so runs collapse and none leads or
            // trails: " My  Photo!" gives "my-photo".
            if (dash && !id.isEmpty())
                id += '-';
            dash = false;
            id += char(u);
        } else {
            dash = true;
        }
        if (id.size() >= 32)
            break;
    }
    // A name without ASCII letters or digits ends here; the hash still tells two such names apart.
    if (id.isEmpty())
        id = "map";
    // FNV-1a over the folder and the name, as UTF-8.
    const QByteArray key =
        (QDir::cleanPath(QDir::fromNativeSeparators(folder)) + QLatin1Char('/') + name).toUtf8();
    quint32 hash = 2166136261u;
    for (const char c : key) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    // The low 24 bits, padded to six digits: 0xab gives "0000ab".
    return "zendolyn-" + id + '-' + QByteArray::number(hash & 0xffffff, 16).rightJustified(6, '0');
}

QByteArray pictureAddress(const QString& pictureName) {
    return QUrl::toPercentEncoding(pictureName, "!$'()*+,;=@");
}

QByteArray languageTag(const QString& language) {
    const QString tag = language.trimmed();
    return isLanguageTag(tag) ? tag.toLatin1() : QByteArray();
}

}  // namespace MapNames
