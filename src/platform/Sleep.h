#pragma once

#include <chrono>

namespace varno {

/// Sleeps the calling thread for `duration` (nothing for 0 or less), as finely as the system
/// allows: the key pace needs pauses of a millisecond, not of the system's default tick.
void SleepFor(std::chrono::microseconds duration);

} // namespace varno
