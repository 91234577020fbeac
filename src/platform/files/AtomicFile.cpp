#include "platform/files/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varno {

namespace {

WriteOutcome Failed(int code)
{
    using Failure = WriteOutcome::Failure;
    Failure failure = Failure::Other;
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        failure = Failure::NoSpace;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        failure = Failure::NoPermission;
        break;
    case ENOENT:
    case ENOTDIR:
        failure = Failure::FolderMissing;
        break;
    default:
        break;
    }
    return {failure, QString::fromLocal8Bit(std::strerror(code))};
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Makes the rename itself durable; a file system that cannot sync a folder loses nothing by it.
void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

WriteOutcome ReplaceFile(const QString& path, const QByteArray& bytes)
{
    // A link keeps pointing at the settings file: the file it names is the one replaced.
    const QFileInfo link(path);
    const QString target = link.isSymLink() && !link.canonicalFilePath().isEmpty() ? link.canonicalFilePath() : path;
    const QFileInfo info(target);
    const QByteArray targetName = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());

    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    mode_t mode = 0;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // Hidden, and never named like a settings file, so the search never finds a leftover one.
    const QByteArray pattern = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
    std::vector<char> temporary(pattern.constData(), pattern.constData() + pattern.size() + 1);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed(errno);

    const auto giveUp = [&](int code) {
        ::close(fd);
        ::unlink(temporary.data());
        return Failed(code);
    };
    if (::fchmod(fd, mode) != 0)
        return giveUp(errno);
    // Root saving a user's file leaves it the user's.
    if (exists && ::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return giveUp(errno);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        return giveUp(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.data());
        return Failed(code);
    }
    if (::rename(temporary.data(), targetName.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.data());
        return Failed(code);
    }
    SyncFolder(folder);
    return {};
}

} // namespace varno
