#include "platform/win32/Win32Foreground.h"

#include "platform/Sleep.h"

namespace varno::win32 {

namespace {

using namespace std::chrono_literals;

// Windows moves the foreground at once or not at all, but a window being restored from the
// task bar takes a moment; give up after this long.
constexpr std::chrono::milliseconds kForegroundWait{1000};
constexpr unsigned kForegroundPollMs = 5;
// When the plain request has not brought the window up by then, the next way is tried.
constexpr std::chrono::milliseconds kAttachAfter{300};

bool IsInFront(ForegroundCalls& calls, HWND target)
{
    const HWND foreground = calls.Foreground();
    return foreground != nullptr && (foreground == target || GetAncestor(foreground, GA_ROOTOWNER) == target);
}

// The documented way past the foreground lock for a program that is not the foreground one:
// while its input is attached to that of the foreground window's thread, it may move the
// foreground as that thread could.
void ThroughAttachedInput(ForegroundCalls& calls, HWND target)
{
    const HWND foreground = calls.Foreground();
    const bool attached = foreground != nullptr && !calls.IsHung(foreground) && calls.AttachInput(foreground, true);
    calls.Raise(target);
    if (attached)
        calls.AttachInput(foreground, false);
}

} // namespace

FrontResult BringToFront(ForegroundCalls& calls, HWND target)
{
    calls.Raise(target);
    const auto start = calls.Now();
    bool attached = false;
    for (;;) {
        if (IsInFront(calls, target))
            return FrontResult::InFront;
        if (!calls.Exists(target))
            return FrontResult::Gone;
        const auto waited = calls.Now() - start;
        if (waited >= kForegroundWait) {
            // Still there, asked for, and left behind: the foreground lock held.
            calls.Flash(target);
            return FrontResult::Refused;
        }
        if (!attached && waited >= kAttachAfter) {
            attached = true;
            ThroughAttachedInput(calls, target);
        }
        calls.SleepMs(kForegroundPollMs);
    }
}

HWND SystemForegroundCalls::Foreground()
{
    return GetForegroundWindow();
}

bool SystemForegroundCalls::IsHung(HWND window)
{
    return IsHungAppWindow(window) != FALSE;
}

bool SystemForegroundCalls::Exists(HWND window)
{
    return IsWindow(window) != FALSE;
}

bool SystemForegroundCalls::AttachInput(HWND window, bool attach)
{
    const DWORD ours = GetCurrentThreadId();
    const DWORD theirs = GetWindowThreadProcessId(window, nullptr);
    return theirs != 0 && theirs != ours && AttachThreadInput(ours, theirs, attach ? TRUE : FALSE) != FALSE;
}

void SystemForegroundCalls::Raise(HWND window)
{
    BringWindowToTop(window);
    SetForegroundWindow(window);
}

void SystemForegroundCalls::Flash(HWND window)
{
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = window;
    flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
}

void SystemForegroundCalls::SleepMs(unsigned milliseconds)
{
    SleepFor(std::chrono::milliseconds(milliseconds));
}

std::chrono::steady_clock::time_point SystemForegroundCalls::Now()
{
    return std::chrono::steady_clock::now();
}

} // namespace varno::win32
