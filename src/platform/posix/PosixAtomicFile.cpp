#include "platform/files/AtomicFile.h"

#include "platform/files/FileClaim.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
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

// The file that `path` names once every symbolic link on the way is followed, also when it is
// not there (a link whose file was deleted gets the file back, not replaced by a plain file).
QString LinkTarget(const QString& path)
{
    QString target = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            return target;
        target = info.symLinkTarget();
    }
    return target; // a loop: the rename fails on it and says so
}

QString UserName(uid_t uid)
{
    const passwd* user = ::getpwuid(uid);
    return user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("uid %1").arg(uid);
}

// Why an existing file must not be replaced, if it must not.
WriteOutcome Protection(const struct stat& file)
{
    using Failure = WriteOutcome::Failure;
    if ((file.st_mode & S_IWUSR) == 0)
        return {Failure::ReadOnlyFile, QStringLiteral("The file is read-only (its owner may not write it).")};
    const uid_t self = ::geteuid();
    // Root may save a user's file; the new copy is given back to the file's owner.
    if (self != 0 && file.st_uid != self)
        return {Failure::OtherOwner, QStringLiteral("The file belongs to %1, and varno runs as %2.")
                                         .arg(UserName(file.st_uid), UserName(self))};
    if (file.st_nlink > 1)
        return {Failure::OtherLinks,
                QStringLiteral("The file has %1 names (hard links); a new copy would part it from the others.")
                    .arg(file.st_nlink)};
    return {};
}

// The name of a new file of ReplaceFile for `fileName`, as mkostemp fills it in.
bool IsNewFileName(const QByteArray& entry, const QByteArray& fileName)
{
    const QByteArray prefix = '.' + fileName + '.';
    if (entry.size() != prefix.size() + 6 || !entry.startsWith(prefix))
        return false;
    return std::all_of(entry.begin() + prefix.size(), entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

} // namespace

WriteOutcome ReplaceFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(LinkTarget(path));
    const QByteArray targetName = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());

    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    mode_t mode = 0;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return {WriteOutcome::Failure::Unreadable, QStringLiteral("It is not a regular file.")};
        if (const WriteOutcome refused = Protection(old); !refused)
            return refused;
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

    int claimFd = -1;
    const auto giveUp = [&](int code) {
        ::close(fd);
        if (claimFd >= 0)
            ::close(claimFd);
        ::unlink(temporary.data());
        return Failed(code);
    };
    // Owner and group first: a change of owner clears the set-id bits of the mode.
    struct stat made {};
    if (exists && ::fstat(fd, &made) == 0 && (made.st_gid != old.st_gid || made.st_uid != old.st_uid)) {
        const uid_t owner = ::geteuid() == 0 ? old.st_uid : uid_t(-1);
        if (::fchown(fd, owner, old.st_gid) != 0) {
            WriteOutcome kept = giveUp(errno);
            kept.reason = QStringLiteral("The new copy could not keep the file's group (%1).").arg(kept.reason);
            return kept;
        }
    }
    if (::fchmod(fd, mode) != 0)
        return giveUp(errno);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        return giveUp(errno);
    // This program's claim on the file goes over to the new file before it takes the name.
    FileClaim* claim = exists ? FileClaim::HeldOn(old.st_dev, old.st_ino) : nullptr;
    if (claim != nullptr) {
        claimFd = ::open(temporary.data(), O_RDONLY | O_CLOEXEC);
        if (claimFd < 0 || ::flock(claimFd, LOCK_EX | LOCK_NB) != 0)
            return giveUp(errno);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        if (claimFd >= 0)
            ::close(claimFd);
        ::unlink(temporary.data());
        return Failed(code);
    }
    if (::rename(temporary.data(), targetName.constData()) != 0) {
        const int code = errno;
        if (claimFd >= 0)
            ::close(claimFd);
        ::unlink(temporary.data());
        return Failed(code);
    }
    if (claim != nullptr)
        claim->MoveTo(claimFd);
    SyncFolder(folder);
    return {};
}

int RemoveLeftoverNewFiles(const QString& path)
{
    const QFileInfo info(LinkTarget(path));
    const QByteArray fileName = QFile::encodeName(info.fileName());
    DIR* folder = ::opendir(QFile::encodeName(info.absolutePath()).constData());
    if (folder == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        struct stat file {};
        // Only plain files of our exact pattern: a link or a folder of that name is not ours.
        if (!IsNewFileName(name, fileName) || ::fstatat(::dirfd(folder), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(file.st_mode))
            continue;
        if (::unlinkat(::dirfd(folder), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

} // namespace varno
