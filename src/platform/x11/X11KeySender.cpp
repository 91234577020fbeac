#include "platform/x11/X11KeySender.h"

#include "platform/TypingLoop.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyPlan.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11ServerGrab.h"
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

/// Takes the next event; a keyboard-map change updates Xlib's copy of the map at once (the
/// caller reloads its own). Whether it was one.
bool TakeEvent(Display* display, XEvent& event)
{
    XNextEvent(display, &event);
    if (event.type != MappingNotify)
        return false;
    XRefreshKeyboardMapping(&event.xmapping);
    return true;
}

/// The X11 half of typing one plan: XTest presses inside a server grab that holds the focus
/// still for the look before each press, and keycodes borrowed for characters the map lacks.
/// Whatever it pressed or borrowed it gives back when it ends, on every path.
class PlanTyping final : public KeyPresser {
public:
    PlanTyping(Display* display, const x11::Keyboard& keyboard, const std::vector<x11::PlannedKey>& plan,
               TypingLoop& loop, bool wait, std::function<bool()> focusOnTarget,
               std::function<SendOutcome(int)> focusRefusal, std::function<void()> awaitReceiver)
        : display_(display), keyboard_(keyboard), plan_(plan), codes_(plan.size(), 0), loop_(loop), wait_(wait),
          focusOnTarget_(std::move(focusOnTarget)), focusRefusal_(std::move(focusRefusal)),
          awaitReceiver_(std::move(awaitReceiver)), spare_(keyboard.SpareKeycodes())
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

    bool TargetHolds() override { return focusOnTarget_(); }

    PressResult PressModifiers(std::size_t index) override
    {
        const unsigned modifiers = plan_[index].modifiers;
        if (modifiers == 0)
            return PressResult::Nothing;
        for (unsigned bit = 1; bit <= Mod5Mask; bit <<= 1) {
            if ((modifiers & bit) && !Press(keyboard_.ModifierKey(bit)))
                return PressResult::Refused;
        }
        return PressResult::Pressed;
    }

    PressResult PressKey(std::size_t index) override
    {
        if (!Press(codes_[index]))
            return PressResult::Refused;
        ++keysPressed_;
        return PressResult::Pressed;
    }

    void ReleaseKey(std::size_t index) override
    {
        Key(codes_[index], false);
        ReleaseAll(); // the modifiers, last pressed first
    }

    void ReleaseAll() override
    {
        while (!pressed_.empty())
            Key(pressed_.back(), false);
    }

    /// Whether the user holds a modifier that we did not press.
    bool UserHoldsModifier() override
    {
        char keys[32] = {};
        XQueryKeymap(display_, keys);
        for (const auto& [code, bit] : keyboard_.ModifierKeycodes()) {
            const bool down = (keys[code / 8] >> (code % 8)) & 1;
            if (down && std::find(pressed_.begin(), pressed_.end(), code) == pressed_.end())
                return true;
        }
        return false;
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
    /// Presses a key when the focus is still where the keys belong. A waiting send looks
    /// before every press: the browser may have closed, or another window taken the focus,
    /// and the rest of the string would go into that window. The server is held meanwhile,
    /// so that no window manager moves the focus between the look and the press.
    bool Press(KeyCode code)
    {
        if (!wait_) {
            Key(code, true);
            return true;
        }
        x11::ServerGrab grab(display_);
        if (!focusOnTarget_())
            return false;
        Key(code, true);
        return true;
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
        if (wait_)
            XSync(display_, False);
        else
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
    const x11::Keyboard& keyboard_;
    const std::vector<x11::PlannedKey>& plan_;
    std::vector<KeyCode> codes_;
    TypingLoop& loop_;
    bool wait_;
    std::function<bool()> focusOnTarget_;
    std::function<SendOutcome(int)> focusRefusal_;
    std::function<void()> awaitReceiver_;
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

bool OfThisProcess(Display* display, const x11::Atoms& atoms, Window window)
{
    const std::vector<unsigned long> pid = x11::ReadLongs(display, window, atoms.netWmPid, XA_CARDINAL);
    return pid.size() == 1 && pid.front() == static_cast<unsigned long>(getpid());
}

} // namespace

X11KeySender::X11KeySender(X11Connection& connection)
    : connection_(connection), keyboard_(std::make_unique<x11::Keyboard>(connection.Native()))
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

void X11KeySender::DrainEvents()
{
    Display* display = connection_.Native();
    bool remapped = false;
    while (XPending(display) > 0) {
        XEvent event;
        remapped |= TakeEvent(display, event);
    }
    if (remapped)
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

    // Keys go only into the window activated last (see KeyTarget).
    const auto focusOnTarget = [this] {
        const std::optional<WindowHandle> target = connection_.Target().Window();
        return !target || x11::FocusBelongsTo(connection_.Native(), connection_.Atoms(), *target);
    };
    PlanTyping typing(connection_.Native(), *keyboard_, *plan, loop_, wait, focusOnTarget,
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
    bool remapped = false;
    while (!answered) {
        while (!answered && XPending(display) > 0) {
            XEvent event;
            remapped |= TakeEvent(display, event);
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
    if (remapped)
        keyboard_->Reload();
}

} // namespace varno
