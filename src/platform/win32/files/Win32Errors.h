#pragma once

#include <QString>

#include <windows.h>

namespace varno::win32 {

/// The system's own words for an error code (FormatMessageW), without the line end.
QString SystemText(DWORD code);

} // namespace varno::win32
