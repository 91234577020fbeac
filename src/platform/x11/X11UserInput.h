#pragma once

#include "platform/UserInput.h"

#include <deque>
#include <memory>
#include <set>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace varno {

class X11Connection;

namespace x11 {
struct Atoms;
} // namespace x11

/// The user's own input through XInput 2: raw key and button presses of every master device,
/// selected on the root window, so that they are seen whichever window has the focus or the
/// pointer; our own keys are those of the XTEST keyboard our key sender types through. Escape
/// is held by a passive grab on the root window, for every master keyboard and with any
/// modifiers. A connection of its own, so that the key sender's reading of its events never
/// takes these.
class X11UserInputWatch final : public UserInputWatch {
public:
    /// `keys` is the connection the key sender types through.
    explicit X11UserInputWatch(X11Connection& keys);
    ~X11UserInputWatch() override;
    X11UserInputWatch(const X11UserInputWatch&) = delete;
    X11UserInputWatch& operator=(const X11UserInputWatch&) = delete;

    /// Whether the server offers XInput 2.2; without it nothing is ever seen. The first call
    /// (or the first Begin) opens the watch's connection; Begin says on stderr, once, when
    /// the server lacks it.
    bool Available() override;

    void Begin() override;
    void End() override;
    UserAction Take() override;
    void HoldEscape(bool held) override;
    bool EscapeHeld() const override { return escapeHeld_; }
    /// The server's key map on the watch's own connection; our key sender holds no key
    /// between two strings, when the run owner asks.
    bool UserKeyDown() override;

    /// Whether a key or click of the user's (not Escape, which is a Stop click) waits untaken
    /// among the events already received; reads only what has arrived, never waits. The key
    /// sender looks here before every key, so that at most the key in flight follows a touch.
    bool UserTouched();
    /// Whether `keycode` is one of the Escape keys the watch holds for the run now.
    bool HoldsEscapeOn(int keycode) const;
    /// Whether `event`, read from the key sender's connection, is a key press of the user's in
    /// this run (not ours, not a held Escape). While a run is watched that connection hears of
    /// every key press too: in order with its own replies, so that a key sender that waits for
    /// a reply inside a server grab knows of every press before it, on any X server.
    bool UserKeyIn(_XEvent& event);
    /// How many runs have begun: a key press seen belongs to the run of this number.
    unsigned long Runs() const { return runs_; }

private:
    /// Turns the events that have arrived into the user's actions, without waiting.
    void ReadArrived();
    /// Reads the devices afresh: the XTEST keyboard our key sender types through.
    void ReadDevices();
    /// The keycodes that carry Escape now.
    std::vector<int> EscapeKeycodes();
    /// Whether the pointer of master device `pointer` is over a window of this program.
    bool PointerOverOwnWindow(int pointer);

    X11Connection& keys_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<x11::Atoms> atoms_;
    int opcode_ = 0;
    bool opened_ = false;
    bool watching_ = false;
    bool escapeHeld_ = false;
    std::set<int> ownKeyDevices_;
    std::vector<int> escapeKeycodes_;
    std::deque<UserAction> taken_;
    unsigned long keysSince_ = 0;
    unsigned long runs_ = 0;
};

} // namespace varno
