#include "run/AppContext.h"

#include "platform/ProgramEnd.h"

namespace varno {

void AppContext::QuitProgram()
{
    services.programEnd.EndNow();
}

} // namespace varno
