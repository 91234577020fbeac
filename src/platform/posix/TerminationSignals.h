#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace varno {

/// SIGTERM, SIGINT and SIGHUP, caught so that they end the program at a point of its choosing
/// (after the unit of keys in flight) instead of where they strike: with a modifier held down,
/// or a teleport prompt half typed.
namespace termination_signals {

/// Catches the three from now on; one that someone else already handles is left alone.
void Catch();
/// The signal caught so far, 0 when none has come.
int Caught();
/// Ends the program by `signal`, as if it had not been caught.
[[noreturn]] void EndBy(int signal);

} // namespace termination_signals

/// Hands a caught signal to `onSignal` from the Qt event loop, at its next pass that handles
/// socket notifiers (a string of keys in flight does not).
class TerminationSignalWatch final {
public:
    explicit TerminationSignalWatch(std::function<void(int)> onSignal);
    ~TerminationSignalWatch();
    TerminationSignalWatch(const TerminationSignalWatch&) = delete;
    TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace varno
