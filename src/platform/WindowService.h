#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace varno {

/// An opaque window of the desktop's window system; 0 stands for no window.
using WindowHandle = std::uint64_t;

/// Why an activation gave false.
enum class ActivationFailure {
    NoSuchWindow,      ///< no window has the title any more, or it cannot take the focus
    NotBroughtToFront, ///< the window is there and was asked for, but the desktop left it behind
    Hidden             ///< the window is there but withdrawn: unmapped and not minimised
};

/// The desktop's window system, as far as the browser link and the main window need it.
class WindowService {
public:
    WindowService() = default;
    WindowService(const WindowService&) = delete;
    WindowService& operator=(const WindowService&) = delete;
    virtual ~WindowService() = default;

    /// Tells the service which window is the program's own main window.
    virtual void RegisterOwnWindow(WindowHandle own) = 0;
    /// The handle of the program's own main window (0 before it has one).
    virtual WindowHandle OwnWindow() = 0;
    /// The top-level window at the front of the stacking order, or 0.
    virtual WindowHandle FirstWindow(WindowHandle own) = 0;
    /// The top-level window behind `window` in the stacking order, or 0 after the last.
    virtual WindowHandle NextWindow(WindowHandle window) = 0;
    /// The length of the window's title in characters; 0 for an untitled or vanished window.
    virtual int TitleLength(WindowHandle window) = 0;
    /// What a buffer of `capacity` characters receives: at most capacity - 1 characters of the title.
    virtual QString TitleText(WindowHandle window, int capacity) = 0;
    /// Whether nobody can see the window nor bring it up: never mapped, or unmapped without
    /// being minimised (a vanished window counts as withdrawn too).
    virtual bool Withdrawn(WindowHandle window) = 0;
    /// Brings the top-level window titled exactly `title` to the front with the keyboard focus.
    /// False when no such window exists any more or it could not be activated.
    virtual bool ActivateByTitle(const QString& title) = 0;
    /// Brings that very window to the front with the keyboard focus, whatever its title is now
    /// (a minimised one comes back); false when it is gone, withdrawn or was left behind.
    virtual bool ActivateWindow(WindowHandle window) = 0;
    /// Why the last ActivateByTitle or ActivateWindow gave false; only meaningful right after one did.
    virtual ActivationFailure LastActivationFailure() const { return ActivationFailure::NoSuchWindow; }
    /// Keeps the window above all ordinary windows (on) or returns it among them (off),
    /// without moving or resizing it.
    virtual void SetTopmost(WindowHandle window, bool on) = 0;
    /// The integrity level of the process that owns `window`, or of this program for 0: on
    /// Windows its mandatory label (0x2000 for a user's programs, 0x3000 for one run as
    /// administrator), whose keys a program below it cannot reach. Nothing where the desktop
    /// has no such levels or the process cannot be asked.
    virtual std::optional<unsigned> IntegrityLevel([[maybe_unused]] WindowHandle window) { return std::nullopt; }
};

} // namespace varno
