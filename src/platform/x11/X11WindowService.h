#pragma once

#include "platform/WindowService.h"

#include <unordered_map>
#include <vector>

namespace varno {

class X11Connection;

/// The window system of an X11 desktop (under Wine the browser's windows are X11 windows).
/// Handles are the client windows, the ones that carry the titles.
class X11WindowService final : public WindowService {
public:
    explicit X11WindowService(X11Connection& connection);

    void RegisterOwnWindow(WindowHandle own) override { own_ = own; }
    WindowHandle OwnWindow() override { return own_; }
    WindowHandle FirstWindow(WindowHandle own) override;
    WindowHandle NextWindow(WindowHandle window) override;
    int TitleLength(WindowHandle window) override;
    QString TitleText(WindowHandle window, int capacity) override;
    bool Withdrawn(WindowHandle window) override;
    bool ActivateByTitle(const QString& title) override;
    bool ActivateWindow(WindowHandle window) override;
    ActivationFailure LastActivationFailure() const override { return lastFailure_; }
    void SetTopmost(WindowHandle window, bool on) override;

private:
    X11Connection& connection_;
    ActivationFailure lastFailure_ = ActivationFailure::NoSuchWindow;
    WindowHandle own_ = 0;
    // The stacking order as FirstWindow found it, so that NextWindow costs no round trip.
    std::vector<WindowHandle> walk_;
    std::unordered_map<WindowHandle, std::size_t> walkIndex_;
};

} // namespace varno
