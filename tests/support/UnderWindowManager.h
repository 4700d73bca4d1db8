#pragma once

#include <QString>

// Runs one function of the running Qt test again, in a copy of the test on a display of
// its own (Xvfb) managed by openbox, so that window frames exist there and the other
// tests see no window manager. In the copy ZENDOLYN_UNDER_WINDOW_MANAGER is set.
// Returns an empty text when the copy passed, else why not (its output); a skip
// reason starting "skip:" when Xvfb, openbox or xprop is missing.
QString runUnderWindowManager(const QString& testFunction);

// True in the copy that runUnderWindowManager started.
bool underWindowManager();
