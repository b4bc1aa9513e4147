#pragma once
// Keyvora installed with `cmake --install` from this build into a temporary prefix of the test's own.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace keyvora::test {

/// Installs the build into a fresh temporary prefix and removes it again when destroyed.
class InstalledTree {
public:
    InstalledTree() {
        if (!prefix_.isValid()) return;
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(KEYVORA_CMAKE_COMMAND, {"--install", KEYVORA_BUILD_DIR, "--prefix", prefix_.path()});
        installed_ = install.waitForFinished(60000) && install.exitStatus() == QProcess::NormalExit &&
                     install.exitCode() == 0;
        log_ = QString::fromLocal8Bit(install.readAll());
    }

    /// Whether the installation succeeded; the failure shows what cmake said.
    ::testing::AssertionResult ok() const {
        if (installed_) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cmake --install failed:\n" << log_.toStdString();
    }
    /// A path under the prefix, such as "bin/keyvora".
    QString path(const QString& relative) const { return QDir(prefix_.path()).filePath(relative); }
    QString prefix() const { return prefix_.path(); }

private:
    QTemporaryDir prefix_;
    bool installed_ = false;
    QString log_;
};

}  // namespace keyvora::test
