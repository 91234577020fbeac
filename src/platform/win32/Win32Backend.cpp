#include "platform/Backend.h"
#include "platform/DesktopNotices.h"
#include "platform/UserInput.h"

#include "platform/win32/Win32KeySender.h"
#include "platform/KeyTarget.h"
#include "platform/win32/Win32SessionEnd.h"
#include "platform/win32/Win32TrayNotices.h"
#include "platform/win32/Win32UserInput.h"
#include "platform/win32/Win32WindowService.h"

#include <cstdio>
#include <utility>

namespace varno {

namespace {

class Win32Backend final : public Backend {
public:
    bool Open() override
    {
        windows_ = std::make_unique<Win32WindowService>(keyTarget_);
        keys_ = std::make_unique<Win32KeySender>(keyTarget_);
        // An earlier run ended in the middle of a key may have left a modifier held, and the
        // user's keys would come out modified; nobody types into varno while it starts.
        if (const int released = keys_->ReleaseKeysLeftHeld(); released > 0)
            std::fprintf(stderr, "varno: released %d key(s) that an earlier run left held\n", released);
        keys_->SetUserInput(&input_);
        return true;
    }

    WindowService& Windows() override { return *windows_; }
    KeySender& Keys() override { return *keys_; }
    UserInputWatch& UserInput() override { return input_; }
    // The notification area; the icon is the program's own window icon.
    std::unique_ptr<DesktopNotices> MakeNotices(const QString& appName, const QString&) override
    {
        return std::make_unique<Win32TrayNotices>(appName);
    }

    // Windows has no SIGTERM or SIGHUP, and varno.exe is a GUI program without a console, so
    // no console control event (Ctrl+C, a console closed) reaches it either: the session's
    // end is the one request from outside.
    std::unique_ptr<Watch> WatchEndRequests(std::function<void(std::function<void()>)> onRequest) override
    {
        return std::make_unique<Owning<Win32SessionEndWatch>>(std::move(onRequest),
                                                              [this] { return windows_->OwnWindow(); });
    }

    // Windows lets only the thread that made a window destroy it: no other program can take
    // varno's window away from it, so there is nothing to watch.
    std::unique_ptr<Watch> WatchOwnWindow(WindowHandle, std::function<void()>) override
    {
        return std::make_unique<Watch>();
    }

private:
    KeyTarget keyTarget_;
    std::unique_ptr<Win32WindowService> windows_;
    std::unique_ptr<Win32KeySender> keys_;
    Win32UserInputWatch input_;
};

} // namespace

std::unique_ptr<Backend> Backend::Prepare()
{
    // Windows always has its desktop; Qt's own "windows" platform is the default there.
    return std::make_unique<Win32Backend>();
}

} // namespace varno
