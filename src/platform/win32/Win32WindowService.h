#pragma once

#include "platform/WindowService.h"
#include "platform/win32/Win32Foreground.h"

#include <unordered_map>
#include <vector>

namespace varno {

namespace win32 {
class KeyTarget;
} // namespace win32

/// The window system of Windows: the top-level windows in their stacking order, their
/// titles, activation through the foreground lock, and the topmost band.
class Win32WindowService final : public WindowService {
public:
    /// `foreground` stands in for the system's foreground calls in a test.
    explicit Win32WindowService(win32::KeyTarget& keyTarget, win32::ForegroundCalls* foreground = nullptr);

    void RegisterOwnWindow(WindowHandle own) override { own_ = own; }
    WindowHandle OwnWindow() override { return own_; }
    WindowHandle FirstWindow(WindowHandle own) override;
    WindowHandle NextWindow(WindowHandle window) override;
    int TitleLength(WindowHandle window) override;
    QString TitleText(WindowHandle window, int capacity) override;
    bool Withdrawn(WindowHandle window) override;
    bool ActivateByTitle(const QString& title) override;
    bool ActivateWindow(WindowHandle window) override;
    ActivationFailure LastActivationFailure() const override { return lastFailure_; }
    void SetTopmost(WindowHandle window, bool on) override;
    std::optional<unsigned> IntegrityLevel(WindowHandle window) override;

private:
    win32::KeyTarget& keyTarget_;
    win32::SystemForegroundCalls systemForeground_;
    win32::ForegroundCalls* foreground_;
    ActivationFailure lastFailure_ = ActivationFailure::NoSuchWindow;
    WindowHandle own_ = 0;
    // The stacking order as FirstWindow found it: a window that closes in the middle of a
    // search would otherwise end the GetWindow walk there.
    std::vector<WindowHandle> walk_;
    std::unordered_map<WindowHandle, std::size_t> walkIndex_;
};

} // namespace varno
