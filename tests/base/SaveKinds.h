#pragma once

#include <vector>

#include <QString>

// The program's saves that replace a file the user may have no other copy of, each
// able to write two different versions of its contents. The interrupted-save and
// full-disk tests run every kind.
struct SaveKind {
    const char* name;
    // Writes version 0 or 1 the way the program saves it; throws AppError on failure.
    void (*save)(const QString& path, int version);
};

const std::vector<SaveKind>& saveKinds();
const SaveKind* findSaveKind(const QString& name);
