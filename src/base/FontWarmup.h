#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Gets the fonts ready on a thread of its own while the main thread starts the
// program. First it loads the system's font configuration (dozens of small files,
// then the font caches) while the application object connects to the display; once
// that object exists, it fills Qt's font database from that configuration while the
// main thread begins building the windows. Those two steps are most of the time the
// first text of a start takes. Qt's font database is safe to use from any thread and
// fills itself once: a main thread that needs it sooner waits for it rather than
// filling it again. Where the fonts are not configured through fontconfig this does
// nothing.
class FontWarmup {
public:
    FontWarmup();
    // Waits for the thread, which stops at once if the application object never came.
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // The application object exists (and stays until wait() returns): the font
    // database may be filled.
    void applicationStarted();
    // Waits until the thread is done. Called before the application object goes.
    void wait();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    enum class Application { Coming, Started, Gone } application_ = Application::Coming;
    std::thread thread_;
};
