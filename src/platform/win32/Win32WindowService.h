#pragma once

#include "platform/WindowService.h"

#include <vector>

namespace varno {

class KeyTarget;

/// The window system of Windows: the top-level windows in their stacking order, their
/// titles, activation through the foreground lock, and the topmost band.
class Win32WindowService final : public WindowService {
public:
    explicit Win32WindowService(KeyTarget& keyTarget);

    bool Withdrawn(WindowHandle window) override;
    bool ActivateWindow(WindowHandle window) override;
    ActivationFailure LastActivationFailure() const override { return lastFailure_; }
    void SetTopmost(WindowHandle window, bool on) override;

protected:
    std::vector<WindowHandle> StackingOrder() override;
    QString TitleOf(WindowHandle window) override;

private:
    KeyTarget& keyTarget_;
    ActivationFailure lastFailure_ = ActivationFailure::NoSuchWindow;
};

} // namespace varno
