#include "platform/win32/Win32SessionEnd.h"

#include "platform/win32/Win32Windows.h"

#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

namespace varno {

namespace {

// What Windows shows beside varno on its "apps are keeping the session open" screen.
const wchar_t kBlockReason[] = L"varno is finishing a chat line or teleport in the browser";

} // namespace

Win32SessionEndWatch::Win32SessionEndWatch(std::function<void(std::function<void()> end)> onRequest,
                                           std::function<WindowHandle()> ownWindow)
    : onRequest_(std::move(onRequest)), ownWindow_(std::move(ownWindow))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

Win32SessionEndWatch::~Win32SessionEndWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool Win32SessionEndWatch::nativeEventFilter(const QByteArray&, void* message, qintptr* result)
{
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_QUERYENDSESSION) {
        // Every top-level window is asked; the first question decides for all of them.
        if (state_ == State::Running) {
            state_ = State::EndWaitsForUnit;
            asking_ = true;
            onRequest_([this] {
                // Called at once when no unit is in flight: the end is agreed to, and comes
                // with WM_ENDSESSION. Called later, once the unit has ended: varno ends now.
                if (asking_)
                    state_ = State::EndAllowed;
                else
                    EndNow();
            });
            asking_ = false;
        }
        // A unit in flight keeps the session open until it has ended whole.
        *result = state_ == State::EndWaitsForUnit ? FALSE : TRUE;
        if (state_ == State::EndWaitsForUnit) {
            const HWND own = win32::ToHwnd(ownWindow_());
            if (own != nullptr)
                ShutdownBlockReasonCreate(own, kBlockReason);
        }
        return true;
    }
    if (msg->message == WM_ENDSESSION) {
        // The end goes on (or another program refused it) once varno has agreed: nothing more
        // is typed, so varno ends as a close does, before Windows ends it.
        if (state_ == State::EndAllowed)
            EndNow();
        *result = 0;
        return true;
    }
    return false;
}

void Win32SessionEndWatch::EndNow()
{
    state_ = State::Ended;
    const HWND own = win32::ToHwnd(ownWindow_());
    if (own != nullptr)
        ShutdownBlockReasonDestroy(own);
    if (QWidget* window = QWidget::find(static_cast<WId>(ownWindow_())))
        window->close();
}

} // namespace varno
