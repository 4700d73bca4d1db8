#pragma once

#include <QString>

// A shared library of the program's own, lying beside the executable and loaded the
// first time it is needed rather than at start, so that the start does not pay for
// the large libraries it brings (the browser engine, OpenCV). It is loaded once per
// process: the first use loads it and takes the function it exports, every later use
// gets that function or the reason it could not be had.
class LateLibrary {
public:
    // fileName: the library's file name beside the executable; symbol: the function
    // it exports; quietPrefix: a message the library is known to print as it loads
    // that does not apply to this program, left out (empty: none).
    LateLibrary(QString fileName, const char* symbol, QString quietPrefix = QString());

    // Another file to load (the tests load the build's own library); empty: the one
    // beside the executable. A new path forgets an earlier load's outcome.
    void setPath(const QString& path);
    QString path() const;

    bool tried() const { return tried_; }
    bool failed() const { return tried_ && !function_; }
    QString error() const { return error_; }

    // The exported function, loading the library on the first call; null, with the
    // reason in error (a short phrase), when the library is missing or cannot be
    // loaded. The library stays loaded for the rest of the process.
    void* function(QString& error);
    template <typename Function>
    Function function(QString& error) {
        return reinterpret_cast<Function>(function(error));
    }

    // The library loaded but cannot serve this process: every later call reports
    // this reason.
    void fail(const QString& error);

    // The reason given for a library file that is not there.
    static QString missingText(const QString& path);

private:
    QString fileName_;
    const char* symbol_;
    QString quietPrefix_;
    QString path_;
    bool tried_ = false;
    void* function_ = nullptr;
    QString error_;
};
