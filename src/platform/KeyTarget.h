#pragma once

#include "platform/WindowService.h"

#include <optional>

namespace varno {

/// The window that the last activation brought to the front, shared by the window service that
/// activates and the key sender that types: keys go only into it or another window of its
/// program. Nothing before the first activation (keys then go wherever the focus is); 0 while
/// an activation runs and after one failed.
class KeyTarget final {
public:
    std::optional<WindowHandle> Window() const { return window_; }
    void Set(WindowHandle window) { window_ = window; }

private:
    std::optional<WindowHandle> window_;
};

} // namespace varno
