#pragma once

#include "platform/IniStore.h"

#include <QByteArray>
#include <QString>

namespace varno {

/// Replaces the file at `path` (the target, when it is a symbolic link) by `bytes`: they are
/// written to a new file in the same folder, flushed to disk and renamed over the old one,
/// which keeps its permissions. Every step is checked; on any failure the new file is
/// removed, the old one is left exactly as it was, and the outcome names the system's error.
/// There is no fallback that writes the old file in place.
WriteOutcome ReplaceFile(const QString& path, const QByteArray& bytes);

} // namespace varno
