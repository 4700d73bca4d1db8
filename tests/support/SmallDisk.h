#pragma once

#include <QString>

// A small file system of its own (tmpfs of the given size) mounted at a folder for
// as long as the object lives, so a test can fill a disk. Mounting needs root; where
// it cannot be mounted, mounted() is false and the folder is an ordinary one.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& path() const { return folder_; }

private:
    QString folder_;
    bool mounted_ = false;
};
