// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyvora installed with `cmake --install` from this build into a temporary prefix of the test's own, and
// the command-line tools that look at what was installed.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace keyvora::test {

/// What a command-line tool did: its exit code (-1 when it did not end normally) and all it printed.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

/// Runs a tool to its end (at most a minute) and collects what it printed on both channels.
inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

/// Installs the build into a fresh temporary prefix and removes it again when destroyed.
class InstalledTree {
  public:
    InstalledTree() {
        if (!prefix_.isValid()) return;
        install_ =
            runTool(KEYVORA_CMAKE_COMMAND, {"--install", KEYVORA_BUILD_DIR, "--prefix", prefix_.path()});
    }

    /// Whether the installation succeeded; the failure shows what cmake said.
    ::testing::AssertionResult ok() const {
        if (install_.exitCode == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cmake --install failed:\n" << install_.output.toStdString();
    }
    /// A path under the prefix, such as "bin/keyvora".
    QString path(const QString& relative) const { return QDir(prefix_.path()).filePath(relative); }
    QString prefix() const { return prefix_.path(); }

  private:
    QTemporaryDir prefix_;
    ToolRun install_;
};

}  // namespace keyvora::test
