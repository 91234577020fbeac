/*
 * Mounts a tmpfs over a folder for the object's lifetime, if the effective user is root. Fill
 * writes single bytes to leave no gap and succeeds only on ENOSPC; Free deletes the filler.
 */
#include "fakes/SmallFileSystem.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace varno::test {

SmallFileSystem::SmallFileSystem(const QString& folder, const char* options)
    : folder_(QFile::encodeName(folder))
{
    if (geteuid() == 0)
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH unhooks the folder at once, even while a file in it is open.
    if (mounted_)
        ::umount2(folder_.constData(), MNT_DETACH);
}

bool SmallFileSystem::Fill()
{
    const int fd = ::open((folder_ + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(512, 'x');
    while (::write(fd, block.constData(), 1) == 1 || errno == EINTR) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

void SmallFileSystem::Free()
{
    ::unlink((folder_ + "/filler").constData());
}

} // namespace varno::test
