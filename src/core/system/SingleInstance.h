// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One Keyvora per user: a lock file in the user's runtime folder. A later start that finds the lock taken
// asks the running Keyvora to bring its window to the front, through a request file beside the lock.

#include <QFileSystemWatcher>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

namespace keyvora {

/// Holds the per-user instance lock for as long as it lives.
class SingleInstance {
  public:
    /// lockPath defaults to "keyvora.lock" in the user's runtime folder.
    explicit SingleInstance(QString lockPath = {});
    /// True when this process now holds the lock (no other instance runs).
    bool acquire();

    /// A start that found the lock taken: asks the running instance to come to the front.
    void askRunningToComeForward() const;
    /// The running instance: comeForward runs (in the event loop) each time a later start asks.
    void watchForRequests(std::function<void()> comeForward);

    static QString defaultLockPath();

  private:
    QString requestPath() const { return path_ + ".front"; }

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
};

}  // namespace keyvora
