#pragma once

#include "platform/files/FileClaim.h"

#include <QString>

#include <windows.h>

namespace varno::win32 {

/// The claim this program holds on the file at `path` (compared as Windows compares names),
/// or null: a save carries it over to the new file.
FileClaim* ClaimOn(const QString& path);

/// Locks the file open as `file` as a claim does; false when another claim holds it (or the
/// lock failed: GetLastError tells).
bool LockAsClaim(HANDLE file);

/// The C runtime's descriptor for `file`, which a claim keeps (FileClaim::MoveTo); it owns the
/// handle from then on.
int ClaimDescriptorOf(HANDLE file);

} // namespace varno::win32
