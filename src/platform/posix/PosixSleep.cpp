#include "platform/Sleep.h"

#include <ctime>

namespace varno {

void SleepFor(std::chrono::microseconds duration)
{
    if (duration.count() <= 0)
        return;
    timespec wait{static_cast<time_t>(duration.count() / 1'000'000),
                  static_cast<long>(duration.count() % 1'000'000) * 1000};
    // A signal cuts the sleep short; callers look at their stop flag after it anyway.
    nanosleep(&wait, nullptr);
}

} // namespace varno
