#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the
// application object connects to the display and loads its plugins. Reading that
// configuration (dozens of small files, then the font caches) is most of the time
// the first text of a start takes; begun this early, the first control that lays out
// text finds it loaded. Where the fonts are not configured through fontconfig this
// does nothing.
class FontWarmup {
public:
    FontWarmup();
    // Waits for the thread, if it still runs.
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // Waits until the configuration is loaded. Called before the first text is laid
    // out, so that the main thread does not load a second configuration meanwhile.
    void wait();

private:
    std::thread thread_;
};
