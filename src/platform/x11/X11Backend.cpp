#include "platform/Backend.h"
#include "platform/DesktopNotices.h"
#include "platform/UserInput.h"
#include "platform/dbus/DBusNotices.h"

#include "platform/x11/OwnWindowWatch.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11UserInput.h"
#include "platform/x11/X11WindowService.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace varno {

namespace {

// One line when no X server can be reached: varno drives X11 windows, also in a Wayland session
// (through Xwayland), and Qt would otherwise abort with a page of platform plugin text.
bool CanReachXDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (wayland != nullptr && *wayland != '\0')
            std::fputs("varno: no X display (DISPLAY is not set): varno drives the browser's X11 "
                       "windows, and this Wayland session offers no Xwayland\n",
                       stderr);
        else
            std::fputs("varno: no X display (DISPLAY is not set); it drives the browser's X11 "
                       "windows, so start it on a desktop, or try it with: xvfb-run -a varno\n",
                       stderr);
        return false;
    }
    if (!X11Connection::CanReach()) {
        std::fprintf(stderr, "varno: cannot reach the X display %s (DISPLAY); it drives the "
                             "browser's X11 windows and needs one\n", display);
        return false;
    }
    return true;
}

class X11Backend final : public Backend {
public:
    // Reading the font configuration (a few milliseconds of files and parsing, needed for
    // the first text) does not wait for the display: it runs beside Qt's set-up of the display.
    X11Backend() : fontConfiguration_([] { FcInit(); }) {}
    ~X11Backend() override
    {
        if (fontConfiguration_.joinable())
            fontConfiguration_.join();
    }

    bool Open() override
    {
        fontConfiguration_.join();
        connection_ = X11Connection::Open();
        if (!connection_) {
            std::fputs("varno: cannot open the X display named by DISPLAY\n", stderr);
            return false;
        }
        windows_ = std::make_unique<X11WindowService>(*connection_);
        keys_ = std::make_unique<X11KeySender>(*connection_);
        // An earlier run killed in the middle of a key string may have left a modifier held, and
        // the user's keys would come out modified; nobody types into varno while it starts.
        if (const int released = keys_->ReleaseKeysLeftHeld(); released > 0)
            std::fprintf(stderr, "varno: released %d key(s) that an earlier run left held\n", released);
        input_ = std::make_unique<X11UserInputWatch>(*connection_);
        keys_->SetUserInput(input_.get());
        return true;
    }

    WindowService& Windows() override { return *windows_; }
    KeySender& Keys() override { return *keys_; }
    UserInputWatch& UserInput() override { return *input_; }
    std::unique_ptr<DesktopNotices> MakeNotices(const QString& appName, const QString& iconName) override
    {
        return std::make_unique<DBusNotices>(appName, iconName);
    }

    // SIGTERM, SIGINT and SIGHUP.
    std::unique_ptr<Watch> WatchEndRequests(std::function<void(std::function<void()> end)> onRequest) override
    {
        return std::make_unique<Owning<TerminationSignalWatch>>([onRequest = std::move(onRequest)](int signal) {
            onRequest([signal] { termination_signals::EndBy(signal); });
        });
    }

    std::unique_ptr<Watch> WatchOwnWindow(WindowHandle window, std::function<void()> onDestroyed) override
    {
        return std::make_unique<Owning<OwnWindowWatch>>(window, std::move(onDestroyed));
    }

private:
    std::thread fontConfiguration_;
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<X11WindowService> windows_;
    std::unique_ptr<X11KeySender> keys_;
    std::unique_ptr<X11UserInputWatch> input_;
};

} // namespace

std::unique_ptr<Backend> Backend::Prepare()
{
    if (!CanReachXDisplay())
        return nullptr;
    // Only X11 is driven for real: the browser runs under Wine, whose windows are X11 windows.
    qputenv("QT_QPA_PLATFORM", "xcb");
    return std::make_unique<X11Backend>();
}

} // namespace varno
