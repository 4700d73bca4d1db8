#pragma once

#include <functional>
#include <string>

// Runs part of the program in a forked child process, so that what it costs (time,
// memory) and what ends it (a signal, a limit on file size) can be judged without
// harming the test process. The body's result text, or the text of the exception
// that left it, comes back to the parent.
struct ChildOutcome {
    bool finished = false;  // the body returned or threw; the child was not killed
    int signal = 0;         // the signal that ended the child, if one did
    std::string text;       // the body's result, or "exception: " + its text
    double cpuMs = 0;       // CPU time (user + system) the body took
    double wallMs = 0;      // wall-clock time the body took
    long peakGrowthKb = 0;  // growth of the peak resident memory while the body ran
};

// prepare runs in the child before the body and is not measured (set limits there).
ChildOutcome runInChild(const std::function<std::string()>& body, const std::function<void()>& prepare = {});
