#pragma once

#include <QFileDevice>
#include <QString>

// Takes write access to a folder away for as long as the object lives: the folder's
// write bits are cleared and, when the tests run as root (whom permissions do not
// stop), the process acts as an unprivileged user meanwhile. The folder's parent is
// opened for reading and traversal so that user can still reach the folder.
class NoWriteAccess {
public:
    explicit NoWriteAccess(const QString& folder);
    ~NoWriteAccess();
    NoWriteAccess(const NoWriteAccess&) = delete;
    NoWriteAccess& operator=(const NoWriteAccess&) = delete;

private:
    QString folder_;
    QString parent_;
    QFileDevice::Permissions folderPermissions_;
    QFileDevice::Permissions parentPermissions_;
    bool droppedRoot_ = false;
};
