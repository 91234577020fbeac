#pragma once

#include "platform/KeyPacing.h"
#include "platform/KeySender.h"

#include <chrono>
#include <cstddef>
#include <functional>

namespace varno {

/// A key press refused because the keys' target no longer has the focus (or the system took
/// nothing, or another reason the presser gives in `KeyPresser::Refusal`): the string ends
/// there.
enum class PressResult { Pressed, Nothing, Refused };

/// The system's half of typing one plan: the calls of one key sender for each key of it. The
/// loop (`TypingLoop`) does the rest the same on every desktop: the pace, the event-loop passes,
/// giving way to the user, the wait for a modifier the user holds, and the outcome.
class KeyPresser {
public:
    KeyPresser() = default;
    KeyPresser(const KeyPresser&) = delete;
    KeyPresser& operator=(const KeyPresser&) = delete;
    virtual ~KeyPresser() = default;

    /// The strokes of the plan; stroke `index` is pressed Repeat(index) times.
    virtual std::size_t Strokes() const = 0;
    virtual int Repeat(std::size_t index) const = 0;
    /// Readies stroke `index` before its first press (X11 borrows a keycode for a character the
    /// map lacks); false when it cannot be typed.
    virtual bool Ready(std::size_t) { return true; }
    /// Whether the keys' target has the focus now: looked at before the first key.
    virtual bool TargetHolds() = 0;
    /// Presses the modifiers that stroke `index` needs, looking first (in a waiting send) that
    /// the target still has the focus. Nothing when it needs none or the system sends them with
    /// the key.
    virtual PressResult PressModifiers(std::size_t index) = 0;
    /// Presses the key of stroke `index`, looking first (in a waiting send) that the target
    /// still has the focus; Pressed counts one key sent.
    virtual PressResult PressKey(std::size_t index) = 0;
    /// Releases the key of stroke `index`, then every modifier still down.
    virtual void ReleaseKey(std::size_t index) = 0;
    /// Releases whatever is still down; called on every way out.
    virtual void ReleaseAll() = 0;
    /// Whether the user holds a modifier key that this typing did not press.
    virtual bool UserHoldsModifier() = 0;
    /// Takes a pause between the keys of a send that does not wait, without sleeping (X11 has
    /// the server hold the next event back); false: the loop sleeps it.
    virtual bool DeferPause(std::chrono::microseconds) { return false; }
    /// A pause of a waiting send lasts until `until`: the system may spend it on its own (the
    /// Win32 half hears back from the receiver there), returning by then if it can.
    virtual void UsePause(std::chrono::steady_clock::time_point) {}
    /// Once every key of a waiting send went out: returns when the receiver has read them, or
    /// after a bound.
    virtual void AwaitReceiver() {}
    /// Why the string was cut when the focus was not where the keys belong, and what has it now.
    virtual SendOutcome FocusRefusal(int keysSent) = 0;
    /// Why the last press was Refused: the focus left (told by FocusRefusal) unless the system
    /// saw another reason (the user's key held down, another program holding the keyboard).
    virtual SendOutcome::Result Refusal() const { return SendOutcome::Result::FocusLeft; }
    /// Ends the typing on every way out, once the keys are released: gives back what it
    /// borrowed (X11: the borrowed keycodes).
    virtual void Finish() {}
};

/// The one typing loop of every key sender: types a plan through its system's `KeyPresser`,
/// paced, and in a waiting send looks before every key that the user holds no modifier and
/// gives the program's window a pass of its event loop every few milliseconds.
class TypingLoop final {
public:
    TypingLoop() = default;
    TypingLoop(const TypingLoop&) = delete;
    TypingLoop& operator=(const TypingLoop&) = delete;

    void SetPacing(const KeyPacing& pacing) { pacing_ = pacing; }
    const KeyPacing& Pacing() const { return pacing_; }
    /// Called between the keys of a waiting send, every few milliseconds of its pauses: the
    /// program's window repaints and answers the desktop there. True makes the string give way
    /// (FocusLeft in our own program), so that a click or key of the user's is handled.
    void SetBetweenKeys(std::function<bool()> betweenKeys) { betweenKeys_ = std::move(betweenKeys); }

    /// Types the plan of `presser`; with `wait`, as KeySender::SendKeys says.
    SendOutcome Type(KeyPresser& presser, bool wait);

    /// Sleeps for `length`; in a waiting send the program's window is kept alive meanwhile. For
    /// the system's own waits inside a send (a keyboard map that settles, a key held down).
    void Wait(std::chrono::microseconds length);
    /// Whether the send in progress gave way to the program's own window in a pass: a wait of
    /// the system's ends then, and its press is refused.
    bool GaveWay() const { return gaveWay_; }

    /// A modifier the user holds is waited out this long, looked at this often.
    static constexpr std::chrono::milliseconds kUserModifierWait{2000};
    static constexpr std::chrono::milliseconds kUserModifierPoll{10};
    /// The program's window is given a pass of its event loop this often in a waiting send, and
    /// a long pause is slept in slices of this length between such passes.
    static constexpr std::chrono::milliseconds kAliveEvery{5};
    static constexpr std::chrono::milliseconds kAliveSlice{10};

private:
    bool Execute(KeyPresser& presser);
    bool MayGoOn(KeyPresser& presser);
    bool UserModifiersReleased(KeyPresser& presser);
    void Pause(KeyPresser& presser, std::chrono::microseconds length);
    void KeepAlive();

    KeyPacing pacing_ = kPacedKeys;
    std::function<bool()> betweenKeys_;
    bool sending_ = false;
    // Of the send in progress.
    bool wait_ = false;
    bool gaveWay_ = false;
    int presses_ = 0;
    SendOutcome::Result refusal_ = SendOutcome::Result::Malformed;
    std::chrono::steady_clock::time_point lastAlive_{};
};

} // namespace varno
