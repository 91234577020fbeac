#pragma once

#include "platform/WindowService.h"

#include <QAbstractNativeEventFilter>

#include <functional>

namespace varno {

/// The end of the Windows session (a logoff, a shutdown), which Windows asks every top-level
/// window about (WM_QUERYENDSESSION) before it tells them (WM_ENDSESSION). It goes to
/// `onRequest` as a request to end, with the call that then ends the program as a close of
/// its main window does (which saves). While a unit of keys is in flight the request waits
/// for its end: the session's end is refused meanwhile, with a reason that Windows shows
/// (ShutdownBlockReasonCreate), and varno ends once the unit has ended whole.
class Win32SessionEndWatch final : public QAbstractNativeEventFilter {
public:
    /// `ownWindow` gives the program's main window, whose close ends the program.
    Win32SessionEndWatch(std::function<void(std::function<void()> end)> onRequest,
                         std::function<WindowHandle()> ownWindow);
    ~Win32SessionEndWatch() override;
    Win32SessionEndWatch(const Win32SessionEndWatch&) = delete;
    Win32SessionEndWatch& operator=(const Win32SessionEndWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    /// The program's end: its main window closed, as the user's close does.
    void EndNow();

    std::function<void(std::function<void()> end)> onRequest_;
    std::function<WindowHandle()> ownWindow_;
    enum class State { Running, EndAllowed, EndWaitsForUnit, Ended };
    State state_ = State::Running;
    bool asking_ = false;
};

} // namespace varno
