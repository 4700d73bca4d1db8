#include "base/FontWarmup.h"

#include <system_error>

#include <QFontDatabase>
#include <QStringList>

#ifdef ZENDOLYN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmup::FontWarmup() {
#ifdef ZENDOLYN_FONTCONFIG
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the fonts get ready when the first text needs them.
    }
#endif
}

FontWarmup::~FontWarmup() {
    {
        std::lock_guard lock(mutex_);
        if (application_ == Application::Coming)
            application_ = Application::Gone;
    }
    changed_.notify_all();
    wait();
}

void FontWarmup::applicationStarted() {
    {
        std::lock_guard lock(mutex_);
        application_ = Application::Started;
    }
    changed_.notify_all();
}

void FontWarmup::wait() {
    if (thread_.joinable())
        thread_.join();
}

void FontWarmup::run() {
#ifdef ZENDOLYN_FONTCONFIG
    // Loads the configuration once for the process; Qt's font database finds it
    // there.
    FcInit();
#endif
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return application_ != Application::Coming; });
    if (application_ == Application::Started) {
        lock.unlock();
        // Asking for the families fills the database.
        QFontDatabase::families();
    }
}
