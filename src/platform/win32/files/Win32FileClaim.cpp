#include "platform/files/FileClaim.h"

#include "platform/win32/files/Win32Errors.h"
#include "platform/win32/files/Win32FileClaim.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <unordered_map>

namespace varno {

namespace {

// The claims this program holds, by the path they were taken on, so that a save can carry
// its file's claim over.
std::unordered_map<FileClaim*, QString>& Held()
{
    static std::unordered_map<FileClaim*, QString> held;
    return held;
}

// Windows compares file names without regard to case.
QString Key(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toLower();
}
} // namespace

namespace win32 {

FileClaim* ClaimOn(const QString& path)
{
    const QString key = Key(path);
    for (const auto& [claim, claimed] : Held()) {
        if (claimed == key)
            return claim;
    }
    return nullptr;
}

bool LockAsClaim(HANDLE file)
{
    // One byte far beyond the end of any settings file: the lock keeps other claims off and
    // leaves every byte of the file readable and writable, to us and to other programs.
    OVERLAPPED place{};
    place.Offset = 0xffffffff;
    place.OffsetHigh = 0x7fffffff;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place) != FALSE;
}

int ClaimDescriptorOf(HANDLE file)
{
    return _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY);
}

} // namespace win32

FileClaim::~FileClaim()
{
    Release();
}

void FileClaim::Release()
{
    if (fd_ < 0)
        return;
    _close(fd_); // closes the handle, which lets go of the lock
    fd_ = -1;
    Held().erase(this);
}

FileClaim::Result FileClaim::Take(const QString& path)
{
    Release();
    reason_.clear();
    // Shared for every use, deleting and renaming too: the claim must not keep saves (ours or
    // an editor's) from replacing the file.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        reason_ = win32::SystemText(code);
        return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ? Result::InUse : Result::Failed;
    }
    if (!win32::LockAsClaim(file)) {
        const DWORD code = GetLastError();
        CloseHandle(file);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
            return Result::HeldElsewhere;
        reason_ = win32::SystemText(code);
        return Result::Failed;
    }
    const int fd = win32::ClaimDescriptorOf(file);
    if (fd < 0) {
        CloseHandle(file);
        reason_ = win32::SystemText(ERROR_TOO_MANY_OPEN_FILES);
        return Result::Failed;
    }
    MoveTo(fd);
    Held()[this] = Key(path);
    return Result::Claimed;
}

// Windows' saves find a claim by its path (win32::ClaimOn); a file there has no device and
// inode numbers of the POSIX kind.
FileClaim* FileClaim::HeldOn(dev_t, ino_t)
{
    return nullptr;
}

void FileClaim::MoveTo(int fd)
{
    // The new file is locked before it takes the old one's place, so the name is never free.
    if (fd_ >= 0)
        _close(fd_);
    fd_ = fd;
    device_ = 0;
    inode_ = 0;
}

} // namespace varno
