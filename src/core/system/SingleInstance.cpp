// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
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

void SingleInstance::askRunningToComeForward() const {
    // Any change of the file is the request; its text only makes each request differ from the last.
    QFile request(requestPath());
    if (request.open(QIODevice::WriteOnly | QIODevice::Truncate))
        request.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
}

void SingleInstance::watchForRequests(std::function<void()> comeForward) {
    const QString path = requestPath();
    QFile request(path);
    if (!request.exists() && request.open(QIODevice::WriteOnly)) request.close();
    watcher_ = std::make_unique<QFileSystemWatcher>(QStringList{path});
    QFileSystemWatcher* watcher = watcher_.get();
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher,
                     [watcher, path, comeForward = std::move(comeForward)] {
                         // A file written anew may be a new file: the watch follows it.
                         if (!watcher->files().contains(path) && QFile::exists(path)) watcher->addPath(path);
                         if (comeForward) comeForward();
                     });
}

}  // namespace keyvora
