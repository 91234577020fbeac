#include "settings/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace varno {

QString InstanceLockPath(const QString& settingsPath)
{
    const QFileInfo info(settingsPath);
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha1).toHex();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/varno-") + QString::fromLatin1(hash.left(20)) + QStringLiteral(".lock");
}

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

bool InstanceLock::TryClaim(const QString& settingsPath)
{
    auto lock = std::make_unique<QLockFile>(InstanceLockPath(settingsPath));
    // Held as long as the program runs, so never stale by age; a dead holder's claim is
    // recognised by its process id and taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Only another running program counts; a lock file that cannot be made at all (no
        // runtime folder) must not keep varno from starting.
        if (lock->error() == QLockFile::LockFailedError)
            return false;
        return true;
    }
    lock_ = std::move(lock);
    return true;
}

} // namespace varno
