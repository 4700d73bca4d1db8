/*
 * Loads a library on first demand and remembers the outcome, good or bad. tried_, function_ and
 * error_ change together: function fills them once, fail overwrites them with a failure, and
 * setPath clears them so that the next call loads again. While a library loads, loadQuietly swaps
 * in a message handler that drops one known message and passes the others on.
 */
#include "base/LateLibrary.h"

#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

// The prefix of the message left out while a library loads; a message handler takes
// no context, so it is kept here for the moment of loading only.
QString quietPrefixNow;
QtMessageHandler previousHandler = nullptr;

bool loadQuietly(QLibrary& library, const QString& quietPrefix) {
    if (quietPrefix.isEmpty())
        return library.load();
    quietPrefixNow = quietPrefix;
    previousHandler =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& text) {
            if (!text.startsWith(quietPrefixNow))
                previousHandler(type, where, text);
        });
    const bool loaded = library.load();
    // Put back right after loading, so later messages with the same prefix are shown again.
    qInstallMessageHandler(previousHandler);
    return loaded;
}

}  // namespace

LateLibrary::LateLibrary(QString fileName, const char* symbol, QString quietPrefix)
    : fileName_(std::move(fileName)), symbol_(symbol), quietPrefix_(std::move(quietPrefix)) {}

void LateLibrary::setPath(const QString& path) {
    // Setting the same path again keeps the outcome, a failure included.
    if (path == path_)
        return;
    path_ = path;
    tried_ = false;
    function_ = nullptr;
    error_.clear();
}

QString LateLibrary::path() const {
    if (!path_.isEmpty())
        return path_;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName_;
}

void* LateLibrary::function(QString& error) {
    if (!tried_) {
        // Marked before the attempt, so a failed load is not repeated; later calls return the
        // stored reason.
        tried_ = true;
        // The library stays loaded when the QLibrary object goes.
        QLibrary library(path());
        if (!QFileInfo::exists(library.fileName()))
            error_ = missingText(library.fileName());
        else if (!loadQuietly(library, quietPrefix_))
            error_ = library.errorString();
        else if (!(function_ = reinterpret_cast<void*>(library.resolve(symbol_))))
            error_ = library.errorString();
    }
    error = error_;
    return function_;
}

void LateLibrary::fail(const QString& error) {
    tried_ = true;
    function_ = nullptr;
    error_ = error;
}

QString LateLibrary::missingText(const QString& path) {
    return QStringLiteral("%1 is missing").arg(path);
}
