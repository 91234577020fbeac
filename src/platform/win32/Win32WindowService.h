#pragma once

#include "platform/WindowService.h"
#include "platform/win32/Win32Foreground.h"

#include <vector>

namespace varno {

class KeyTarget;

/// The window system of Windows: the top-level windows in their stacking order, their
/// titles, activation through the foreground lock, and the topmost band.
class Win32WindowService final : public WindowService {
public:
    /// `foreground` stands in for the system's foreground calls in a test.
    explicit Win32WindowService(KeyTarget& keyTarget, win32::ForegroundCalls* foreground = nullptr);

    bool Withdrawn(WindowHandle window) override;
    bool ActivateWindow(WindowHandle window) override;
    ActivationFailure LastActivationFailure() const override { return lastFailure_; }
    void SetTopmost(WindowHandle window, bool on) override;
    std::optional<unsigned> IntegrityLevel(WindowHandle window) override;

protected:
    std::vector<WindowHandle> StackingOrder() override;
    QString TitleOf(WindowHandle window) override;

private:
    KeyTarget& keyTarget_;
    win32::SystemForegroundCalls systemForeground_;
    win32::ForegroundCalls* foreground_;
    ActivationFailure lastFailure_ = ActivationFailure::NoSuchWindow;
};

} // namespace varno
