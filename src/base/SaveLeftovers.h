#pragma once

#include <QDateTime>
#include <QStringList>

// Every file is saved through a temporary file in the target's own folder, named
// after the target plus "." and six letters, which is then renamed over the target.
// A run killed between the two steps leaves that temporary file behind. These are
// removed again: only names of exactly that form for the given targets, and only
// when older than a minute, so the save another running copy has in progress is
// never touched.

// True when name is the temporary-file name of a save of target (both bare names).
bool isSaveLeftoverName(const QString& name, const QString& target);

// Removes the leftover temporary files of saves of the given files (full paths),
// each looked for in its own folder, last modified before now minus a minute.
// Returns the paths removed.
QStringList removeSaveLeftovers(const QStringList& targets,
                                const QDateTime& now = QDateTime::currentDateTimeUtc());
