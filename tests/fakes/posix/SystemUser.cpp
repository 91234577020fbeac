/*
 * Goes by the effective user, whose rights decide file access.
 */
#include "fakes/SystemUser.h"

#include <unistd.h>

namespace varno::test {

bool FolderPermissionsBind()
{
    return ::geteuid() != 0;
}

} // namespace varno::test
