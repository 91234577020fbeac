#include "platform/posix/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace varno {

namespace {

std::atomic<int> caughtSignal{0};
// The self-pipe: a handler may only write, and the event loop wakes up on the read end.
int wakePipe[2] = {-1, -1};

extern "C" void OnTerminatingSignal(int signal)
{
    caughtSignal.store(signal);
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    }
}

} // namespace

namespace termination_signals {

void Catch()
{
    static const bool installed = [] {
        if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
            wakePipe[0] = wakePipe[1] = -1;
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction previous {};
            if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL)
                continue; // someone else handles it; leave theirs alone
            struct sigaction action {};
            action.sa_handler = OnTerminatingSignal;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

int Caught()
{
    return caughtSignal.load();
}

void EndBy(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    _exit(128 + signal); // not reached unless the signal is blocked
}

} // namespace termination_signals

TerminationSignalWatch::TerminationSignalWatch(std::function<void(int)> onSignal)
{
    termination_signals::Catch();
    if (wakePipe[0] < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [onSignal = std::move(onSignal)] {
                         char bytes[16];
                         while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
                         }
                         if (const int signal = termination_signals::Caught(); signal != 0)
                             onSignal(signal);
                     });
}

TerminationSignalWatch::~TerminationSignalWatch() = default;

} // namespace varno
