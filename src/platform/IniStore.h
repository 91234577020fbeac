#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace varno {

/// Entries of one section of an INI text file; every call reads or writes the file itself.
class IniStore {
public:
    IniStore() = default;
    IniStore(const IniStore&) = delete;
    IniStore& operator=(const IniStore&) = delete;
    virtual ~IniStore() = default;

    /// The entry's value; empty when the file, the section or the entry does not exist.
    /// Section and entry names are matched without regard to case.
    virtual QString ReadEntry(const QString& path, const QString& section, const QString& entry) = 0;
    /// Sets the entry, adding the entry, the section or the file when missing; every other line
    /// stays as it was and the change is on disk when the call returns. False when the write
    /// failed (callers may ignore it: the old file is then left whole).
    virtual bool WriteEntry(const QString& path, const QString& section, const QString& entry,
                            const QString& value) = 0;

    /// Names and values, in the order they are set.
    using Entries = std::vector<std::pair<QString, QString>>;
    /// Sets the entries one after the other as WriteEntry does, all in one write: either all of
    /// them are on disk when the call returns or, when it fails, none.
    virtual bool WriteEntries(const QString& path, const QString& section, const Entries& entries) = 0;
};

} // namespace varno
