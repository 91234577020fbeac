#pragma once

#include "platform/KeySender.h"
#include "platform/WindowService.h"

#include <memory>

namespace varno {

/// A connection of our own to the X server, with an error handler that survives windows
/// vanishing under our feet.
class X11Connection final {
public:
    /// Opens the display named by $DISPLAY; nothing when there is no X server.
    static std::unique_ptr<X11Connection> Open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

private:
    X11Connection() = default;
};

/// The window system of an X11 desktop (under Wine the browser's windows are X11 windows).
class X11WindowService final : public WindowService {
public:
    explicit X11WindowService(X11Connection& connection);

    void RegisterOwnWindow(WindowHandle own) override { own_ = own; }
    WindowHandle OwnWindow() override { return own_; }
    WindowHandle FirstWindow(WindowHandle own) override;
    WindowHandle NextWindow(WindowHandle window) override;
    int TitleLength(WindowHandle window) override;
    QString TitleText(WindowHandle window, int capacity) override;
    bool ActivateByTitle(const QString& title) override;
    void SetTopmost(WindowHandle window, bool on) override;

private:
    X11Connection& connection_;
    WindowHandle own_ = 0;
};

/// Keystrokes through the XTest extension.
class X11KeySender final : public KeySender {
public:
    explicit X11KeySender(X11Connection& connection);

    bool SendKeyString(const QString& keys, bool wait) override;

private:
    X11Connection& connection_;
};

} // namespace varno
