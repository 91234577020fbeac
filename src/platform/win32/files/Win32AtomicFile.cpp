#include "platform/files/AtomicFile.h"

#include "platform/win32/files/Win32Errors.h"
#include "platform/win32/files/Win32FileClaim.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <windows.h>
// windows.h names ReplaceFileW so; ours is the one declared in AtomicFile.h.
#undef ReplaceFile

namespace varno {

namespace {

WriteOutcome Failed(DWORD code)
{
    using Failure = WriteOutcome::Failure;
    Failure failure = Failure::Other;
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        failure = Failure::NoSpace;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        failure = Failure::NoPermission;
        break;
    // Another program has the file open without sharing its deletion: ReplaceFileW cannot
    // move it aside.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
        failure = Failure::HeldOpen;
        break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        failure = Failure::FolderMissing;
        break;
    default:
        break;
    }
    return {failure, win32::SystemText(code)};
}

std::wstring Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Hidden by its leading dot from varno's own search, and never named like a settings file.
std::wstring SpareName(const QString& folder, const QString& name, const wchar_t* suffix)
{
    static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < 6; ++i)
        random += QChar(letters[QRandomGenerator::global()->bounded(36)]);
    return Native(folder + QStringLiteral("/.") + name + u'.' + random) + suffix;
}

bool WriteAll(HANDLE file, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr))
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// A file that must not be replaced by a new copy, and why; nothing for one that may be.
WriteOutcome Protection(const std::wstring& name, DWORD attributes)
{
    using Failure = WriteOutcome::Failure;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return {Failure::Unreadable, QStringLiteral("It is not a regular file.")};
    // A file its owner made read-only stays as it is, as on the other systems.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return {Failure::ReadOnlyFile, QStringLiteral("The file is read-only (its read-only attribute is set).")};
    const HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (known && information.nNumberOfLinks > 1)
        return {Failure::OtherLinks,
                QStringLiteral("The file has %1 names (hard links); a new copy would part it from the others.")
                    .arg(information.nNumberOfLinks)};
    return {};
}

// The names of ReplaceFile's new files and of the old files it moves aside, for `fileName`.
bool IsSpareName(const QString& entry, const QString& fileName)
{
    static const QRegularExpression tail(QStringLiteral("^[A-Za-z0-9]{6}(\\.old)?$"));
    const QString prefix = u'.' + fileName + u'.';
    return entry.size() > prefix.size() && entry.startsWith(prefix, Qt::CaseInsensitive)
           && tail.match(QStringView(entry).mid(prefix.size())).hasMatch();
}

} // namespace

WriteOutcome ReplaceFile(const QString& path, const QByteArray& bytes)
{
    // A link keeps pointing at the settings file: the file it names is the one replaced.
    const QFileInfo link(path);
    const QString target = link.isSymLink() && !link.canonicalFilePath().isEmpty() ? link.canonicalFilePath() : path;
    const QFileInfo info(target);
    const std::wstring targetName = Native(info.absoluteFilePath());
    const QString folder = info.absolutePath();

    const DWORD attributes = GetFileAttributesW(targetName.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (const WriteOutcome refused = Protection(targetName, attributes); !refused)
            return refused;
    }

    // Written through the system's cache to the disk, so that the rename never lands a file
    // whose contents are still only in memory.
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = SpareName(folder, info.fileName(), L"");
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return Failed(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE)
        return Failed(ERROR_FILE_EXISTS);

    const auto giveUp = [&](DWORD code) {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return Failed(code);
    };
    if (!WriteAll(file, bytes) || !FlushFileBuffers(file))
        return giveUp(GetLastError());
    const HANDLE written = file;
    file = INVALID_HANDLE_VALUE;
    if (!CloseHandle(written))
        return giveUp(GetLastError());
    // This program's claim on the file goes over to the new file once it has the name; the
    // old file keeps the lock until then. (ReplaceFileW refuses a replacement file that is open.)
    FileClaim* claim = exists ? win32::ClaimOn(info.absoluteFilePath()) : nullptr;
    const auto carryClaimOver = [&] {
        if (claim == nullptr)
            return;
        const HANDLE now = CreateFileW(targetName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (now != INVALID_HANDLE_VALUE && win32::LockAsClaim(now))
            claim->MoveTo(win32::ClaimDescriptorOf(now));
        else if (now != INVALID_HANDLE_VALUE)
            CloseHandle(now);
    };

    if (!exists) {
        if (!MoveFileExW(temporary.c_str(), targetName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return giveUp(GetLastError());
        carryClaimOver();
        return {};
    }

    // ReplaceFileW keeps the old file's security, attributes and creation time on the new one.
    // The old one goes to a backup name on the way, so that a replacement that fails half way
    // can put it back.
    const std::wstring backup = SpareName(folder, info.fileName(), L".old");
    if (ReplaceFileW(targetName.c_str(), temporary.c_str(), backup.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        DeleteFileW(backup.c_str());
        carryClaimOver();
        // Hidden or system, as the user made it (not every file system's ReplaceFileW carries
        // the attributes over); the contents are saved either way.
        constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                                | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if ((attributes & kKept) != 0)
            SetFileAttributesW(targetName.c_str(), attributes & kKept);
        return {};
    }
    const DWORD code = GetLastError();
    if (GetFileAttributesW(targetName.c_str()) == INVALID_FILE_ATTRIBUTES
        && GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES)
        MoveFileExW(backup.c_str(), targetName.c_str(), MOVEFILE_WRITE_THROUGH);
    return giveUp(code);
}

int RemoveLeftoverNewFiles(const QString& path)
{
    const QFileInfo link(path);
    const QFileInfo info(link.isSymLink() && !link.canonicalFilePath().isEmpty() ? link.canonicalFilePath() : path);
    const QDir folder(info.absolutePath());
    int removed = 0;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Only plain files of our exact pattern: a link of that name is not ours.
        if (!IsSpareName(entry.fileName(), info.fileName()) || entry.isSymLink())
            continue;
        if (DeleteFileW(Native(entry.absoluteFilePath()).c_str()))
            ++removed;
    }
    return removed;
}

} // namespace varno
