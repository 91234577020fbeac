#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace varno::test {

/// A small tmpfs (64 KiB, or the options given) over a folder, which a test fills up to the last
/// byte; only root mounts one.
class SmallFileSystem final {
public:
    explicit SmallFileSystem(const QString& folder, const char* options = "size=64k,mode=0755")
        : folder_(QFile::encodeName(folder))
    {
        if (geteuid() == 0)
            mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool IsMounted() const { return mounted_; }

    /// Writes a filler file until the file system refuses another byte.
    bool Fill()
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
    void Free() { ::unlink((folder_ + "/filler").constData()); }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

} // namespace varno::test
