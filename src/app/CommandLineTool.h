#pragma once

// The program as a command-line tool: "zendolyn --publish PROJECT.zdlp [--output
// FOLDER]", "--help" and "--version". It runs on a plain core application object, so
// it needs no display, opens no window or dialog, loads no browser engine and leaves
// no marker of a running program behind.

// True when the arguments ask for the command-line tool rather than the window.
bool isCommandLineTool(int argc, char** argv);

// Runs the tool and returns the process's exit code: 0 when done, 1 when publishing
// failed, 2 for arguments it cannot use. Failures are one line "zendolyn: <message>"
// on standard error.
int runCommandLineTool(int argc, char** argv);
