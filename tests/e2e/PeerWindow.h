#pragma once

#include "platform/WindowService.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

struct _XDisplay;

namespace varno::e2e {

/// The test peer (tests/peer/varno_peer) in a process of its own: a window with a title that
/// logs the keys it receives. Ends the process when destroyed.
class PeerWindow final {
public:
    struct Options {
        QString title;
        QString titleAs = QStringLiteral("both"); ///< both, wm (WM_NAME only) or none
        bool hidden = false;                     ///< created but never mapped
        int slowMs = 0;                          ///< time the peer spends on each key press
        QString geometry{};                      ///< "WxH+X+Y"; the peer's default when empty
    };

    /// Starts the peer and waits (bounded) until its window exists; IsReady tells whether it did.
    explicit PeerWindow(const Options& options);
    ~PeerWindow();
    PeerWindow(const PeerWindow&) = delete;
    PeerWindow& operator=(const PeerWindow&) = delete;

    bool IsReady() const { return window_ != 0; }
    WindowHandle Window() const { return window_; }
    /// One control command: "title TEXT", "map", "unmap", "raise", "iconify", "desktop N", "quit".
    void Command(const QString& line);
    /// Ends the peer at once, as a crashing browser would.
    void Kill();

    /// Every "press ..." line of the log so far.
    QStringList Presses() const;
    /// A press or release as the server stamped it.
    struct KeyTime {
        bool down = false;
        QString keysym; ///< the keysym name of the key's first level ("a", "Shift_L")
        qint64 ms = 0;  ///< the server's time
    };
    /// Every press and release so far, modifier keys included.
    std::vector<KeyTime> KeyTimes() const;
    /// The keys pressed so far as tokens (see KeyToken), modifier keys left out.
    QStringList Keys() const;
    /// Waits until at least `count` keys arrived, or `timeoutMs` passed; gives Keys().
    QStringList WaitForKeys(int count, int timeoutMs = 3000) const;
    /// Forgets the keys logged so far.
    void ClearLog();

private:
    QTemporaryDir folder_;
    QProcess process_;
    WindowHandle window_ = 0;
};

/// A log line "press <keysym> <modifiers> \"<text>\"" as a token to compare: the text the key
/// typed when it is printable (Shift is part of it), else the keysym name with Shift; Ctrl
/// and Alt in front: "a", "A", "Alt+a", "Ctrl+c", "Up", "Shift+Up", "Return", "€". Empty for a
/// modifier key.
QString KeyToken(const QString& pressLine);

/// The peer program and the sender tool, as the build placed them.
QString PeerProgram();
QString SendProgram();

/// Pretends to be the user, and looks at the server from outside the code under test.
class XProbe final {
public:
    XProbe();
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    /// The keys down on the server now, by their keysyms' names.
    QStringList KeysDown();
    /// The keysym names of the modifier keys that are down now.
    QStringList ModifiersDown();
    /// Presses or releases a key as the user would (through XTest, from this connection).
    void UserKey(const char* keysymName, bool press);
    /// Moves the pointer to (x, y) on the screen and clicks the left button there, as the
    /// user's mouse does (through XTest).
    void UserClick(int x, int y);
    /// Gives `window` the focus and raises it, as the user who clicks into another window.
    void UserFocuses(WindowHandle window);
    /// Presses the left button at (x, y), drags the pointer by (dx, dy) over `ms` milliseconds
    /// and lets go, as the user who moves a window by its title bar.
    void UserDrag(int x, int y, int dx, int dy, int ms);
    /// Takes the keyboard on the root window, as a window switcher or a screen lock does; true
    /// once the server granted it.
    bool GrabKeyboard();
    /// Lets the keyboard go; the number of key presses the grab brought.
    int UngrabKeyboard();
    /// The window that holds the focus.
    WindowHandle Focus();
    /// Whether the window is mapped and shown (not hidden, not minimised).
    bool Viewable(WindowHandle window);
    /// Whether the focus is in the window or inside it.
    bool HasFocus(WindowHandle window);
    /// Whether the window's _NET_WM_STATE lists _NET_WM_STATE_ABOVE.
    bool StateAbove(WindowHandle window);
    /// The window's place and size on the screen: "x,y wxh".
    QString Geometry(WindowHandle window);
    /// Locks or unlocks Caps Lock, as the user's Caps Lock key does.
    void LockCaps(bool on);
    /// Whether Caps Lock is locked now.
    bool CapsLocked();
    /// Whether any keycode carries `keysymName` now.
    bool KeyboardMapHas(const char* keysymName);

    /// Sends the window a _NET_WM_PING, as a window manager does to see whether it hangs, and
    /// waits up to `timeoutMs` for the answer; the milliseconds it took, or -1 without one.
    int PingAnswerMs(WindowHandle window, int timeoutMs);

private:
    _XDisplay* display_;
};

} // namespace varno::e2e
