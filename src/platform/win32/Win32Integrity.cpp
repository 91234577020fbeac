/*
 * Finds the mandatory integrity level of a process by way of its access token. A window leads to
 * its process id and then to a handle with limited query rights, no window leads to this process
 * itself, and both ways end in the same token reading. A failing step gives nothing instead of a
 * level.
 */
#include "platform/win32/Win32Integrity.h"

#include <vector>

namespace varno::win32 {

namespace {

std::optional<unsigned> LevelOfProcess(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return std::nullopt;
    DWORD size = 0;
    // Asks for the size alone, since the label's length depends on its SID; a size still 0 skips
    // the reading below.
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::optional<unsigned> level;
    if (size > 0 && GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) {
        const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
        const PSID sid = label->Label.Sid;
        if (IsValidSid(sid) && *GetSidSubAuthorityCount(sid) > 0)
            level = static_cast<unsigned>(*GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1));
    }
    CloseHandle(token);
    return level;
}

} // namespace

std::optional<unsigned> IntegrityLevelOf(HWND window)
{
    if (window == nullptr)
        return LevelOfProcess(GetCurrentProcess());
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    if (id == 0)
        return std::nullopt;
    // Limited query rights: what a program may ask of one that runs above it.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr)
        return std::nullopt;
    const std::optional<unsigned> level = LevelOfProcess(process);
    CloseHandle(process);
    return level;
}

} // namespace varno::win32
