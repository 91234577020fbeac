/*
 * Signals a stop to waiting tool runs, or ends the program through its service.
 */
#include "shell/AppContext.h"

#include "platform/EventLoop.h"
#include "platform/ProgramEnd.h"

namespace varno {

void AppContext::RequestStop()
{
    // Set before the wake-up, so that a woken wait already finds it true.
    StopRequested = true;
    services.loop.WakeUp();
}

void AppContext::QuitProgram()
{
    services.programEnd.EndNow();
}

} // namespace varno
