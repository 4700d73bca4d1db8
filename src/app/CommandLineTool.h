#pragma once

#include <QString>
#include <QStringList>

// The program as a command-line tool: "zendolyn --publish PROJECT.zdlp [--output
// FOLDER] [--fields LIST] [--format html,snippet,svg]", "--help" and "--version". It runs on a plain core
// application object, so it needs no display, opens no window or dialog, loads no
// browser engine and leaves no marker of a running program behind.

// True when the arguments ask for the command-line tool rather than the window.
bool isCommandLineTool(int argc, char** argv);

// Runs the tool and returns the process's exit code: 0 when done, 1 when publishing
// failed, 2 for arguments it cannot use. Failures are one line "zendolyn: <message>"
// on standard error.
int runCommandLineTool(int argc, char** argv);

// What the command line asks of the window when it asks nothing of the tool: one
// picture or project to open, or none. The window system's own options Qt takes
// (-platform, -display, -style …) pass; any other option, or a second file, is
// refused with the one line to print after "zendolyn: ".
struct WindowArguments {
    QString file;      // as given; empty for none
    QString platform;  // the value of -platform, when given
    QString refusal;   // empty when the arguments can be used
};
WindowArguments readWindowArguments(const QStringList& arguments);
