#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace varno {

/// How a write ended: on disk, or why not.
struct WriteOutcome {
    enum class Failure {
        None,
        /// The disk or the user's quota is full.
        NoSpace,
        /// The folder or the file may not be written (permissions, a read-only file system).
        NoPermission,
        /// The folder that should hold the file is not there.
        FolderMissing,
        /// The file is there but cannot be read, or is no regular file; it is never replaced.
        Unreadable,
        /// The file's owner has no write permission on it: varno leaves such a file alone.
        ReadOnlyFile,
        /// The file belongs to another user than the one varno runs as; a new copy would
        /// belong to the wrong user.
        OtherOwner,
        /// The file has other names (hard links); a new copy would split it from them.
        OtherLinks,
        /// Another program holds the file open and shares it with no one who would replace it
        /// (Windows' sharing rules; POSIX systems have none).
        HeldOpen,
        /// The names or values cannot be stored in this file (a name that would not read back,
        /// a character its encoding has not, a damaged UTF-16 file).
        NotStorable,
        Other,
    };

    Failure failure = Failure::None;
    /// The system's own error text ("No space left on device"), or why the write was refused.
    QString reason;

    bool Saved() const { return failure == Failure::None; }
    explicit operator bool() const { return Saved(); }
};

/// Entries of INI text files; every call reads or writes the file itself.
class IniStore {
public:
    IniStore() = default;
    IniStore(const IniStore&) = delete;
    IniStore& operator=(const IniStore&) = delete;
    virtual ~IniStore() = default;

    /// Names and values, in the order they are set.
    using Entries = std::vector<std::pair<QString, QString>>;
    /// The entries to set in one section.
    struct SectionEntries {
        QString section;
        Entries entries;
    };

    /// The values of `entries` of one section, in their order, from one reading of the file;
    /// each is empty when the file, the section or the entry does not exist. Section and entry
    /// names are matched without regard to case.
    virtual QStringList ReadEntries(const QString& path, const QString& section, const QStringList& entries) = 0;
    /// Every entry of one section (of all its occurrences) from one reading of the file, each
    /// name once with the value of its first entry, names as stored, in the order of the file;
    /// nothing when the file or the section does not exist.
    virtual Entries ReadSection(const QString& path, const QString& section) = 0;
    /// Sets the entries of every section in order as WriteEntry does, all in one write: either
    /// all of them are on disk when the call returns or, when it fails, none, and the old file
    /// is left exactly as it was.
    virtual WriteOutcome WriteSections(const QString& path, const std::vector<SectionEntries>& sections) = 0;

    /// The entry's value; empty when the file, the section or the entry does not exist.
    QString ReadEntry(const QString& path, const QString& section, const QString& entry)
    {
        return ReadEntries(path, section, {entry}).value(0);
    }
    /// Sets the entry, adding the entry, the section or the file when missing; every other line
    /// stays as it was and the change is on disk when the call returns.
    WriteOutcome WriteEntry(const QString& path, const QString& section, const QString& entry, const QString& value)
    {
        return WriteSections(path, {{section, {{entry, value}}}});
    }
    /// WriteSections of one section.
    WriteOutcome WriteEntries(const QString& path, const QString& section, const Entries& entries)
    {
        return WriteSections(path, {{section, entries}});
    }
};

} // namespace varno
