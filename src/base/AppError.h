#pragma once

#include <stdexcept>

#include <QString>

// A failure that no handler catches on its own. It ends the current user action and
// is shown by the application's general error report with its text.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& text) : std::runtime_error(text.toStdString()) {}

    QString text() const { return QString::fromStdString(what()); }

    static AppError cannotCreateFile(const QString& path) {
        return AppError(QStringLiteral("Cannot create file %1").arg(path));
    }
    static AppError cannotOpenFile(const QString& path) {
        return AppError(QStringLiteral("Cannot open file %1").arg(path));
    }
};
