#include "platform/x11/X11KeySender.h"

#include "platform/TypingLoop.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyPlan.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11ServerGrab.h"
#include "platform/x11/X11UserInput.h"
#include "platform/x11/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <poll.h>
#include <set>
#include <utility>
#include <unistd.h>

namespace varno {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Wine takes a keyboard-map change asynchronously: a key on a freshly mapped keycode that
// arrives sooner is lost. Borrowed keycodes get this long before their first key and after
// their last, before they are cleared again.
constexpr std::chrono::milliseconds kRemapSettle{60};
// Wine also looks a key up only when the application handles it, which trails the X events
// after a long string: clearing a borrowed keycode too soon loses its keys. Wine's notepad
// under Xvfb handles a key in about 8 ms, so at our pacing it falls behind by about 3 ms a
// key (bench/run_x11_wine_check.sh: at 3 ms the last keys of 345 were still lost now and
// then); the wait before clearing grows by twice that per key. Only a string that borrowed
// waits, so 200 characters cost 1.2 s there.
constexpr std::chrono::microseconds kClearDelayPerKey{6000};
// How long a receiver may take to read its queue before a waiting send gives up on hearing
// back from it.
constexpr std::chrono::milliseconds kReceiverWait{1000};

// A waiting send lets the server go between its grabs at least this often (one round trip
// outside the grab), so that other clients wait at most about this long for their turn.
constexpr std::chrono::microseconds kOpenTripEvery{500};
// How often a key held by the user, or a move of our own window, is looked at again.
constexpr std::chrono::milliseconds kHeldPoll{2};

bool OfThisProcess(Display* display, const x11::Atoms& atoms, Window window)
{
    const std::vector<unsigned long> pid = x11::ReadLongs(display, window, atoms.netWmPid, XA_CARDINAL);
    return pid.size() == 1 && pid.front() == static_cast<unsigned long>(getpid());
}

} // namespace

/// The focus and grab events of the windows the keys go to (the target and the window that had
/// the focus at the last full look), selected on the sender's own connection and kept across
/// strings, so that a grab beginning between two strings is seen too. The focus query names the
/// focused window also while another client holds the keyboard; these events tell the grab.
struct X11KeySender::Watched {
    explicit Watched(Display* connection) : display(connection) {}

    /// Whether a key press of the user's came in the run that is watched now.
    bool UserPressed() const { return input != nullptr && userPressedInRun != 0 && userPressedInRun == input->Runs(); }

    /// Selects the focus events of `window` (once); the root and "none" are no client's.
    void Follow(Window window)
    {
        if (window == None || window == PointerRoot || window == DefaultRootWindow(display) || followed.count(window) != 0)
            return;
        // Windows come and go over a long session; a stale one only costs a selection.
        if (followed.size() >= kMaxFollowed)
            followed.clear();
        followed.insert(window);
        XSelectInput(display, window, FocusChangeMask);
    }

    /// Takes one event: a keyboard-map change updates Xlib's copy at once (the sender reloads
    /// its own later); a focus event of a followed window updates what is known of grabs.
    void Take(XEvent& event)
    {
        if (input != nullptr && input->UserKeyIn(event)) {
            userPressedInRun = input->Runs();
            return;
        }
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            remapped = true;
            return;
        }
        if ((event.type != FocusIn && event.type != FocusOut) || followed.count(event.xfocus.window) == 0)
            return;
        focusMoved = true;
        const XFocusChangeEvent& focus = event.xfocus;
        // Events about the pointer's window while the focus follows the pointer tell no grab.
        if (focus.detail == NotifyPointer || focus.detail == NotifyPointerRoot || focus.detail == NotifyDetailNone)
            return;
        switch (focus.mode) {
        case NotifyGrab:
            // A grab into a window inside this one (the browser's own) keeps the keys there.
            if (event.type == FocusOut && focus.detail != NotifyInferior)
                grabbed = true;
            break;
        case NotifyWhileGrabbed:
            grabbed = true;
            break;
        case NotifyUngrab:
        case NotifyNormal:
            grabbed = false;
            break;
        default:
            break;
        }
    }

    /// Takes every event Xlib has queued already (no request, no read).
    void TakeQueued()
    {
        while (XQLength(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            Take(event);
        }
    }

    static constexpr std::size_t kMaxFollowed = 64;
    Display* display;
    X11UserInputWatch* input = nullptr;
    // The run (the watch's count) in which the user's key press came; none is 0.
    unsigned long userPressedInRun = 0;
    std::set<Window> followed;
    /// A focus event came since the last full look at the focus.
    bool focusMoved = true;
    /// By the latest focus event, another client holds the keyboard.
    bool grabbed = false;
    bool remapped = false;
};

namespace {

/// The X11 half of typing one plan: XTest presses inside a server grab that holds the focus
/// still for the look before each press, and keycodes borrowed for characters the map lacks.
/// Whatever it pressed or borrowed it gives back when it ends, on every path.
///
/// Before each press of a waiting send: the user's input already received, then, inside the
/// server grab (so that nothing changes between the look and the press), one keymap query, the
/// key's only round trip: its reply comes after every event sent before it, so the keys held
/// down and the focus and grab events are known then. The focus itself is asked only when a
/// focus event came. Unpaced, the whole stroke (modifiers, key, releases) goes out in that grab.
class PlanTyping final : public KeyPresser {
public:
    PlanTyping(Display* display, const x11::Atoms& atoms, const x11::Keyboard& keyboard,
               const std::vector<x11::PlannedKey>& plan, TypingLoop& loop, bool wait, X11KeySender::Watched& watched,
               X11UserInputWatch* input, std::function<bool()> focusOnTarget,
               std::function<SendOutcome(int)> focusRefusal, std::function<void()> awaitReceiver)
        : display_(display), atoms_(atoms), keyboard_(keyboard), plan_(plan), codes_(plan.size(), 0), loop_(loop),
          wait_(wait), watched_(watched), input_(input), focusOnTarget_(std::move(focusOnTarget)),
          focusRefusal_(std::move(focusRefusal)), awaitReceiver_(std::move(awaitReceiver)),
          spare_(keyboard.SpareKeycodes())
    {
    }

    ~PlanTyping() override { ReleaseAll(); }

    std::size_t Strokes() const override { return plan_.size(); }
    int Repeat(std::size_t index) const override { return plan_[index].repeat; }

    bool Ready(std::size_t index) override
    {
        // Borrow before the first key: a receiver that is busy with a burst of keys when the
        // map changes (Wine) loses keys on the changed keycodes.
        if (index == 0) {
            const auto firstBorrowed = std::find_if(plan_.begin(), plan_.end(),
                                                    [](const x11::PlannedKey& key) { return key.code == 0; });
            if (firstBorrowed != plan_.end()
                && BorrowedFor(static_cast<std::size_t>(firstBorrowed - plan_.begin())) == 0)
                return false;
        }
        codes_[index] = plan_[index].code != 0 ? plan_[index].code : BorrowedFor(index);
        return codes_[index] != 0;
    }

    // The string's first look, before its first key; the focus events tell any change after it.
    bool TargetHolds() override
    {
        if (!focusOnTarget_())
            return false;
        watched_.focusMoved = false;
        return true;
    }

    PressResult PressModifiers(std::size_t index) override
    {
        const unsigned modifiers = plan_[index].modifiers;
        // Unpaced, they go down with the key, in its look.
        if (modifiers == 0 || Together())
            return PressResult::Nothing;
        std::vector<KeyCode> keys;
        if (!ModifierKeys(modifiers, keys))
            return Refuse(SendOutcome::Result::Malformed);
        if (!Checked([&] {
                for (KeyCode key : keys)
                    Key(key, true);
            }))
            return PressResult::Refused;
        return PressResult::Pressed;
    }

    PressResult PressKey(std::size_t index) override
    {
        std::vector<KeyCode> modifiers;
        if (Together() && !ModifierKeys(plan_[index].modifiers, modifiers))
            return Refuse(SendOutcome::Result::Malformed);
        const KeyCode code = codes_[index];
        if (!Checked([&] {
                for (KeyCode modifier : modifiers)
                    Key(modifier, true);
                Key(code, true);
                if (Together())
                    ReleaseAll(); // the key, then the modifiers, last pressed first
            }))
            return PressResult::Refused;
        ++keysPressed_;
        return PressResult::Pressed;
    }

    void ReleaseKey(std::size_t index) override
    {
        if (IsPressedByUs(codes_[index]))
            Key(codes_[index], false);
        ReleaseAll(); // the modifiers, last pressed first
    }

    void ReleaseAll() override
    {
        while (!pressed_.empty())
            Key(pressed_.back(), false);
    }

    // The keymap of the look before the last press when there was one since the loop last
    // asked (the look itself waits out a modifier pressed after it); else asked afresh.
    bool UserHoldsModifier() override
    {
        if (!std::exchange(lookedSince_, false))
            XQueryKeymap(display_, keys_.data());
        return UserHoldsModifier(keys_);
    }

    // A queued send lets the server hold each event back; while keycodes are borrowed the
    // pause is ours, so that the map is not cleared under keys still held back.
    bool DeferPause(std::chrono::microseconds length) override
    {
        if (borrowing_)
            return false;
        owedDelay_ += length;
        return true;
    }

    // Before borrowed keycodes are cleared: a receiver may look a key up only when it handles
    // it, and then finds the keycode empty.
    void AwaitReceiver() override { awaitReceiver_(); }

    SendOutcome FocusRefusal(int keysSent) override { return focusRefusal_(keysSent); }
    SendOutcome::Result Refusal() const override { return refusal_; }

    void Finish() override
    {
        ReleaseAll();
        RestoreBorrowed();
        if (wait_ || borrowing_)
            XSync(display_, False);
        else
            XFlush(display_);
    }

private:
    enum class Verdict { Go, Wait, Stop };

    bool Together() const { return wait_ && loop_.Pacing().hold.count() == 0; }

    PressResult Refuse(SendOutcome::Result why)
    {
        refusal_ = why;
        return PressResult::Refused;
    }

    bool ModifierKeys(unsigned modifiers, std::vector<KeyCode>& keys) const
    {
        for (unsigned bit = 1; bit <= Mod5Mask; bit <<= 1) {
            if (modifiers & bit)
                keys.push_back(keyboard_.ModifierKey(bit));
        }
        return std::find(keys.begin(), keys.end(), KeyCode{0}) == keys.end();
    }

    /// Runs `press` at a moment when the keys still go where they belong; false, with the
    /// reason in refusal_, when that moment does not come. A queued send does not look.
    bool Checked(const std::function<void()>& press)
    {
        if (!wait_) {
            press();
            return true;
        }
        for (;;) {
            if (loop_.GaveWay()) {
                refusal_ = SendOutcome::Result::FocusLeft;
                return false;
            }
            // A key or click of the user's that has reached us already: not one more key.
            if (input_ != nullptr && input_->UserTouched()) {
                refusal_ = SendOutcome::Result::UserInput;
                return false;
            }
            // Other programs get their turn: a connection that only ever grabs would starve
            // every other client for a whole string.
            if (const auto now = Clock::now(); now - lastOpenTrip_ >= kOpenTripEvery) {
                XSync(display_, False);
                lastOpenTrip_ = now;
            }
            Verdict verdict = Verdict::Stop;
            {
                x11::ServerGrab grab(display_);
                XQueryKeymap(display_, keys_.data());
                watched_.TakeQueued();
                verdict = Look();
                if (verdict == Verdict::Go)
                    press();
            }
            if (verdict == Verdict::Go) {
                lookedSince_ = true;
                return true;
            }
            if (verdict == Verdict::Stop)
                return false;
            loop_.Wait(kHeldPoll); // a held key or a move of our own window: look again
        }
    }

    /// What the moment of the keymap in keys_ allows; inside the server grab.
    Verdict Look()
    {
        // A key press of the user's on any keyboard, told on this connection before the reply.
        if (watched_.UserPressed()) {
            refusal_ = SendOutcome::Result::UserInput;
            return Verdict::Stop;
        }
        // A key of the user's held down: from its press on, nothing goes out. An Escape that
        // the watch holds for the run is its Stop click: the keys wait until it is up, so that
        // none lands in the watch's grab.
        bool escapeDown = false;
        for (int code = 8; code < 256; ++code) {
            if (!((keys_[code / 8] >> (code % 8)) & 1) || IsPressedByUs(static_cast<KeyCode>(code)) || IsModifier(code))
                continue;
            if (input_ != nullptr && input_->HoldsEscapeOn(code)) {
                escapeDown = true;
                continue;
            }
            refusal_ = SendOutcome::Result::UserInput;
            return Verdict::Stop;
        }
        if (escapeDown)
            return Verdict::Wait;
        // A modifier of the user's would ride along on the key: waited out for a while.
        if (UserHoldsModifier(keys_)) {
            if (modifierSince_ == Clock::time_point{})
                modifierSince_ = Clock::now();
            if (Clock::now() - modifierSince_ < TypingLoop::kUserModifierWait)
                return Verdict::Wait;
            refusal_ = SendOutcome::Result::ModifierHeld;
            return Verdict::Stop;
        }
        modifierSince_ = {};
        if (watched_.grabbed) {
            if (KeyboardHeldElsewhere()) {
                // The window manager holds the keyboard while the user moves or resizes our own
                // window: the keys wait for it to let go, then the focus is looked at again.
                if (OwnWindowUnderHeldButton())
                    return Verdict::Wait;
                refusal_ = SendOutcome::Result::KeyboardTaken;
                return Verdict::Stop;
            }
            watched_.grabbed = false;
            watched_.focusMoved = true;
        }
        if (watched_.focusMoved) {
            watched_.focusMoved = false;
            if (!focusOnTarget_()) {
                refusal_ = SendOutcome::Result::FocusLeft;
                return Verdict::Stop;
            }
        }
        return Verdict::Go;
    }

    /// Whether another client holds the keyboard now: a grab of our own fails then. One that
    /// succeeds is let go at once (receivers take a grab's focus events as no focus change).
    bool KeyboardHeldElsewhere()
    {
        const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync,
                                         CurrentTime);
        if (status == GrabSuccess) {
            XUngrabKeyboard(display_, CurrentTime);
            return false;
        }
        return status == AlreadyGrabbed || status == GrabFrozen;
    }

    /// Whether a pointer button is down over a window of this program (its frame included).
    bool OwnWindowUnderHeldButton()
    {
        const Window root = DefaultRootWindow(display_);
        Window rootReturn = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned mask = 0;
        if (!XQueryPointer(display_, root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask) || child == 0)
            return false;
        if ((mask & (Button1Mask | Button2Mask | Button3Mask)) == 0)
            return false;
        for (Window client : x11::TopLevelClients(display_, atoms_)) {
            if ((client == child || x11::IsInside(display_, client, child)) && OfThisProcess(display_, atoms_, client))
                return true;
        }
        return false;
    }

    bool IsPressedByUs(KeyCode code) const
    {
        return std::find(pressed_.begin(), pressed_.end(), code) != pressed_.end();
    }

    bool IsModifier(int code) const
    {
        const auto& modifiers = keyboard_.ModifierKeycodes();
        return std::any_of(modifiers.begin(), modifiers.end(), [code](const auto& entry) { return entry.first == code; });
    }

    /// Whether the user holds a modifier that we did not press.
    bool UserHoldsModifier(const std::array<char, 32>& keys) const
    {
        for (const auto& [code, bit] : keyboard_.ModifierKeycodes()) {
            const bool down = (keys[code / 8] >> (code % 8)) & 1;
            if (down && !IsPressedByUs(code))
                return true;
        }
        return false;
    }

    void Key(KeyCode code, bool press)
    {
        // A waiting send paces on our side; a queued one lets the server hold each event back.
        const auto delayMs = wait_ ? 0 : static_cast<unsigned long>((owedDelay_.count() + 999) / 1000);
        owedDelay_ = {};
        XTestFakeKeyEvent(display_, code, press ? True : False, delayMs);
        if (press) {
            pressed_.push_back(code);
        } else {
            pressed_.erase(std::remove(pressed_.begin(), pressed_.end(), code), pressed_.end());
        }
        // A waiting send's presses leave with their look's ungrab; a release needs no look.
        if (!wait_ || !press)
            XFlush(display_);
    }

    // The borrowed keycode for the stroke at `index`; when none holds its keysym yet, the free
    // keycodes are mapped afresh to the next keysyms the plan borrows.
    KeyCode BorrowedFor(std::size_t index)
    {
        const KeySym keysym = plan_[index].borrow;
        if (const auto found = borrowed_.find(keysym); found != borrowed_.end())
            return found->second;
        if (spare_.empty())
            return 0;
        if (!borrowed_.empty())
            loop_.Wait(kRemapSettle); // the receiver still reads keys of the old mapping
        borrowed_.clear();
        borrowing_ = true;
        for (std::size_t next = index; next < plan_.size() && borrowed_.size() < spare_.size(); ++next) {
            if (plan_[next].code != 0 || borrowed_.count(plan_[next].borrow) != 0)
                continue;
            const KeyCode code = spare_[borrowed_.size()];
            KeySym keysyms[2] = {plan_[next].borrow, plan_[next].borrow};
            XChangeKeyboardMapping(display_, code, 2, keysyms, 1);
            borrowed_.emplace(plan_[next].borrow, code);
        }
        XSync(display_, False);
        loop_.Wait(kRemapSettle);
        return borrowed_.at(keysym);
    }

    void RestoreBorrowed()
    {
        if (!borrowing_)
            return;
        loop_.Wait(kRemapSettle + keysPressed_ * kClearDelayPerKey);
        for (KeyCode code : spare_) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display_, code, 2, none, 1);
        }
    }

    Display* display_;
    const x11::Atoms& atoms_;
    const x11::Keyboard& keyboard_;
    const std::vector<x11::PlannedKey>& plan_;
    std::vector<KeyCode> codes_;
    TypingLoop& loop_;
    bool wait_;
    X11KeySender::Watched& watched_;
    X11UserInputWatch* input_;
    std::function<bool()> focusOnTarget_;
    std::function<SendOutcome(int)> focusRefusal_;
    std::function<void()> awaitReceiver_;
    std::array<char, 32> keys_{};
    bool lookedSince_ = false;
    Clock::time_point lastOpenTrip_{};
    Clock::time_point modifierSince_{};
    SendOutcome::Result refusal_ = SendOutcome::Result::FocusLeft;
    std::vector<KeyCode> pressed_;
    std::vector<KeyCode> spare_;
    std::map<KeySym, KeyCode> borrowed_;
    bool borrowing_ = false;
    int keysPressed_ = 0;
    std::chrono::microseconds owedDelay_{};
};

bool SupportsPing(Display* display, const x11::Atoms& atoms, Window window)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) == 0)
        return false;
    x11::XPtr<Atom> owned(protocols);
    return std::find(protocols, protocols + count, atoms.netWmPing) != protocols + count;
}

} // namespace

X11KeySender::X11KeySender(X11Connection& connection)
    : connection_(connection), keyboard_(std::make_unique<x11::Keyboard>(connection.Native())),
      watched_(std::make_unique<Watched>(connection.Native()))
{
    loop_.SetKeyLeft([this] { KeyLeft(); });
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    xtest_ = XTestQueryExtension(connection.Native(), &event, &error, &major, &minor) != 0;
    if (!xtest_)
        std::fputs("varno: the X server lacks the XTEST extension, so no key can be sent\n", stderr);
}

X11KeySender::~X11KeySender() = default;

void X11KeySender::SetUserInput(X11UserInputWatch* input)
{
    input_ = input;
    watched_->input = input;
}

void X11KeySender::DrainEvents()
{
    Display* display = connection_.Native();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        watched_->Take(event);
    }
    if (std::exchange(watched_->remapped, false))
        keyboard_->Reload();
}

SendOutcome X11KeySender::SendKeys(const KeyStrokes& keys, bool wait)
{
    using Result = SendOutcome::Result;
    if (!xtest_)
        return SendOutcome::Failed(Result::Malformed, 0);
    DrainEvents();
    if (!keyboard_->Usable())
        return SendOutcome::Failed(Result::Malformed, 0);
    keyboard_->ReadState();
    const auto plan = x11::PlanKeys(keys.strokes, *keyboard_);
    if (!plan)
        return SendOutcome::Failed(Result::Malformed, 0);

    // Keys go only into the window activated last (see KeyTarget). Each full look follows the
    // target and the focused window first, so that whatever changes after it comes as an event.
    Display* display = connection_.Native();
    const auto focusOnTarget = [this, display] {
        const std::optional<WindowHandle> target = connection_.Target().Window();
        if (!target)
            return true;
        watched_->Follow(static_cast<Window>(*target));
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        watched_->Follow(focus);
        return x11::FocusBelongsTo(display, connection_.Atoms(), *target);
    };
    PlanTyping typing(display, connection_.Atoms(), *keyboard_, *plan, loop_, wait, *watched_, input_, focusOnTarget,
                      [this](int keysSent) { return FocusRefusal(keysSent); }, [this] { WaitForReceiver(); });
    return loop_.Type(typing, wait);
}

SendOutcome X11KeySender::FocusRefusal(int keysSent)
{
    Display* display = connection_.Native();
    const x11::Atoms& atoms = connection_.Atoms();
    const std::optional<WindowHandle> target = connection_.Target().Window();
    XWindowAttributes attributes{};
    const bool targetGone = target && (*target == 0 || XGetWindowAttributes(display, *target, &attributes) == 0);
    if (targetGone)
        return SendOutcome::Failed(SendOutcome::Result::WindowGone, keysSent);
    // Unmapped or minimised, the browser lost the focus to whichever window came next (ours
    // too): that is what happened, not a click there.
    if (target && attributes.map_state != IsViewable)
        return SendOutcome::Failed(SendOutcome::Result::WindowHidden, keysSent);
    SendOutcome outcome = SendOutcome::Failed(SendOutcome::Result::FocusLeft, keysSent);
    if (const Window focused = x11::FocusedClient(display, atoms); focused != 0) {
        outcome.focusTitle = x11::WindowTitle(display, atoms, focused);
        outcome.focusInOwnProgram = OfThisProcess(display, atoms, focused);
    }
    return outcome;
}

int X11KeySender::ReleaseKeysLeftHeld()
{
    if (!xtest_)
        return 0;
    Display* display = connection_.Native();
    const auto keysDown = [display] {
        std::array<char, 32> keys{};
        XQueryKeymap(display, keys.data());
        return keys;
    };
    const auto isDown = [](const std::array<char, 32>& keys, int code) { return (keys[code / 8] >> (code % 8)) & 1; };
    const std::array<char, 32> before = keysDown();
    for (int code = 8; code < 256; ++code) {
        if (isDown(before, code))
            XTestFakeKeyEvent(display, static_cast<KeyCode>(code), False, CurrentTime);
    }
    XSync(display, False);
    const std::array<char, 32> after = keysDown();
    int released = 0;
    for (int code = 8; code < 256; ++code)
        released += isDown(before, code) && !isDown(after, code) ? 1 : 0;
    return released;
}

void X11KeySender::WaitForReceiver()
{
    // The server has delivered every key once XSync returns. The receiver has read them once it
    // answers a _NET_WM_PING sent after them, since a client reads its events in order.
    Display* display = connection_.Native();
    const x11::Atoms& atoms = connection_.Atoms();
    XSync(display, False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    Window target = 0;
    for (Window window = focus == PointerRoot ? None : focus; window != 0;
         window = x11::ParentOf(display, window)) {
        if (SupportsPing(display, atoms, window)) {
            target = window;
            break;
        }
    }
    // Our own window cannot answer while this thread waits: its events are read on this very
    // thread. Keys land there when a Stop click has brought it in front.
    if (target == 0 || OfThisProcess(display, atoms, target))
        return;

    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const long token = static_cast<long>(++pingToken_ & 0x7fffffff);
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = target;
    ping.xclient.message_type = atoms.wmProtocols;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(atoms.netWmPing);
    ping.xclient.data.l[1] = token;
    ping.xclient.data.l[2] = static_cast<long>(target);
    XSendEvent(display, target, False, NoEventMask, &ping);
    XFlush(display);

    const auto deadline = Clock::now() + kReceiverWait;
    bool answered = false;
    while (!answered) {
        while (!answered && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            watched_->Take(event);
            answered = event.type == ClientMessage && event.xclient.message_type == atoms.wmProtocols
                       && static_cast<Atom>(event.xclient.data.l[0]) == atoms.netWmPing
                       && event.xclient.data.l[1] == token;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (answered || left.count() <= 0)
            break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()) + 1);
    }
    XSelectInput(display, root, NoEventMask);
    XSync(display, False);
    if (std::exchange(watched_->remapped, false))
        keyboard_->Reload();
}

} // namespace varno
