/*
 * Listens for the user's keys and clicks on a separate thread and queues them for the program's
 * own thread. Begin starts that thread and waits until PumpHooks has tried to install the hooks;
 * the static hook procedures then find the watch through hookedWatch, pass over the program's own
 * injected input and hand the rest to OnUserKey and OnUserClick. These fill taken_ under mutex_,
 * and Take and TouchWaiting read it once the clicks in it are resolved. End joins the thread
 * before it clears the shared state.
 */
#include "platform/win32/Win32UserInput.h"

#include "platform/win32/Win32Windows.h"

#include <wtsapi32.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace varno {

namespace {

// Low-level hooks carry no context of their own: the one watch that has them installed.
std::atomic<Win32UserInputWatch*> hookedWatch = nullptr;

bool IsOwnInput(DWORD flags, DWORD injectedFlag, ULONG_PTR extraInfo)
{
    return (flags & injectedFlag) != 0 && extraInfo == win32::kOwnInputMark;
}

const wchar_t kSessionWindowClass[] = L"varno session watch";

std::wstring NameOf(HDESK desktop)
{
    wchar_t name[256] = {};
    DWORD needed = 0;
    // One wchar_t of the zeroed buffer is withheld, 510 of 512 bytes, so the name is terminated
    // whatever the call writes.
    if (!GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof name - sizeof(wchar_t), &needed))
        return {};
    return name;
}

bool IsButtonDown(WPARAM message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN
           || message == WM_XBUTTONDOWN;
}

} // namespace

Win32UserInputWatch::~Win32UserInputWatch()
{
    End();
}

void Win32UserInputWatch::Begin()
{
    if (watching_) {
        // What the user did before now is not the run's business; a key still held stays so.
        const std::lock_guard lock(mutex_);
        // keysDown_ is kept here, unlike at a fresh start: the auto-repeat of a key still held
        // must go on counting as a repeat, not as a new press.
        taken_.clear();
        escapeHeld_ = true;
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        taken_.clear();
        keysDown_.clear();
    }
    escapeDown_ = false;
    escapeHeld_ = true;
    hookedWatch = this;
    std::promise<bool> ready;
    std::future<bool> hooked = ready.get_future();
    hookThread_ = std::thread([this, &ready] { PumpHooks(ready); });
    watching_ = true;
    // get() blocks until PumpHooks has tried both hooks, which also keeps the local promise alive
    // for the thread's use of it. If just one hook was refused, the thread still runs with the
    // other.
    if (!hooked.get() && !hooksRefused_) {
        hooksRefused_ = true;
        std::fputs("varno: Windows refused the keyboard and mouse hooks, so a key or click of yours does not "
                   "stop a run\n", stderr);
    }
}

void Win32UserInputWatch::PumpHooks(std::promise<bool>& ready)
{
    MSG message;
    // The thread's message queue, before anyone may post to it.
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    // Stored before ready is set, so End has a valid thread to post WM_QUIT to once Begin has
    // returned.
    hookThreadId_ = GetCurrentThreadId();
    const HINSTANCE module = GetModuleHandleW(nullptr);
    // Windows calls a low-level hook on the thread that installed it, so both must be installed
    // here, where the message loop runs.
    const HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, &Win32UserInputWatch::KeyboardHook, module, 0);
    const HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, &Win32UserInputWatch::MouseHook, module, 0);
    // A window of this thread hears of the session's lock and unlock.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &Win32UserInputWatch::SessionProcedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kSessionWindowClass;
    // The class stays registered after the window is gone; a later watch in the same process fails
    // to register it again and uses the existing one.
    RegisterClassW(&windowClass);
    const HWND session = CreateWindowExW(0, kSessionWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
    const bool hearsSession = session != nullptr && WTSRegisterSessionNotification(session, NOTIFY_FOR_THIS_SESSION);
    sessionLocked_ = false;
    ready.set_value(keyboard != nullptr && mouse != nullptr);
    // Windows calls the hooks from within GetMessage; WM_QUIT ends the watch.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    if (keyboard != nullptr)
        UnhookWindowsHookEx(keyboard);
    if (mouse != nullptr)
        UnhookWindowsHookEx(mouse);
    if (hearsSession)
        WTSUnRegisterSessionNotification(session);
    if (session != nullptr)
        DestroyWindow(session);
}

LRESULT CALLBACK Win32UserInputWatch::SessionProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32UserInputWatch* watch = hookedWatch;
    if (message == WM_WTSSESSION_CHANGE && watch != nullptr) {
        if (wParam == WTS_SESSION_LOCK)
            watch->sessionLocked_ = true;
        else if (wParam == WTS_SESSION_UNLOCK)
            watch->sessionLocked_ = false;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32UserInputWatch::KeyboardElsewhere() const
{
    if (sessionLocked_)
        return true;
    // The secure desktop (the lock screen, a UAC prompt) cannot be opened by a user's program:
    // that refusal is how it shows.
    const HDESK input = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    if (input == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;
    // Two handles to one desktop can differ, so the names are compared.
    const bool elsewhere = NameOf(input) != NameOf(GetThreadDesktop(GetCurrentThreadId()));
    CloseDesktop(input);
    return elsewhere;
}

void Win32UserInputWatch::End()
{
    if (!watching_)
        return;
    watching_ = false;
    // The order matters: WM_QUIT ends the loop, PumpHooks unhooks on its own thread, and after the
    // join no hook can run that would still need hookedWatch or refill the queue.
    PostThreadMessageW(hookThreadId_, WM_QUIT, 0, 0);
    hookThread_.join();
    hookedWatch = nullptr;
    escapeHeld_ = false;
    escapeDown_ = false;
    const std::lock_guard lock(mutex_);
    taken_.clear();
    keysDown_.clear();
}

void Win32UserInputWatch::HoldEscape(bool held)
{
    // Ending the hold does not let go of an Escape already taken: escapeDown_ stays set until its
    // key-up.
    if (watching_)
        escapeHeld_ = held;
}

UserAction Win32UserInputWatch::Take()
{
    const std::lock_guard lock(mutex_);
    // Resolving first removes the clicks that count as nothing, so that Nothing is returned only
    // for a queue without any action left.
    ResolveClicks();
    if (taken_.empty())
        return UserAction::Nothing;
    const UserAction first = taken_.front().action;
    taken_.pop_front();
    return first;
}

bool Win32UserInputWatch::UserKeyDown()
{
    // The keys from Backspace up: the codes below it are the mouse buttons and Cancel.
    for (int vk = VK_BACK; vk <= 0xFE; ++vk) {
        if ((GetAsyncKeyState(vk) & 0x8000) != 0)
            return true;
    }
    return false;
}

bool Win32UserInputWatch::TouchWaiting() const
{
    const std::lock_guard lock(mutex_);
    ResolveClicks();
    // An Escape in the queue does not count as a touch here; it stays there for Take.
    return std::any_of(taken_.begin(), taken_.end(), [](const Taken& taken) { return taken.action != UserAction::Escape; });
}

void Win32UserInputWatch::ResolveClicks() const
{
    for (Taken& taken : taken_) {
        if (!taken.clickToResolve)
            continue;
        // WindowFromPoint may ask the window (WM_NCHITTEST): from here, ours answer at once.
        InputEvent event;
        event.kind = InputEvent::Kind::ButtonDown;
        const HWND window = WindowFromPoint(taken.at);
        event.inOwnWindow = window != nullptr && win32::OfThisProcess(window);
        taken.action = UserActionOf(event, escapeHeld_);
        taken.clickToResolve = false;
    }
    // Entries that resolved to Nothing go only after the loop, since erasing from the deque inside
    // it would invalidate its iterators.
    std::erase_if(taken_, [](const Taken& taken) { return taken.action == UserAction::Nothing; });
}

// Locks mutex_ itself, and the mutex is not recursive: callers must have released it, as OnUserKey
// does by closing its block first.
void Win32UserInputWatch::Push(UserAction action)
{
    if (action == UserAction::Nothing)
        return;
    const std::lock_guard lock(mutex_);
    taken_.push_back({action, false, {}});
}

bool Win32UserInputWatch::OnUserKey(DWORD vk, bool press)
{
    bool repeat = false;
    {
        const std::lock_guard lock(mutex_);
        // The hook's data does not mark auto-repeat, so keysDown_ tells it: A held down arrives as
        // down, down, up, and only the first down finds the set without it.
        repeat = press && keysDown_.count(vk) != 0;
        if (press)
            keysDown_.insert(vk);
        else
            keysDown_.erase(vk);
    }
    if (vk == VK_ESCAPE) {
        // Once taken, an Escape is swallowed to its key-up, its repeats too, even when the
        // hold ends meanwhile: the browser never sees half of it.
        if (press && (escapeHeld_ || escapeDown_)) {
            // exchange gives the previous value, so a held Escape is queued once: the first down
            // finds false and pushes, repeats find true and are merely swallowed, and the key-up
            // below resets it.
            if (!escapeDown_.exchange(true))
                Push(UserAction::Escape);
            return true;
        }
        // Only the release of a swallowed press is swallowed. If the press went through to the
        // focused window, its key-up must too, or the key would seem stuck there.
        if (!press && escapeDown_.exchange(false))
            return true;
    }
    if (press && !repeat) {
        InputEvent event;
        event.kind = InputEvent::Kind::KeyDown;
        event.escape = vk == VK_ESCAPE;
        Push(UserActionOf(event, escapeHeld_));
    }
    return false;
}

void Win32UserInputWatch::OnUserClick(POINT at)
{
    const std::lock_guard lock(mutex_);
    // Queued unresolved, with the point where it happened; the Click set here is provisional until
    // ResolveClicks replaces it.
    taken_.push_back({UserAction::Click, true, at});
}

LRESULT CALLBACK Win32UserInputWatch::KeyboardHook(int code, WPARAM message, LPARAM data)
{
    Win32UserInputWatch* watch = hookedWatch;
    if (code == HC_ACTION && watch != nullptr) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        // With Alt held, a key press arrives as WM_SYSKEYDOWN; the messages left over are the
        // key-ups.
        const bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        if (!IsOwnInput(key->flags, LLKHF_INJECTED, key->dwExtraInfo) && watch->OnUserKey(key->vkCode, press))
            return 1;
    }
    return CallNextHookEx(nullptr, code, message, data);
}

LRESULT CALLBACK Win32UserInputWatch::MouseHook(int code, WPARAM message, LPARAM data)
{
    Win32UserInputWatch* watch = hookedWatch;
    // Moves, the wheel and button releases are passed on unexamined. Clicks are noted but never
    // swallowed.
    if (code == HC_ACTION && watch != nullptr && IsButtonDown(message)) {
        const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
        if (!IsOwnInput(mouse->flags, LLMHF_INJECTED, mouse->dwExtraInfo))
            watch->OnUserClick(mouse->pt);
    }
    return CallNextHookEx(nullptr, code, message, data);
}

} // namespace varno
