/*
 * Forks a child that runs a function, measures it, and sends the figures and the result text back
 * through a pipe. The message is one line with CPU time, wall time and peak growth, followed by
 * the text. The parent reads to the end of the pipe before it waits for the child, since a child
 * with more output than the pipe holds would otherwise block for ever. A child that was killed or
 * sent no complete first line leaves "finished" false.
 */
#include "support/ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

namespace {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        // The colon in the key makes the whole field name match; stol() skips the blanks before
        // the number and stops at the unit.
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

double cpuMsOf(const rusage& u) {
    // Both parts become milliseconds: 1 s and 500000 us give 1000 + 500 = 1500.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

[[noreturn]] void runChild(int fd, const std::function<std::string()>& body,
                           const std::function<void()>& prepare) {
    if (prepare)
        prepare();
    // The child starts with its parent's peak: start counting from what it holds now.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    // Taken after prepare(), so that its cost is not counted.
    const long peakBefore = statusKb("VmHWM");
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    std::string text;
    try {
        text = body();
    } catch (const std::exception& e) {
        text = std::string("exception: ") + e.what();
    } catch (...) {
        text = "exception: unknown";
    }
    const auto end = std::chrono::steady_clock::now();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const long peakAfter = statusKb("VmHWM");
    std::ostringstream out;
    out << cpuMsOf(after) - cpuMsOf(before) << ' '
        << std::chrono::duration<double, std::milli>(end - start).count() << ' ' << peakAfter - peakBefore
        << '\n'
        << text;
    writeAll(fd, out.str());
    ::close(fd);
    // No destructors or exit handlers of the test process run in the child.
    ::_exit(0);
}

}  // namespace

ChildOutcome runInChild(const std::function<std::string()>& body, const std::function<void()>& prepare) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // Empties the stdio buffers first; the child would inherit a copy of unwritten output and
    // could print it a second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        runChild(fds[1], body, prepare);
    }
    ::close(fds[1]);
    std::string data;
    char buffer[4096];
    ssize_t n;
    // The read ends once no write end is open, which is why the parent has closed its own. An
    // interrupted read is repeated.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            data.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    ChildOutcome outcome;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return outcome;
    if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
        return outcome;
    }
    // Only the first newline separates; the text may contain more.
    const size_t newline = data.find('\n');
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || newline == std::string::npos)
        return outcome;
    std::istringstream head(data.substr(0, newline));
    head >> outcome.cpuMs >> outcome.wallMs >> outcome.peakGrowthKb;
    outcome.text = data.substr(newline + 1);
    outcome.finished = true;
    return outcome;
}
