/*
 * Window queries on raw handles: reading a title, and comparing windows by the process that owns
 * them, so that a dialog counts as belonging with its main window.
 */
#include "platform/win32/Win32Windows.h"

#include <vector>

namespace varno::win32 {

QString TitleOf(HWND window)
{
    if (window == nullptr || !IsWindow(window))
        return {};
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    // The length may grow before the text is read: a retitle in between.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 64);
    // The size passed includes the terminator: a title of 10 characters gets a buffer of 74, which
    // holds up to 73.
    const int copied = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
    return QString::fromWCharArray(buffer.data(), copied > 0 ? copied : 0);
}

bool OfThisProcess(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process != 0 && process == GetCurrentProcessId();
}

bool ForegroundBelongsTo(HWND target)
{
    const HWND foreground = GetForegroundWindow();
    if (foreground == nullptr || target == nullptr)
        return false;
    if (foreground == target)
        return true;
    DWORD targetProcess = 0;
    DWORD foregroundProcess = 0;
    GetWindowThreadProcessId(target, &targetProcess);
    GetWindowThreadProcessId(foreground, &foregroundProcess);
    // An id left at 0 means the lookup failed; without the first test, two failed lookups would
    // compare equal.
    return targetProcess != 0 && targetProcess == foregroundProcess;
}

} // namespace varno::win32
