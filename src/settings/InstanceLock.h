#pragma once

#include "platform/files/FileClaim.h"

#include <QString>

namespace varno {

/// The claim of one running varno on its settings file. Two programs saving one file would
/// undo each other's changes, so a second varno started on the same file does not run: it
/// brings the first one's window to the front and ends. The claim is on the file itself, so
/// neither the environment (another or no runtime folder) nor another name of the file (a
/// link, a hard link) lets a second varno through, and a read-only folder can still be claimed.
/// The system lets go of it when the program dies.
class InstanceLock final {
public:
    enum class Claim {
        Ours,
        /// Another running varno holds the file.
        HeldByAnother,
        /// The claim could not be taken at all; FailureText says why.
        NotTaken,
    };

    /// Claims `settingsPath` for this program until it ends.
    Claim TryClaim(const QString& settingsPath);
    /// What the user is told when the claim could not be taken: that another program holds
    /// the file open, when the system says so, else that the lock failed and why.
    QString FailureText() const;

private:
    FileClaim claim_;
    QString path_;
    bool inUse_ = false;
};

} // namespace varno
