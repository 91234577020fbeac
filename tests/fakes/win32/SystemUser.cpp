/*
 * Gives a fixed answer on Windows, without asking the system.
 */
#include "fakes/SystemUser.h"

namespace varno::test {

bool FolderPermissionsBind()
{
    return false;
}

} // namespace varno::test
