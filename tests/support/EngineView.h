#pragma once

#include <QWidget>

// The browser engine's view among a widget's descendants, or null. Found by class name:
// the tests do not link the engine, so that, as in the program, its libraries load
// (and set up GL) on the first navigation, not with the test.
inline QWidget* engineView(const QWidget& parent) {
    for (QWidget* child : parent.findChildren<QWidget*>())
        if (child->inherits("QWebEngineView"))
            return child;
    return nullptr;
}
