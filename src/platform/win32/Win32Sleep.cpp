#include "platform/Sleep.h"

#include <windows.h>

#include <mmsystem.h>

namespace varno {

void SleepFor(std::chrono::microseconds duration)
{
    if (duration.count() <= 0)
        return;
    // With the system timer at its finest for the time: the default tick of about 16 ms would
    // stretch a pause of one millisecond sixteenfold.
    timeBeginPeriod(1);
    Sleep(static_cast<DWORD>((duration.count() + 999) / 1000));
    timeEndPeriod(1);
}

} // namespace varno
