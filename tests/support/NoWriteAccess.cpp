/*
 * Clears a folder's write bits in the constructor and, run as root, switches the effective user;
 * the destructor undoes both in reverse order.
 */
#include "support/NoWriteAccess.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

NoWriteAccess::NoWriteAccess(const QString& folder)
    // A trailing separator would make the folder its own parent.
    : folder_(QFileInfo(QDir::cleanPath(folder)).absoluteFilePath()),
      parent_(QFileInfo(folder_).absolutePath()) {
    folderPermissions_ = QFile::permissions(folder_);
    parentPermissions_ = QFile::permissions(parent_);
    const auto readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The parent gains bits and keeps its own; the folder's are replaced, which drops write. Both
    // precede seteuid(), as kNobody could not change them.
    QFile::setPermissions(parent_, parentPermissions_ | readAndEnter);
    QFile::setPermissions(folder_, readAndEnter);
    if (geteuid() == 0)
        droppedRoot_ = seteuid(kNobody) == 0;
}

NoWriteAccess::~NoWriteAccess() {
    // Root comes back first, since restoring the permissions needs it.
    if (droppedRoot_)
        (void)seteuid(0);
    QFile::setPermissions(folder_, folderPermissions_);
    QFile::setPermissions(parent_, parentPermissions_);
}
