#include "platform/win32/Win32WindowService.h"

#include "platform/KeyTarget.h"
#include "platform/win32/Win32Foreground.h"
#include "platform/win32/Win32Integrity.h"
#include "platform/win32/Win32Windows.h"

#include <algorithm>
#include <chrono>

namespace varno {

namespace {

using win32::ToHandle;
using win32::ToHwnd;

// Shown, or minimised to the task bar (a minimised window keeps WS_VISIBLE): one that the
// program hides can never be brought up by the user nor by us.
bool IsWithdrawn(HWND window)
{
    return !IsWindow(window) || !IsWindowVisible(window);
}

} // namespace

Win32WindowService::Win32WindowService(KeyTarget& keyTarget, win32::ForegroundCalls* foreground)
    : keyTarget_(keyTarget), foreground_(foreground != nullptr ? foreground : &systemForeground_)
{
}

std::vector<WindowHandle> Win32WindowService::StackingOrder()
{
    // A walk longer than this is a loop in a changing window list, not a desktop.
    constexpr std::size_t kMostWindows = 100000;
    std::vector<WindowHandle> windows;
    for (HWND window = GetTopWindow(nullptr); window != nullptr && windows.size() < kMostWindows;
         window = GetWindow(window, GW_HWNDNEXT))
        windows.push_back(ToHandle(window));
    return windows;
}

QString Win32WindowService::TitleOf(WindowHandle window)
{
    return win32::TitleOf(ToHwnd(window));
}

bool Win32WindowService::Withdrawn(WindowHandle window)
{
    return window == 0 || IsWithdrawn(ToHwnd(window));
}

bool Win32WindowService::ActivateWindow(WindowHandle window)
{
    keyTarget_.Set(0);
    lastFailure_ = ActivationFailure::NoSuchWindow;
    const HWND target = ToHwnd(window);
    if (window == 0 || !IsWindow(target))
        return false;
    // Hidden by its program (not minimised: that one keeps WS_VISIBLE and is restored): the
    // user cannot bring it up either, and keys would go nowhere.
    if (!IsWindowVisible(target)) {
        lastFailure_ = ActivationFailure::Hidden;
        return false;
    }

    if (IsIconic(target))
        ShowWindow(target, SW_RESTORE);
    switch (win32::BringToFront(*foreground_, target)) {
    case win32::FrontResult::InFront:
        keyTarget_.Set(ToHandle(target));
        return true;
    case win32::FrontResult::Refused:
        lastFailure_ = ActivationFailure::NotBroughtToFront;
        return false;
    case win32::FrontResult::Gone:
        break;
    }
    return false;
}

void Win32WindowService::SetTopmost(WindowHandle window, bool on)
{
    const HWND hwnd = ToHwnd(window);
    if (window == 0 || !IsWindow(hwnd))
        return;
    // In place: neither moved, resized nor activated.
    SetWindowPos(hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

std::optional<unsigned> Win32WindowService::IntegrityLevel(WindowHandle window)
{
    return win32::IntegrityLevelOf(window == 0 ? nullptr : ToHwnd(window));
}

} // namespace varno
