#pragma once

// Only .cpp files include this: Xlib's macros clash with Qt's headers.

#include <X11/Xlib.h>

namespace varno::x11 {

/// Installs the tolerant error handler and the handler for a lost connection (once).
void InstallErrorHandlers();

/// Counts the X errors that arrive while it lives. The process-wide error handler tolerates
/// every error (windows vanish between two requests); code that must know asks a trap.
class ErrorTrap final {
public:
    explicit ErrorTrap(Display* display);
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    /// Waits until the server has handled every request so far; true when one failed.
    bool Failed();

private:
    Display* display_;
    unsigned long errorsAtStart_;
};

} // namespace varno::x11
