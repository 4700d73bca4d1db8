#pragma once

#include <stdexcept>

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes, or nothing when it cannot be read (it does not exist yet).
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a test's input file; a file that cannot be written ends the test.
inline void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
