#include "platform/win32/Win32WindowService.h"

#include "platform/KeyTarget.h"
#include "platform/Sleep.h"
#include "platform/win32/Win32Windows.h"

#include <algorithm>
#include <chrono>

namespace varno {

namespace {

using namespace std::chrono_literals;
using win32::ToHandle;
using win32::ToHwnd;

// Windows moves the foreground at once or not at all, but a window being restored from the
// task bar takes a moment; give up after this long.
constexpr std::chrono::milliseconds kForegroundWait{1000};
constexpr std::chrono::milliseconds kForegroundPoll{5};
// When the plain request has not brought the window up by then, the next way is tried.
constexpr std::chrono::milliseconds kAttachAfter{300};

// Shown, or minimised to the task bar (a minimised window keeps WS_VISIBLE): one that the
// program hides can never be brought up by the user nor by us.
bool IsWithdrawn(HWND window)
{
    return !IsWindow(window) || !IsWindowVisible(window);
}

bool IsInFront(HWND target)
{
    const HWND foreground = GetForegroundWindow();
    return foreground != nullptr
           && (foreground == target || GetAncestor(foreground, GA_ROOTOWNER) == target);
}

// The documented way past the foreground lock for a program that is not the foreground one:
// while its input is attached to that of the foreground window's thread, it may move the
// foreground as that thread could.
void ForegroundThroughAttachedInput(HWND target)
{
    const HWND foreground = GetForegroundWindow();
    const DWORD ours = GetCurrentThreadId();
    const DWORD theirs = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const bool attached = theirs != 0 && theirs != ours && AttachThreadInput(ours, theirs, TRUE);
    BringWindowToTop(target);
    SetForegroundWindow(target);
    if (attached)
        AttachThreadInput(ours, theirs, FALSE);
}

} // namespace

Win32WindowService::Win32WindowService(KeyTarget& keyTarget) : keyTarget_(keyTarget) {}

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
    BringWindowToTop(target);
    SetForegroundWindow(target);

    const auto start = std::chrono::steady_clock::now();
    bool attached = false;
    for (;;) {
        if (IsInFront(target)) {
            keyTarget_.Set(ToHandle(target));
            return true;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= kForegroundWait) {
            // Still there, asked for, and left behind: the foreground lock held.
            if (IsWindow(target))
                lastFailure_ = ActivationFailure::NotBroughtToFront;
            return false;
        }
        if (!IsWindow(target))
            return false;
        if (!attached && waited >= kAttachAfter) {
            attached = true;
            ForegroundThroughAttachedInput(target);
        }
        SleepFor(kForegroundPoll);
    }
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

} // namespace varno
