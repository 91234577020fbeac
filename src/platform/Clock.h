#pragma once

#include <QDateTime>

namespace varno {

/// The current date and time.
class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    /// The local date and time now.
    virtual QDateTime Now() = 0;
};

} // namespace varno
