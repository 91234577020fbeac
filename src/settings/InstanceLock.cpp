/*
 * Maps the outcome of claiming the settings file to the lock's own answers and words the failure;
 * call TryClaim first, because FailureText uses the path and reason it leaves behind.
 */
#include "settings/InstanceLock.h"

namespace varno {

InstanceLock::Claim InstanceLock::TryClaim(const QString& settingsPath)
{
    // Kept before the attempt, so a failed claim can still name its file.
    path_ = settingsPath;
    switch (claim_.Take(settingsPath)) {
    case FileClaim::Result::Claimed:
        return Claim::Ours;
    case FileClaim::Result::HeldElsewhere:
        return Claim::HeldByAnother;
    case FileClaim::Result::Failed:
        break;
    }
    return Claim::NotTaken;
}

QString InstanceLock::FailureText() const
{
    return QStringLiteral("varno could not lock its settings file %1 (%2), so it cannot tell whether another "
                          "varno runs on it. Two varnos on one file undo each other's saves: close any other "
                          "varno before you change the TeleMatic list.")
        .arg(path_, claim_.Reason());
}

} // namespace varno
