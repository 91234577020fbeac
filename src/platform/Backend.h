#pragma once

#include "platform/WindowService.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace varno {

class DesktopNotices;
class KeySender;
class UserInputWatch;

/// The desktop the program drives (X11 or Windows, whichever backend the build links), set
/// up in two steps around Qt's application object.
class Backend {
public:
    /// Before the application object: nothing, having said why in one line on stderr, when
    /// there is no desktop to drive. Chooses Qt's platform.
    static std::unique_ptr<Backend> Prepare();

    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
    virtual ~Backend() = default;

    /// After the application object: connects to the desktop; false (said on stderr) when
    /// that fails.
    virtual bool Open() = 0;
    /// The window service and the key sender; only after a successful Open.
    virtual WindowService& Windows() = 0;
    virtual KeySender& Keys() = 0;
    /// The watch of the user's own keys and clicks during a run; only after a successful Open.
    virtual UserInputWatch& UserInput() = 0;
    /// The desktop's notifications, sent as `appName` with the icon `iconName`.
    virtual std::unique_ptr<DesktopNotices> MakeNotices(const QString& appName, const QString& iconName) = 0;

    /// What a Watch… call watches, for as long as it lives.
    class Watch {
    public:
        virtual ~Watch() = default;
    };
    /// A watch that owns what it watches with: the watcher lives as long as the watch.
    template <typename Watcher>
    class Owning final : public Watch {
    public:
        template <typename... Args>
        explicit Owning(Args&&... args) : watcher_(std::forward<Args>(args)...) {}

    private:
        Watcher watcher_;
    };
    /// Hands a request from outside to end the program (a terminating signal) to `onRequest`
    /// from the event loop, with the call that then ends the program as the request asked.
    virtual std::unique_ptr<Watch> WatchEndRequests(std::function<void(std::function<void()> end)> onRequest) = 0;
    /// Calls `onDestroyed` when another client destroys `window`, the program's main window.
    virtual std::unique_ptr<Watch> WatchOwnWindow(WindowHandle window, std::function<void()> onDestroyed) = 0;
};

} // namespace varno
