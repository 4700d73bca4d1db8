#pragma once

#include <functional>
#include <utility>

// A window built the first time it is used rather than at start. It reads like a
// pointer to the window (w->Edit1, TForm2* p = w), and any such use builds it; built()
// gives the window only if it is already there, for code that merely asks whether it
// is shown. The builder owns nothing of it: whoever sets the builder keeps the window
// and deletes it.
template <typename Window>
class LateWindow {
public:
    using Builder = std::function<Window*()>;

    void setBuilder(Builder builder) { builder_ = std::move(builder); }

    Window* get() const {
        if (!window_ && builder_)
            window_ = builder_();
        return window_;
    }
    Window* built() const { return window_; }

    Window* operator->() const { return get(); }
    Window& operator*() const { return *get(); }
    operator Window*() const { return get(); }

private:
    Builder builder_;
    mutable Window* window_ = nullptr;
};
