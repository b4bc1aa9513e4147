#pragma once
// One Keyvora per user: a lock file in the user's runtime folder.

#include <QLockFile>
#include <QString>
#include <memory>

namespace keyvora {

/// Holds the per-user instance lock for as long as it lives.
class SingleInstance {
  public:
    /// lockPath defaults to "keyvora.lock" in the user's runtime folder.
    explicit SingleInstance(QString lockPath = {});
    /// True when this process now holds the lock (no other instance runs).
    bool acquire();

    static QString defaultLockPath();

  private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace keyvora
