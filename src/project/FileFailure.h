#pragma once

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFileDevice>
#include <QString>

#include "base/AppError.h"

// A file that could not be read or written, and the system's reason ("Permission
// denied", "No space left on device"). Its text names both.
class FileFailure : public AppError {
public:
    FileFailure(const QString& file, const QString& reason)
        : AppError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), reason)),
          file_(file),
          reason_(reason) {}

    const QString& file() const { return file_; }
    const QString& reason() const { return reason_; }

    // The system's text for an error number.
    static QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
    // The reason a file device gives, or the last error number's when it gives none.
    static QString reasonOf(const QFileDevice& file) {
        const QString text = file.errorString();
        return text.isEmpty() || text == QLatin1String("Unknown error") ? systemReason(errno) : text;
    }

private:
    QString file_;
    QString reason_;
};
