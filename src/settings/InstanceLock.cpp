#include "settings/InstanceLock.h"

#include <QDir>
#include <QFileInfo>

namespace varno {

InstanceLock::Claim InstanceLock::TryClaim(const QString& settingsPath)
{
    path_ = settingsPath;
    inUse_ = false;
    switch (claim_.Take(settingsPath)) {
    case FileClaim::Result::Claimed:
        return Claim::Ours;
    case FileClaim::Result::HeldElsewhere:
        return Claim::HeldByAnother;
    case FileClaim::Result::InUse:
        inUse_ = true;
        break;
    case FileClaim::Result::Failed:
        break;
    }
    return Claim::NotTaken;
}

QString InstanceLock::FailureText() const
{
    // Another varno holds the claim, not the file: a file held open is another program's.
    if (inUse_)
        return QStringLiteral("Another program has %1 open: close it, then try again. varno cannot save its "
                              "settings file %2 while that program holds it (%3).")
            .arg(QFileInfo(path_).fileName(), QDir::toNativeSeparators(path_), claim_.Reason());
    return QStringLiteral("varno could not lock its settings file %1 (%2), so it cannot tell whether another "
                          "varno runs on it. Two varnos on one file undo each other's saves: close any other "
                          "varno before you change the TeleMatic list.")
        .arg(QDir::toNativeSeparators(path_), claim_.Reason());
}

} // namespace varno
