#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace varno {

/// The claim of one running varno on its settings file. Two programs saving one file would
/// undo each other's changes, so a second varno started on the same file does not run: it
/// brings the first one's window to the front and ends. A claim left by a program that died
/// is taken over.
class InstanceLock final {
public:
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// Claims `settingsPath` for this program until it ends; false when another running
    /// varno holds it.
    bool TryClaim(const QString& settingsPath);

private:
    std::unique_ptr<QLockFile> lock_;
};

/// Where the claim on `settingsPath` is kept: a lock file in the user's runtime folder, named
/// after the file's canonical path (the settings folder itself may be read-only).
QString InstanceLockPath(const QString& settingsPath);

} // namespace varno
