#include "fakes/SmallFileSystem.h"

namespace varno::test {

// Windows has no file system a test may mount over a folder; the tests that need a full disk
// skip there, and the failing-store fakes cover the rest.
SmallFileSystem::SmallFileSystem(const QString&, const char*) {}
SmallFileSystem::~SmallFileSystem() = default;

bool SmallFileSystem::Fill()
{
    return false;
}

void SmallFileSystem::Free() {}

} // namespace varno::test
