#include "platform/win32/Win32KeySender.h"

#include "platform/KeyTarget.h"
#include "platform/win32/Win32KeyPlan.h"
#include "platform/win32/Win32Windows.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace varno {

namespace {

using Clock = std::chrono::steady_clock;
using win32::ToHwnd;

// How long a receiver may take to read its queue at the end of a string before a waiting
// send gives up on hearing back from it, and how long one round trip may take.
constexpr std::chrono::milliseconds kReceiverWait{1000};
constexpr UINT kRoundTripMs = 500;

bool Inject(INPUT input)
{
    // 0 when the input was blocked: another desktop (a lock screen, a UAC prompt) is in front.
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

// Hidden by its program or minimised: a minimised window may stay the active one when no
// other window takes over, and keys would go into it unseen.
bool IsHidden(HWND window)
{
    return !IsWindowVisible(window) || IsIconic(window);
}

/// The Win32 half of typing one plan: each key with its modifiers in one SendInput, after a
/// look that the foreground is still where the keys belong.
class PlanTyping final : public KeyPresser {
public:
    PlanTyping(const std::vector<win32::PlannedKey>& plan, bool wait, std::optional<WindowHandle> target,
               std::function<SendOutcome(int)> focusRefusal)
        : plan_(plan), wait_(wait), target_(target), focusRefusal_(std::move(focusRefusal))
    {
    }

    std::size_t Strokes() const override { return plan_.size(); }
    int Repeat(std::size_t index) const override { return plan_[index].repeat; }
    bool TargetHolds() override { return !target_ || InFront(); }
    // Windows keeps the events of one SendInput together, so the modifiers go with the key.
    PressResult PressModifiers(std::size_t) override { return PressResult::Nothing; }

    /// A waiting send looks before every key that the foreground is still where the keys
    /// belong: the browser may have closed, or another window come to the front, and the rest
    /// of the string would go into that window.
    PressResult PressKey(std::size_t index) override
    {
        if (wait_ && target_ && !InFront())
            return PressResult::Refused;
        std::vector<INPUT> events = win32::KeyEvents(plan_[index]);
        const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
        // A message for each event, and the character that a key down makes.
        if (wait_)
            unread_ += static_cast<int>(sent) + 1;
        if (sent == events.size())
            return PressResult::Pressed;
        // Blocked (another desktop, a lock screen or a UAC prompt, is in front), maybe after
        // some of the events: whatever went down comes up again.
        ReleaseAfter(events, sent);
        return PressResult::Refused;
    }

    void ReleaseKey(std::size_t) override {}
    void ReleaseAll() override {}
    bool UserHoldsModifier() override
    {
        for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN}) {
            if (GetAsyncKeyState(vk) & 0x8000)
                return true;
        }
        return false;
    }
    void UsePause(Clock::time_point until) override;
    void AwaitReceiver() override;
    SendOutcome FocusRefusal(int keysSent) override { return focusRefusal_(keysSent); }

private:
    /// One WM_NULL to the foreground window and its answer; false when none can be had.
    bool RoundTrip();

    bool InFront() const
    {
        const HWND target = ToHwnd(*target_);
        return win32::ForegroundBelongsTo(target) && !IsHidden(target);
    }

    static void ReleaseAfter(const std::vector<INPUT>& events, UINT sent)
    {
        for (UINT index = sent; index-- > 0;) {
            if ((events[index].ki.dwFlags & KEYEVENTF_KEYUP) != 0)
                continue;
            INPUT up = events[index];
            up.ki.dwFlags |= KEYEVENTF_KEYUP;
            Inject(up);
        }
    }

    const std::vector<win32::PlannedKey>& plan_;
    bool wait_;
    std::optional<WindowHandle> target_;
    std::function<SendOutcome(int)> focusRefusal_;
    // The receiver's thread takes the messages of our keys as it asks for its next message,
    // where it first answers any message sent to it: so each round trip that comes back
    // either saw one more queued message taken or found the queue empty. This many may
    // still be unread.
    int unread_ = 0;
};

void PlanTyping::UsePause(Clock::time_point until)
{
    while (unread_ > 0 && Clock::now() < until && RoundTrip())
        --unread_;
}

void PlanTyping::AwaitReceiver()
{
    // One round trip more than the messages not yet known read: the last shows that the
    // receiver came back for its next message after the last of them.
    const auto deadline = Clock::now() + kReceiverWait;
    for (++unread_; unread_ > 0 && Clock::now() < deadline && RoundTrip();)
        --unread_;
    unread_ = 0;
}

bool PlanTyping::RoundTrip()
{
    const HWND window = GetForegroundWindow();
    if (window == nullptr || win32::OfThisProcess(window)) {
        unread_ = 0; // our own thread cannot answer while it waits here
        return false;
    }
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kRoundTripMs, &result) != 0)
        return true;
    unread_ = 0; // hung or gone: nothing more to hear from it
    return false;
}

} // namespace

Win32KeySender::Win32KeySender(KeyTarget& keyTarget) : keyTarget_(keyTarget) {}

SendOutcome Win32KeySender::SendKeys(const KeyStrokes& keys, bool wait)
{
    const std::optional<WindowHandle> target = keyTarget_.Window();
    // Characters are looked up in the layout of the window that will read them.
    const HWND receiver = target ? ToHwnd(*target) : GetForegroundWindow();
    const HKL layout = GetKeyboardLayout(receiver != nullptr ? GetWindowThreadProcessId(receiver, nullptr) : 0);
    const bool capsLocked = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const auto plan = win32::PlanKeys(keys.strokes, layout, capsLocked);
    if (!plan)
        return SendOutcome::Failed(SendOutcome::Result::Malformed, 0);
    PlanTyping typing(*plan, wait, target, [this](int keysSent) { return FocusRefusal(keysSent); });
    return loop_.Type(typing, wait);
}

SendOutcome Win32KeySender::FocusRefusal(int keysSent) const
{
    const std::optional<WindowHandle> target = keyTarget_.Window();
    if (target && (*target == 0 || !IsWindow(ToHwnd(*target))))
        return SendOutcome::Failed(SendOutcome::Result::WindowGone, keysSent);
    // Hidden or minimised, the browser lost the foreground to whichever window came next
    // (ours too): that is what happened, not a click there.
    if (target && IsHidden(ToHwnd(*target)))
        return SendOutcome::Failed(SendOutcome::Result::WindowHidden, keysSent);
    SendOutcome outcome = SendOutcome::Failed(SendOutcome::Result::FocusLeft, keysSent);
    if (const HWND foreground = GetForegroundWindow(); foreground != nullptr) {
        outcome.focusTitle = win32::TitleOf(foreground);
        outcome.focusInOwnProgram = win32::OfThisProcess(foreground);
    }
    return outcome;
}

int Win32KeySender::ReleaseKeysLeftHeld()
{
    int released = 0;
    for (WORD vk : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU}) {
        if ((GetAsyncKeyState(vk) & 0x8000) == 0)
            continue;
        const bool extended = vk == VK_RCONTROL || vk == VK_RMENU;
        if (Inject(win32::KeyInput(vk, extended, false)))
            ++released;
    }
    return released;
}

} // namespace varno
