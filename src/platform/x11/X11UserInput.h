#pragma once

#include "platform/UserInput.h"

#include <deque>
#include <memory>
#include <set>
#include <vector>

struct _XDisplay;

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

private:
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
};

} // namespace varno
