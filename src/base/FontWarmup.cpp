#include "base/FontWarmup.h"

#include <system_error>

#ifdef ZENDOLYN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmup::FontWarmup() {
#ifdef ZENDOLYN_FONTCONFIG
    try {
        // Loads the configuration once for the process; Qt's font database finds it
        // there when it starts.
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the configuration loads when the first text needs it.
    }
#endif
}

FontWarmup::~FontWarmup() {
    wait();
}

void FontWarmup::wait() {
    if (thread_.joinable())
        thread_.join();
}
