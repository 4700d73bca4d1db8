#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A program folder installed for all users: the executable's folder with bin/,
// Projects/ and the files given, which the code under test cannot write, and a
// home with a per-user data folder (XDG_DATA_HOME) that it can.
//
// lock() takes write permission away from the program folder. That stops an
// ordinary user; root writes anyway, so code run as root must first call
// becomeUnprivileged() in the process that runs it (a child of the test, since it
// cannot be undone).
class ReadOnlyInstall {
public:
    ReadOnlyInstall();
    ~ReadOnlyInstall();

    void addFile(const QString& name, const QByteArray& bytes);
    void lock();

    // As root: switch to the unprivileged user "nobody" for good. Otherwise nothing.
    static void becomeUnprivileged();
    // Points HOME and the XDG folders at home(), as the user's own.
    void useHome() const;

    QString executablePath() const;
    QString programFolder() const;  // with a trailing separator
    QString home() const;
    // The per-user data folder the program uses under home() (with a trailing separator).
    QString userDataFolder() const;

private:
    QTemporaryDir root_;
};
