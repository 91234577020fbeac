#pragma once

#include <windows.h>

#include <optional>

namespace varno::win32 {

/// The mandatory integrity level (the RID of the token's label: 0x2000 medium, 0x3000 high)
/// of the process that owns `window`, or of this process for nullptr; nothing when it cannot
/// be asked.
std::optional<unsigned> IntegrityLevelOf(HWND window);

} // namespace varno::win32
