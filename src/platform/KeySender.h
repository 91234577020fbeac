#pragma once

#include "platform/KeyPacing.h"
#include "platform/KeyStroke.h"

#include <QString>

#include <functional>
#include <utility>

namespace varno {

/// What became of one key string.
struct SendOutcome {
    enum class Result {
        Delivered,    ///< every key went out (and, with wait, was taken)
        FocusLeft,    ///< the keyboard focus left the window the last activation brought up
        ModifierHeld, ///< a modifier the user held did not come up in time
        WindowGone,   ///< that window no longer exists
        WindowHidden, ///< that window was unmapped or minimised
        NotInFront,   ///< the desktop did not bring that window back to the front
        UserInput,    ///< the user pressed a key or button of their own, or held one down
        KeyboardTaken, ///< another program holds the keyboard (a menu, a switcher, a screen lock)
        Malformed,    ///< not a key string the sender can type; nothing went out
    };

    Result result = Result::Delivered;
    /// Key presses of the string that went out; the rest did not.
    int keysSent = 0;
    /// FocusLeft: the title of the window that has the focus now, empty when none can be had.
    QString focusTitle;
    /// FocusLeft: the focus is in a window of this very program (a click on its controls), or
    /// the sender gave way to a click or key of the user's in it; the rest may be sent later.
    bool focusInOwnProgram = false;

    bool Delivered() const { return result == Result::Delivered; }
    explicit operator bool() const { return Delivered(); }

    static SendOutcome AllSent(int keys) { return {Result::Delivered, keys, {}, false}; }
    static SendOutcome Failed(Result result, int keysSent) { return {result, keysSent, {}, false}; }
};

/// Types keystrokes into the focused window.
class KeySender {
public:
    KeySender() = default;
    KeySender(const KeySender&) = delete;
    KeySender& operator=(const KeySender&) = delete;
    virtual ~KeySender() = default;

    /// Types the strokes of `keys` into the window that the last activation brought to the front (before
    /// any activation, into whichever has the focus). With `wait` it looks before every key
    /// that the focus is still there and returns once the receiver has taken every key;
    /// without, once the keys are queued. Strokes this keyboard cannot type send nothing at all
    /// (Malformed).
    virtual SendOutcome SendKeys(const KeyStrokes& keys, bool wait) = 0;
    /// The pace of every key sent from now on ([Keys] of the settings file).
    virtual void SetPacing(const KeyPacing& pacing) = 0;
    /// Called between the keys of a waiting send, every few milliseconds of its pauses: the
    /// program's window repaints and answers the desktop there. True makes the string give way
    /// (FocusLeft in our own program), so that a click or key of the user's is handled.
    virtual void SetBetweenKeys(std::function<bool()> betweenKeys) = 0;

    /// Called once each key press has left for the display server, before the next: the
    /// count of keys a run keeps beside the settings, so that it holds even at a kill.
    void OnKeyLeft(std::function<void()> keyLeft) { keyLeft_ = std::move(keyLeft); }

protected:
    /// A sender calls it after each press it has handed to the system.
    void KeyLeft() const
    {
        if (keyLeft_)
            keyLeft_();
    }

private:
    std::function<void()> keyLeft_;
};

} // namespace varno
