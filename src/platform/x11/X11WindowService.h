#pragma once

#include "platform/WindowService.h"

#include <vector>

namespace varno {

class X11Connection;

/// The window system of an X11 desktop (under Wine the browser's windows are X11 windows).
/// Handles are the client windows, the ones that carry the titles.
class X11WindowService final : public WindowService {
public:
    explicit X11WindowService(X11Connection& connection);

    bool Withdrawn(WindowHandle window) override;
    bool ActivateWindow(WindowHandle window) override;
    ActivationFailure LastActivationFailure() const override { return lastFailure_; }
    void SetTopmost(WindowHandle window, bool on) override;

protected:
    std::vector<WindowHandle> StackingOrder() override;
    QString TitleOf(WindowHandle window) override;

private:
    X11Connection& connection_;
    ActivationFailure lastFailure_ = ActivationFailure::NoSuchWindow;
};

} // namespace varno
