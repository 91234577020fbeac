#pragma once

#include "platform/UserInput.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace varno {

namespace win32 {

/// What our own key sender writes into `dwExtraInfo` of every input it injects, so that the
/// watch tells its keys from the user's: an on-screen keyboard or a remapper injects too, and
/// those keys are the user's.
constexpr ULONG_PTR kOwnInputMark = 0x7661726e; // "varn"

} // namespace win32

/// The user's own input through low-level keyboard and mouse hooks (WH_KEYBOARD_LL,
/// WH_MOUSE_LL), which see every key and click whichever window has the focus. They are
/// installed only while a run is watched, on a thread of their own that does nothing but
/// pump messages: the program's own thread sleeps between keys, and Windows removes a hook
/// that misses LowLevelHooksTimeout without a word. Escape is held by swallowing it in the
/// hook, its key-up too, so that it never reaches the browser.
class Win32UserInputWatch final : public UserInputWatch {
public:
    Win32UserInputWatch() = default;
    ~Win32UserInputWatch() override;
    Win32UserInputWatch(const Win32UserInputWatch&) = delete;
    Win32UserInputWatch& operator=(const Win32UserInputWatch&) = delete;

    /// Windows offers the hooks to every program; false once it refused them.
    bool Available() override { return !hooksRefused_; }
    void Begin() override;
    void End() override;
    UserAction Take() override;
    void HoldEscape(bool held) override;
    bool EscapeHeld() const override { return watching_ && escapeHeld_; }
    bool UserKeyDown() override;

    /// A key or click of the user's that has not been taken yet: the key sender gives way
    /// before its next key.
    bool TouchWaiting() const;
    /// The user holds down the Escape the watch took: the key sender sends nothing until it
    /// comes up, so that a held Escape costs no key.
    bool EscapeDown() const { return escapeDown_; }
    /// The keyboard is not the browser's to get: the session is locked, or another desktop
    /// takes the input (the lock screen, a UAC prompt: the secure desktop).
    bool KeyboardElsewhere() const;
    /// The session is locked (Windows told the watch's window so): a look without a call.
    bool SessionLocked() const { return sessionLocked_; }

private:
    static LRESULT CALLBACK KeyboardHook(int code, WPARAM message, LPARAM data);
    static LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM data);
    /// Whether the hook swallows this key of the user's.
    bool OnUserKey(DWORD vk, bool press);
    void OnUserClick(POINT at);
    void Push(UserAction action);
    /// Tells the clicks of the queue that fell on our own windows from the others, on the
    /// program's own thread; mutex_ held.
    void ResolveClicks() const;
    void PumpHooks(std::promise<bool>& ready);
    static LRESULT CALLBACK SessionProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::thread hookThread_;
    DWORD hookThreadId_ = 0;
    bool watching_ = false;
    bool hooksRefused_ = false;
    std::atomic<bool> escapeHeld_ = false;
    std::atomic<bool> escapeDown_ = false;
    std::atomic<bool> sessionLocked_ = false;
    mutable std::mutex mutex_;
    /// What the user did, oldest first; a click waits for ResolveClicks to say whose window it
    /// fell on, since the hook may not wait for a window that does not answer.
    struct Taken {
        UserAction action = UserAction::Nothing;
        bool clickToResolve = false;
        POINT at{};
    };
    mutable std::deque<Taken> taken_;
    std::set<DWORD> keysDown_;
};

} // namespace varno
