#include "run/AppContext.h"

#include "platform/ProgramEnd.h"
#include "run/RunOwner.h"

namespace varno {

void AppContext::QuitProgram()
{
    // A teleport or a chat line in flight is typed to its end first: half of one is a prompt
    // left open in the browser.
    runs.EndAfterUnit([this] { services.programEnd.EndNow(); });
}

} // namespace varno
