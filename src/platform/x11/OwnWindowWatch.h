#pragma once

#include "platform/WindowService.h"

#include <QAbstractNativeEventFilter>

#include <functional>

namespace varno {

/// Tells when another client destroys the program's own main window: the program has no
/// window left to show a run in or to take a Stop, so it ends as on a close.
class OwnWindowWatch final : public QAbstractNativeEventFilter {
public:
    /// Watches `window` (a top-level window of this program's Qt connection) from now on.
    OwnWindowWatch(WindowHandle window, std::function<void()> onDestroyed);
    ~OwnWindowWatch() override;
    OwnWindowWatch(const OwnWindowWatch&) = delete;
    OwnWindowWatch& operator=(const OwnWindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    WindowHandle window_;
    std::function<void()> onDestroyed_;
    bool told_ = false;
};

} // namespace varno
