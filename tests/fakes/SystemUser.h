#pragma once

namespace varno::test {

/// Whether a folder's permissions keep this process from writing in it: not for root, and not
/// on Windows, whose read-only attribute does not bind a folder.
bool FolderPermissionsBind();

} // namespace varno::test
