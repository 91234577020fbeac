#include "platform/win32/Win32WindowService.h"

#include "platform/win32/Win32Foreground.h"
#include "platform/win32/Win32Integrity.h"
#include "platform/win32/Win32KeyTarget.h"
#include "platform/win32/Win32Windows.h"
#include "text/TrimTrailingBlanks.h"

#include <algorithm>
#include <chrono>

namespace varno {

namespace {

using namespace std::chrono_literals;
using win32::ToHandle;
using win32::ToHwnd;

// A walk longer than this is a loop in a changing window list, not a desktop.
constexpr std::size_t kMostWindows = 100000;

// Shown, or minimised to the task bar (a minimised window keeps WS_VISIBLE): one that the
// program hides can never be brought up by the user nor by us.
bool IsWithdrawn(HWND window)
{
    return !IsWindow(window) || !IsWindowVisible(window);
}

} // namespace

Win32WindowService::Win32WindowService(win32::KeyTarget& keyTarget, win32::ForegroundCalls* foreground)
    : keyTarget_(keyTarget), foreground_(foreground != nullptr ? foreground : &systemForeground_)
{
}

WindowHandle Win32WindowService::FirstWindow(WindowHandle)
{
    walk_.clear();
    walkIndex_.clear();
    for (HWND window = GetTopWindow(nullptr); window != nullptr && walk_.size() < kMostWindows;
         window = GetWindow(window, GW_HWNDNEXT)) {
        if (walkIndex_.emplace(ToHandle(window), walk_.size()).second)
            walk_.push_back(ToHandle(window));
    }
    return walk_.empty() ? 0 : walk_.front();
}

WindowHandle Win32WindowService::NextWindow(WindowHandle window)
{
    const auto found = walkIndex_.find(window);
    if (found == walkIndex_.end() || found->second + 1 >= walk_.size())
        return 0;
    return walk_[found->second + 1];
}

int Win32WindowService::TitleLength(WindowHandle window)
{
    return window == 0 ? 0 : static_cast<int>(win32::TitleOf(ToHwnd(window)).size());
}

QString Win32WindowService::TitleText(WindowHandle window, int capacity)
{
    if (window == 0 || capacity <= 1)
        return {};
    QString title = win32::TitleOf(ToHwnd(window));
    qsizetype keep = std::min<qsizetype>(title.size(), capacity - 1);
    // Half a surrogate pair is no character; the cut goes before it.
    if (keep > 0 && keep < title.size() && title.at(keep - 1).isHighSurrogate())
        --keep;
    title.truncate(keep);
    return title;
}

bool Win32WindowService::Withdrawn(WindowHandle window)
{
    return window == 0 || IsWithdrawn(ToHwnd(window));
}

bool Win32WindowService::ActivateByTitle(const QString& title)
{
    // Until this activation succeeds no window may take keys.
    keyTarget_.Set(0);
    lastFailure_ = ActivationFailure::NoSuchWindow;
    if (title.isEmpty())
        return false;

    // The exact title first; else one that differs only by trailing blanks, which the search
    // removes before it asks for the window. A hidden namesake is passed over.
    HWND target = nullptr;
    HWND trimmedMatch = nullptr;
    std::size_t walked = 0;
    for (HWND window = GetTopWindow(nullptr); window != nullptr && walked < kMostWindows;
         window = GetWindow(window, GW_HWNDNEXT), ++walked) {
        const QString candidate = win32::TitleOf(window);
        const bool exact = candidate == title;
        if (!exact && (trimmedMatch != nullptr || TrimTrailingBlanks(candidate) != title))
            continue;
        if (IsWithdrawn(window))
            continue;
        if (exact) {
            target = window;
            break;
        }
        trimmedMatch = window;
    }
    if (target == nullptr)
        target = trimmedMatch;
    if (target == nullptr)
        return false;
    return ActivateWindow(ToHandle(target));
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
