#pragma once

#include "platform/WindowService.h"

#include <QString>

#include <windows.h>

namespace varno::win32 {

inline HWND ToHwnd(WindowHandle window)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

inline WindowHandle ToHandle(HWND window)
{
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

/// The window's whole title (GetWindowTextW); empty for an untitled or vanished window.
QString TitleOf(HWND window);

/// Whether the foreground window is `target` or another window of its process (a dialog of
/// the browser, say).
bool ForegroundBelongsTo(HWND target);

/// Whether the window belongs to this very process.
bool OfThisProcess(HWND window);

} // namespace varno::win32
