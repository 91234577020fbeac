#pragma once

#include <QString>

#include <sys/types.h>

namespace varno {

/// An exclusive claim of this program on one file, held while the object lives: a second claim
/// on the same file, by any of its names (links, hard links) and from any environment, fails
/// while this one is held, also in another process. It is a lock on the file itself (flock on
/// a descriptor opened for reading, so a read-only file or folder can be claimed), released by
/// the system when the program dies; ReplaceFile of the file carries it over to the new file.
class FileClaim final {
public:
    enum class Result {
        Claimed,
        /// Another claim holds the file.
        HeldElsewhere,
        /// Another program holds the file open and shares it with no reader (Windows' sharing
        /// rules; POSIX systems have none), so it could not be claimed; `Reason()` says why.
        InUse,
        /// The file could not be locked; `Reason()` says why.
        Failed,
    };

    FileClaim() = default;
    ~FileClaim();
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;

    /// Claims the file at `path` (which must be there) for as long as this object lives.
    Result Take(const QString& path);
    /// Why the last Take failed, in the system's words.
    const QString& Reason() const { return reason_; }

    /// The claim of this program on the file with this device and inode, if any (for ReplaceFile).
    static FileClaim* HeldOn(dev_t device, ino_t inode);
    /// Moves the claim to the file open as `fd`, locked already, which takes its place; the
    /// claim owns `fd` from now on (for ReplaceFile).
    void MoveTo(int fd);

private:
    void Release();

    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    QString reason_;
};

} // namespace varno
