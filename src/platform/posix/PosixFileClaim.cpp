#include "platform/files/FileClaim.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varno {

namespace {

// The claims this program holds, so that a save can carry its file's claim over.
std::vector<FileClaim*>& Held()
{
    static std::vector<FileClaim*> held;
    return held;
}

} // namespace

FileClaim::~FileClaim()
{
    Release();
}

void FileClaim::Release()
{
    if (fd_ < 0)
        return;
    ::close(fd_); // lets go of the lock
    fd_ = -1;
    auto& held = Held();
    held.erase(std::remove(held.begin(), held.end(), this), held.end());
}

FileClaim::Result FileClaim::Take(const QString& path)
{
    Release();
    reason_.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        reason_ = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK)
            return Result::HeldElsewhere;
        reason_ = QString::fromLocal8Bit(std::strerror(code));
        return Result::Failed;
    }
    MoveTo(fd);
    Held().push_back(this);
    return Result::Claimed;
}

FileClaim* FileClaim::HeldOn(dev_t device, ino_t inode)
{
    for (FileClaim* claim : Held()) {
        if (claim->device_ == device && claim->inode_ == inode)
            return claim;
    }
    return nullptr;
}

void FileClaim::MoveTo(int fd)
{
    struct stat file {};
    ::fstat(fd, &file);
    // The new file is locked before it takes the old one's place, so the name is never free.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    device_ = file.st_dev;
    inode_ = file.st_ino;
}

} // namespace varno
