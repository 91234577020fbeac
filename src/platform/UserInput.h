#pragma once

namespace varno {

/// What the user did with their own hands while a run typed.
enum class UserAction {
    Nothing,
    Escape, ///< Escape, which the run took for itself: a Stop click
    Key,    ///< a key of the user's keyboard (any keyboard), anywhere
    Click,  ///< a pointer button pressed outside our own windows
};

/// One input event as the desktop reports it while a run is watched.
struct InputEvent {
    enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, PointerMotion };

    Kind kind = Kind::KeyDown;
    /// From the device our own key sender types through: our own key, not the user's.
    bool fromOwnKeys = false;
    /// The key is Escape.
    bool escape = false;
    /// Delivered to us by our own hold of Escape rather than seen passing by.
    bool throughEscapeHold = false;
    /// A pointer press over one of our own windows: that control's click.
    bool inOwnWindow = false;
};

/// What `event` means for a run while Escape is `escapeHeld` by us. Only presses count: a
/// release ends what began before, motion alone is no touch, and our own keys and clicks on
/// our own controls are not the user's touching the browser. An Escape that our hold took
/// comes once more through the hold, so only that one counts.
UserAction UserActionOf(const InputEvent& event, bool escapeHeld);

/// Watches the user's own keyboards and pointers while a run types, and holds Escape for the
/// run, so that Escape reaches us from whichever window has the focus and never the browser.
class UserInputWatch {
public:
    UserInputWatch() = default;
    UserInputWatch(const UserInputWatch&) = delete;
    UserInputWatch& operator=(const UserInputWatch&) = delete;
    virtual ~UserInputWatch() = default;

    /// Whether this desktop lets the user's own keys and clicks be seen at all; without, a run
    /// is stopped by the Stop button alone.
    virtual bool Available() = 0;
    /// Starts watching and takes hold of Escape; what came before is forgotten.
    virtual void Begin() = 0;
    /// Stops watching and lets go of Escape.
    virtual void End() = 0;
    /// The first thing the user did since Begin that was not taken yet, looked at now without
    /// waiting; Nothing when nothing happened.
    virtual UserAction Take() = 0;
    /// Lets Escape through (false) while the run types one of its own, then takes it again.
    virtual void HoldEscape(bool held) = 0;
    /// Whether Escape is held now (another program may hold it already).
    virtual bool EscapeHeld() const = 0;
    /// Whether a key of the user's keyboards is down right now, looked at without waiting (a
    /// key held since before the run makes no press to take, only repeats). False where the
    /// desktop cannot tell.
    virtual bool UserKeyDown() { return false; }
};

/// For a desktop that offers no watch: nothing is ever seen, and Escape stays where it goes.
class NoUserInputWatch final : public UserInputWatch {
public:
    bool Available() override { return false; }
    void Begin() override {}
    void End() override {}
    UserAction Take() override { return UserAction::Nothing; }
    void HoldEscape(bool) override {}
    bool EscapeHeld() const override { return false; }
};

} // namespace varno
