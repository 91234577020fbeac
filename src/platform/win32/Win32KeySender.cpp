#include "platform/win32/Win32KeySender.h"

#include "platform/win32/Win32KeyTarget.h"
#include "platform/win32/Win32Windows.h"

#include <QChar>

#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace varno {

namespace {

using Clock = std::chrono::steady_clock;
using win32::ToHwnd;

// A modifier the user holds is waited out this long (the tools ask the user not to type);
// then the string is not sent, since every key would carry it.
constexpr std::chrono::milliseconds kUserModifierWait{2000};
constexpr unsigned kUserModifierPollMs = 10;
// How long a receiver may take to read its queue before a waiting send gives up on hearing
// back from it, and how long one round trip may take.
constexpr std::chrono::milliseconds kReceiverWait{1000};
constexpr UINT kRoundTripMs = 500;
// While a waiting send types, the program's window is given a pass of its event loop this
// often, and a long pause is slept in slices of this length between such passes: it repaints
// and answers Windows (which greys out a window that reads no messages for 5 s) through a
// string of any length and pace.
constexpr std::chrono::milliseconds kAliveEvery{5};
constexpr std::chrono::milliseconds kAliveSlice{10};

// SendKeys' modifier bits as VkKeyScan gives them: Shift, Ctrl, Alt.
constexpr unsigned kScanShift = 1;
constexpr unsigned kScanCtrl = 2;
constexpr unsigned kScanAlt = 4;

/// One key of the plan: a virtual key with the modifiers it needs, or a character typed as
/// itself (one or two UTF-16 units).
struct Stroke {
    WORD vk = 0;
    bool extended = false;
    std::vector<wchar_t> units; // when vk is 0
    std::vector<WORD> modifiers;
    int repeat = 1;
};

struct NamedVk {
    WORD vk;
    bool extended;
};

std::optional<NamedVk> NamedKeyVk(NamedKey key)
{
    switch (key) {
    case NamedKey::Up: return NamedVk{VK_UP, true};
    case NamedKey::Down: return NamedVk{VK_DOWN, true};
    case NamedKey::Left: return NamedVk{VK_LEFT, true};
    case NamedKey::Right: return NamedVk{VK_RIGHT, true};
    case NamedKey::PageUp: return NamedVk{VK_PRIOR, true};
    case NamedKey::PageDown: return NamedVk{VK_NEXT, true};
    case NamedKey::Home: return NamedVk{VK_HOME, true};
    case NamedKey::End: return NamedVk{VK_END, true};
    case NamedKey::Insert: return NamedVk{VK_INSERT, true};
    case NamedKey::Delete: return NamedVk{VK_DELETE, true};
    case NamedKey::Enter: return NamedVk{VK_RETURN, false};
    case NamedKey::Tab: return NamedVk{VK_TAB, false};
    case NamedKey::Escape: return NamedVk{VK_ESCAPE, false};
    case NamedKey::Backspace: return NamedVk{VK_BACK, false};
    case NamedKey::Break: return NamedVk{VK_CANCEL, true};
    case NamedKey::CapsLock: return NamedVk{VK_CAPITAL, false};
    case NamedKey::Help: return NamedVk{VK_HELP, false};
    case NamedKey::NumLock: return NamedVk{VK_NUMLOCK, true};
    case NamedKey::PrintScreen: return NamedVk{VK_SNAPSHOT, true};
    case NamedKey::ScrollLock: return NamedVk{VK_SCROLL, false};
    case NamedKey::Add: return NamedVk{VK_ADD, false};
    case NamedKey::Subtract: return NamedVk{VK_SUBTRACT, false};
    case NamedKey::Multiply: return NamedVk{VK_MULTIPLY, false};
    case NamedKey::Divide: return NamedVk{VK_DIVIDE, true};
    default:
        break;
    }
    const int function = static_cast<int>(key) - static_cast<int>(NamedKey::F1);
    if (function >= 0 && function < 16)
        return NamedVk{static_cast<WORD>(VK_F1 + function), false};
    return std::nullopt;
}

std::vector<wchar_t> Utf16Of(char32_t character)
{
    if (character < 0x10000)
        return {static_cast<wchar_t>(character)};
    const char32_t offset = character - 0x10000;
    return {static_cast<wchar_t>(0xd800 + (offset >> 10)), static_cast<wchar_t>(0xdc00 + (offset & 0x3ff))};
}

// A letter that Caps Lock turns: typed with Shift inverted while the lock is on.
bool CapsLockTurns(char32_t character)
{
    if (character > 0xffff)
        return false;
    const QChar c(static_cast<char16_t>(character));
    return c.isLetter() && c.toUpper() != c.toLower();
}

std::optional<std::vector<Stroke>> Plan(const std::vector<KeyStroke>& actions, HKL layout, bool capsLocked)
{
    std::vector<Stroke> plan;
    plan.reserve(actions.size());
    for (const KeyStroke& action : actions) {
        Stroke stroke;
        stroke.repeat = action.repeat;
        unsigned modifiers = (action.modifiers & Shift ? kScanShift : 0) | (action.modifiers & Ctrl ? kScanCtrl : 0)
                             | (action.modifiers & Alt ? kScanAlt : 0);
        if (action.kind == KeyStroke::Kind::Named) {
            const auto named = NamedKeyVk(action.key);
            if (!named)
                return std::nullopt;
            stroke.vk = named->vk;
            stroke.extended = named->extended;
            // A Caps Lock in the string turns the letters after it, as the user's own would.
            if (action.key == NamedKey::CapsLock && action.repeat % 2 != 0)
                capsLocked = !capsLocked;
        } else {
            if (action.character == 0 || action.character > 0x10ffff
                || (action.character >= 0xd800 && action.character <= 0xdfff))
                return std::nullopt;
            const SHORT scan = action.character < 0x10000
                                   ? VkKeyScanExW(static_cast<wchar_t>(action.character), layout)
                                   : SHORT(-1);
            const unsigned needs = scan == -1 ? 0 : static_cast<unsigned>((scan >> 8) & 0xff);
            // Only Shift, Ctrl and Alt (AltGr is Ctrl and Alt) can be pressed for a key.
            if (scan != -1 && (needs & ~(kScanShift | kScanCtrl | kScanAlt)) == 0) {
                stroke.vk = static_cast<WORD>(scan & 0xff);
                unsigned levels = needs;
                if (capsLocked && CapsLockTurns(action.character))
                    levels ^= kScanShift;
                modifiers |= levels;
            } else {
                stroke.units = Utf16Of(action.character);
            }
        }
        if (modifiers & kScanShift)
            stroke.modifiers.push_back(VK_SHIFT);
        if (modifiers & kScanCtrl)
            stroke.modifiers.push_back(VK_CONTROL);
        if (modifiers & kScanAlt)
            stroke.modifiers.push_back(VK_MENU);
        if (stroke.repeat > 0)
            plan.push_back(std::move(stroke));
    }
    return plan;
}

INPUT KeyInput(WORD vk, bool extended, bool press)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // The scan code too: a game reading the keyboard through DirectInput sees only that.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (press ? 0 : KEYEVENTF_KEYUP);
    return input;
}

INPUT UnitInput(wchar_t unit, bool press)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = static_cast<WORD>(unit);
    input.ki.dwFlags = KEYEVENTF_UNICODE | (press ? 0 : KEYEVENTF_KEYUP);
    return input;
}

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

unsigned Milliseconds(std::chrono::microseconds length)
{
    return static_cast<unsigned>((length.count() + 999) / 1000);
}

bool UserHoldsModifier()
{
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN}) {
        if (GetAsyncKeyState(vk) & 0x8000)
            return true;
    }
    return false;
}

bool UserModifiersReleased()
{
    const auto start = Clock::now();
    while (UserHoldsModifier()) {
        if (Clock::now() - start >= kUserModifierWait)
            return false;
        win32::SleepMs(kUserModifierPollMs);
    }
    return true;
}

/// One run of a plan. Whatever it pressed it releases when it ends, on every path.
class Run final {
public:
    Run(KeyPacing pacing, bool wait, std::optional<WindowHandle> target, const std::function<bool()>& betweenKeys,
        std::function<void()> keyLeft)
        : pacing_(pacing), wait_(wait), target_(target), betweenKeys_(betweenKeys), keyLeft_(std::move(keyLeft))
    {
        timeBeginPeriod(1); // pauses of a millisecond or two, not of the default tick
    }

    ~Run()
    {
        ReleaseAll();
        timeEndPeriod(1);
    }

    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool Execute(const std::vector<Stroke>& plan)
    {
        for (const Stroke& stroke : plan) {
            for (int press = 0; press < stroke.repeat; ++press) {
                if (!MayGoOn())
                    return false;
                // Modifiers go down around each key alone, never across a string.
                for (WORD modifier : stroke.modifiers) {
                    if (!Down(modifier, false))
                        return Blocked();
                }
                if (!stroke.modifiers.empty())
                    Wait(pacing_.hold);
                if (stroke.vk != 0) {
                    if (!Down(stroke.vk, stroke.extended))
                        return Blocked();
                    ++presses_;
                    keyLeft_();
                    Wait(pacing_.hold);
                    Up(stroke.vk, stroke.extended);
                } else {
                    for (wchar_t unit : stroke.units) {
                        if (!Inject(UnitInput(unit, true)))
                            return Blocked();
                    }
                    ++presses_;
                    keyLeft_();
                    Wait(pacing_.hold);
                    for (wchar_t unit : stroke.units)
                        Inject(UnitInput(unit, false));
                    events_ += 2 * static_cast<int>(stroke.units.size());
                }
                ReleaseAll();
                Wait(pacing_.gap);
            }
        }
        return true;
    }

    SendOutcome::Result Refusal() const { return refusal_; }
    /// The string gave way to a click or key of the user's in the program's own window.
    bool GaveWay() const { return gaveWay_; }
    int Presses() const { return presses_; }
    int Events() const { return events_; }

    void ReleaseAll()
    {
        while (!pressed_.empty())
            Up(pressed_.back().first, pressed_.back().second);
    }

private:
    /// A waiting send looks before every key that no modifier of the user's is down and that
    /// the foreground is still where the keys belong: the browser may have closed, or another
    /// window come to the front, and the rest of the string would go into that window.
    bool MayGoOn()
    {
        if (!wait_)
            return true;
        if (gaveWay_) {
            refusal_ = SendOutcome::Result::FocusLeft;
            return false;
        }
        if (!UserModifiersReleased()) {
            refusal_ = SendOutcome::Result::ModifierHeld;
            return false;
        }
        if (target_ && (!win32::ForegroundBelongsTo(ToHwnd(*target_)) || IsHidden(ToHwnd(*target_)))) {
            refusal_ = SendOutcome::Result::FocusLeft;
            return false;
        }
        return true;
    }

    /// Sleeps for `length`, the program's window kept alive meanwhile in a waiting send.
    void Wait(std::chrono::microseconds length)
    {
        if (!wait_ || !betweenKeys_) {
            Sleep(Milliseconds(length));
            return;
        }
        const auto end = Clock::now() + length;
        for (;;) {
            KeepAlive();
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
            if (left.count() <= 0)
                return;
            Sleep(Milliseconds(std::min<std::chrono::microseconds>(left, kAliveSlice)));
        }
    }

    /// A pass of the program's event loop when the last was kAliveEvery ago. No user input is
    /// handled there; a click or key of the user's makes the string give way at the next key.
    void KeepAlive()
    {
        if (gaveWay_)
            return; // the string ends at the next key; the user's input waits for that
        const auto now = Clock::now();
        if (now - lastAlive_ < kAliveEvery)
            return;
        lastAlive_ = now;
        if (betweenKeys_())
            gaveWay_ = true;
    }

    bool Blocked()
    {
        refusal_ = SendOutcome::Result::FocusLeft;
        return false;
    }

    bool Down(WORD vk, bool extended)
    {
        if (!Inject(KeyInput(vk, extended, true)))
            return false;
        pressed_.emplace_back(vk, extended);
        ++events_;
        return true;
    }

    void Up(WORD vk, bool extended)
    {
        Inject(KeyInput(vk, extended, false));
        ++events_;
        std::erase(pressed_, std::pair{vk, extended});
    }

    KeyPacing pacing_;
    bool wait_;
    std::optional<WindowHandle> target_;
    const std::function<bool()>& betweenKeys_;
    std::function<void()> keyLeft_;
    Clock::time_point lastAlive_ = Clock::now();
    bool gaveWay_ = false;
    std::vector<std::pair<WORD, bool>> pressed_;
    int presses_ = 0;
    int events_ = 0;
    SendOutcome::Result refusal_ = SendOutcome::Result::Malformed;
};

/// Returns once the window's thread has taken the messages that `events` input events made,
/// or after a bound. A thread handles a message sent to it only when it asks for its next
/// message, and then takes at least one queued message before it handles the next one sent;
/// so round trips, two for each event (a key down makes a character message too), outlast
/// the messages the keys made.
void WaitForReceiver(HWND window, int events)
{
    if (window == nullptr || win32::OfThisProcess(window))
        return; // our own thread cannot answer while it waits here
    const auto deadline = Clock::now() + kReceiverWait;
    for (int round = 0; round < 2 * events + 2 && Clock::now() < deadline; ++round) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kRoundTripMs, &result) == 0)
            return; // hung or gone: nothing more to hear from it
    }
}

} // namespace

Win32KeySender::Win32KeySender(win32::KeyTarget& keyTarget) : keyTarget_(keyTarget) {}

SendOutcome Win32KeySender::SendKeys(const KeyStrokes& keys, bool wait)
{
    using Result = SendOutcome::Result;
    const std::optional<WindowHandle> target = keyTarget_.Window();
    // Characters are looked up in the layout of the window that will read them.
    const HWND receiver = target ? ToHwnd(*target) : GetForegroundWindow();
    const HKL layout = GetKeyboardLayout(receiver != nullptr ? GetWindowThreadProcessId(receiver, nullptr) : 0);
    const bool capsLocked = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const auto plan = Plan(keys.strokes, layout, capsLocked);
    if (!plan)
        return SendOutcome::Failed(Result::Malformed, 0);

    // Keys go only into the window activated last.
    if (target && (!win32::ForegroundBelongsTo(ToHwnd(*target)) || IsHidden(ToHwnd(*target))))
        return FocusRefusal(0);

    // The passes of the event loop between keys handle no key string of their own; one that
    // came anyway would press keys into the middle of this one.
    if (sending_)
        return SendOutcome::Failed(Result::Malformed, 0);
    const struct Sending {
        bool& flag;
        explicit Sending(bool& f) : flag(f) { flag = true; }
        ~Sending() { flag = false; }
    } sending(sending_);

    Run run(pacing_, wait, target, betweenKeys_, [this] { KeyLeft(); });
    if (!UserModifiersReleased())
        return SendOutcome::Failed(Result::ModifierHeld, 0);
    const bool sent = run.Execute(*plan);
    run.ReleaseAll();
    if (sent) {
        if (wait)
            WaitForReceiver(GetForegroundWindow(), run.Events());
        return SendOutcome::AllSent(run.Presses());
    }
    if (run.GaveWay()) {
        // The user clicked or typed into our own window: the program handles it, then the
        // rest of the string goes on.
        SendOutcome outcome = SendOutcome::Failed(Result::FocusLeft, run.Presses());
        outcome.focusInOwnProgram = true;
        return outcome;
    }
    if (run.Refusal() == Result::FocusLeft)
        return FocusRefusal(run.Presses());
    return SendOutcome::Failed(run.Refusal(), run.Presses());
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
        if (Inject(KeyInput(vk, extended, false)))
            ++released;
    }
    return released;
}

} // namespace varno
