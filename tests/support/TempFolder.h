#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary program folder laid out as an installation: bin/ and Projects/ beside
// a (never run) executable path. Removed with the object.
class TempFolder {
public:
    TempFolder();

    QString path() const { return dir_.path(); }
    // The folder with a trailing separator, as ProgramFolder holds it.
    QString programFolder() const;
    QString executablePath() const;
    QString file(const QString& name) const;

private:
    QTemporaryDir dir_;
};
