/*
 * Builds a small installation in a temporary folder and sets its access bits with chmod. Files go
 * in through addFile() before lock(), because afterwards an ordinary user can create no more of
 * them. The destructor gives write access back before the member root_ removes the folder.
 */
#include "support/ReadOnlyInstall.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>

namespace {

constexpr uid_t nobody = 65534;

// chmod ignores the umask, so the bits end up exactly as passed, unlike those of the folders
// mkpath creates.
void setMode(const QString& path, mode_t mode) {
    ::chmod(QFile::encodeName(path).constData(), mode);
}

}  // namespace

ReadOnlyInstall::ReadOnlyInstall() {
    // Everyone may pass through the root, as through /opt; the home is the user's.
    setMode(root_.path(), 0755);
    QDir root(root_.path());
    root.mkpath(QStringLiteral("install/bin"));
    root.mkpath(QStringLiteral("install/Projects"));
    root.mkpath(QStringLiteral("home"));
    // 0777 lets the user that becomeUnprivileged() switches to create files here, even when root
    // made the folder.
    setMode(home(), 0777);
}

ReadOnlyInstall::~ReadOnlyInstall() {
    // Writable again, so that the temporary folder can be removed.
    for (const char* sub : {"install", "install/bin", "install/Projects"})
        setMode(root_.filePath(QLatin1String(sub)), 0755);
}

void ReadOnlyInstall::addFile(const QString& name, const QByteArray& bytes) {
    // Plain joining works because programFolder() ends in a separator.
    QFile file(programFolder() + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    setMode(file.fileName(), 0644);
}

void ReadOnlyInstall::lock() {
    for (const char* sub : {"install", "install/bin", "install/Projects"})
        setMode(root_.filePath(QLatin1String(sub)), 0555);
}

void ReadOnlyInstall::becomeUnprivileged() {
    if (::geteuid() != 0)
        return;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. Called as root, setuid sets the real, effective and saved ids together, so there is
    // no way back.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
        std::perror("cannot become an unprivileged user");
        std::abort();
    }
}

void ReadOnlyInstall::useHome() const {
    const QByteArray h = QFile::encodeName(home());
    ::setenv("HOME", h.constData(), 1);
    ::setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
}

QString ReadOnlyInstall::executablePath() const {
    return programFolder() + QStringLiteral("zendolyn");
}

QString ReadOnlyInstall::programFolder() const {
    return QDir::toNativeSeparators(root_.filePath(QStringLiteral("install"))) + QDir::separator();
}

QString ReadOnlyInstall::home() const {
    return QDir::toNativeSeparators(root_.filePath(QStringLiteral("home")));
}

QString ReadOnlyInstall::userDataFolder() const {
    return home() + QStringLiteral("/.local/share/Zendolyn/");
}
