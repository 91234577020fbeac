#pragma once

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace varno {

/// An opaque window of the desktop's window system; 0 stands for no window.
using WindowHandle = std::uint64_t;

/// Why an activation gave false.
enum class ActivationFailure {
    NoSuchWindow,      ///< no window has the title any more, or it cannot take the focus
    NotBroughtToFront, ///< the window is there and was asked for, but the desktop left it behind
    Hidden             ///< the window is there but withdrawn: unmapped and not minimised
};

/// The desktop's window system, as far as the browser link and the main window need it. The
/// walk of the windows, the titles' cut and the search by title are this class's own, the same
/// on every desktop; a backend gives the system's calls beneath them.
class WindowService {
public:
    WindowService() = default;
    WindowService(const WindowService&) = delete;
    WindowService& operator=(const WindowService&) = delete;
    virtual ~WindowService() = default;

    /// Tells the service which window is the program's own main window.
    void RegisterOwnWindow(WindowHandle own) { own_ = own; }
    /// The handle of the program's own main window (0 before it has one).
    WindowHandle OwnWindow() const { return own_; }
    /// The top-level window at the front of the stacking order, or 0. The order is read once
    /// here: a window that closes in the middle of a walk does not end it there.
    WindowHandle FirstWindow(WindowHandle own);
    /// The top-level window behind `window` in the stacking order FirstWindow read, or 0 after
    /// the last.
    WindowHandle NextWindow(WindowHandle window);
    /// The length of the window's title in characters; 0 for an untitled or vanished window.
    int TitleLength(WindowHandle window);
    /// What a buffer of `capacity` characters receives: at most capacity - 1 characters of the
    /// title, never half a surrogate pair.
    QString TitleText(WindowHandle window, int capacity);
    /// Brings the top-level window titled exactly `title` to the front with the keyboard focus;
    /// else one whose title differs only by trailing blanks (the search removes them before it
    /// asks). A withdrawn namesake is passed over. False when no such window exists any more or
    /// it could not be activated.
    bool ActivateByTitle(const QString& title);

    /// Whether nobody can see the window nor bring it up: never mapped, or unmapped without
    /// being minimised (a vanished window counts as withdrawn too).
    virtual bool Withdrawn(WindowHandle window) = 0;
    /// Brings that very window to the front with the keyboard focus, whatever its title is now
    /// (a minimised one comes back); false when it is gone, withdrawn or was left behind. 0,
    /// no window, fails as NoSuchWindow, and no window takes keys until the next success.
    virtual bool ActivateWindow(WindowHandle window) = 0;
    /// Why the last ActivateByTitle or ActivateWindow gave false; only meaningful right after one did.
    virtual ActivationFailure LastActivationFailure() const { return ActivationFailure::NoSuchWindow; }
    /// Keeps the window above all ordinary windows (on) or returns it among them (off),
    /// without moving or resizing it.
    virtual void SetTopmost(WindowHandle window, bool on) = 0;

protected:
    /// Every top-level window, front to back, as the system lists them now.
    virtual std::vector<WindowHandle> StackingOrder() = 0;
    /// The window's whole title; empty for an untitled or vanished window.
    virtual QString TitleOf(WindowHandle window) = 0;

private:
    WindowHandle own_ = 0;
    std::vector<WindowHandle> walk_;
    std::unordered_map<WindowHandle, std::size_t> walkIndex_;
};

} // namespace varno
