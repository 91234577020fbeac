#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace varno {

/// A small file of the program's own, mapped into memory while it is written: a store into
/// the mapping is the file's at once, and the system writes it back even when the process
/// dies right after (a kill, a crash), so a counter in it stays exact to the last store.
class StateFile {
public:
    StateFile() = default;
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;
    virtual ~StateFile() = default;

    /// Where the file lives, for messages.
    virtual QString Path() const = 0;
    /// The file's bytes, up to `maxSize` and one more (so that a longer file shows); nothing
    /// when there is no file or it cannot be read.
    virtual std::optional<QByteArray> Read(qsizetype maxSize) = 0;
    /// Creates the file or empties it, at `size` zero bytes, and maps it; null when that
    /// fails. The mapping lasts until Unmap or Remove.
    virtual char* Map(qsizetype size) = 0;
    /// Lets the mapping go; the bytes stay in the file.
    virtual void Unmap() = 0;
    /// Lets the mapping go and removes the file.
    virtual void Remove() = 0;
};

} // namespace varno
