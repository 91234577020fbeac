#pragma once

#include "platform/IniStore.h"

#include <QByteArray>
#include <QString>

namespace varno {

/// Replaces the file at `path` (the file a symbolic link names, so the link stays) by `bytes`:
/// they are written to a new hidden file in the same folder, flushed to disk and renamed over
/// the old one, which keeps its owner, group and mode. A file that its owner may not write,
/// that belongs to another user, or that has other names (hard links) is not replaced. Every
/// step is checked; on any failure the new file is removed, the old one is left exactly as it
/// was, and the outcome says why. There is no fallback that writes the old file in place.
WriteOutcome ReplaceFile(const QString& path, const QByteArray& bytes);

/// Removes the new files that a ReplaceFile of `path` killed midway left beside the file, and
/// only those; call it only while this program holds the file's claim, so that no save of
/// another program is under way. How many it removed.
int RemoveLeftoverNewFiles(const QString& path);

} // namespace varno
