#pragma once

#include <windows.h>

#include <chrono>

namespace varno::win32 {

/// The calls that bring a window to the front past Windows' foreground lock, so that a test
/// can play the window in front hung, or the lock refusing.
class ForegroundCalls {
public:
    ForegroundCalls() = default;
    ForegroundCalls(const ForegroundCalls&) = delete;
    ForegroundCalls& operator=(const ForegroundCalls&) = delete;
    virtual ~ForegroundCalls() = default;

    virtual HWND Foreground() = 0;
    /// Whether the window has not read its messages for a while (IsHungAppWindow).
    virtual bool IsHung(HWND window) = 0;
    virtual bool Exists(HWND window) = 0;
    /// Our thread's input attached to (or detached from) that of the window's thread.
    virtual bool AttachInput(HWND window, bool attach) = 0;
    /// Asks for the window at the top and in the foreground.
    virtual void Raise(HWND window) = 0;
    /// Flashes the window's taskbar button until it comes to the front.
    virtual void Flash(HWND window) = 0;
    virtual void SleepMs(unsigned milliseconds) = 0;
    virtual std::chrono::steady_clock::time_point Now() = 0;
};

/// The calls of the real system.
class SystemForegroundCalls final : public ForegroundCalls {
public:
    HWND Foreground() override;
    bool IsHung(HWND window) override;
    bool Exists(HWND window) override;
    bool AttachInput(HWND window, bool attach) override;
    void Raise(HWND window) override;
    void Flash(HWND window) override;
    void SleepMs(unsigned milliseconds) override;
    std::chrono::steady_clock::time_point Now() override;
};

/// How bringing a window to the front ended.
enum class FrontResult { InFront, Gone, Refused };

/// Brings `target` (or a window it owns) to the front: asked for plainly, then, when that has
/// not worked after a while, through our input attached to that of the window in front,
/// unless that one is hung (its input would hang ours with it). Never with Alt pressed: in a
/// 3D browser that opens menus. When Windows refuses the foreground, the target's taskbar
/// button flashes, so that the user finds the window to click.
FrontResult BringToFront(ForegroundCalls& calls, HWND target);

} // namespace varno::win32
