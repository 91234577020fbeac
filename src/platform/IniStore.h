#pragma once

#include <QString>

namespace varno {

/// One entry of one section of an INI text file; holds no state between calls.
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
};

} // namespace varno
