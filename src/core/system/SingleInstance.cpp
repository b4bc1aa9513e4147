#include "core/system/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace keyvora {

SingleInstance::SingleInstance(QString lockPath) : path_(lockPath.isEmpty() ? defaultLockPath() : lockPath) {}

QString SingleInstance::defaultLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath("keyvora.lock");
}

bool SingleInstance::acquire() {
    if (lock_ && lock_->isLocked()) return true;
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0);  // a lock left by a crashed run is detected by its process id
    return lock_->tryLock(0);
}

}  // namespace keyvora
