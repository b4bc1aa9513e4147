// SPDX-License-Identifier: GPL-3.0-or-later
// Two real Keyvora processes: the second one ends silently and leaves the first one's files alone.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/IsolatedUser.h"

namespace {

// Both processes get an environment built on the same temporary home, so they share one data
// folder. The test waits for the first to create its files, runs the second to its end, then
// checks that the files are unchanged and the first still runs.
QProcessEnvironment isolatedEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = keyvora::test::isolatedEnvironment(QDir(home.path()));
    // Keeps the JACK library from launching a server on demand.
    env.insert("JACK_NO_START_SERVER", "1");
    env.insert("JACK_DEFAULT_SERVER", "keyvora-none");
    return env;
}

// Polls until every data file exists (the first instance has finished its initialisation).
bool waitForDataFiles(const QDir& folder, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // The count must match exactly: a sixth file would make the wait time out.
        if (folder.entryList(QDir::Files).size() == 5) return true;
        QThread::msleep(50);
    }
    return false;
}

TEST(InstancesTest, SecondStartEndsSilentlyAndLeavesTheFirstInstancesFiles) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir dataFolder(home.filePath("data/keyvora"));

    QProcess first;
    first.setProcessEnvironment(isolatedEnvironment(home));
    first.start(KEYVORA_BINARY, {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitForDataFiles(dataFolder, 30000)) << dataFolder.path().toStdString();
    // Taken before the second start, so a rewrite by that process shows as a later time.
    const QDateTime written = QFileInfo(dataFolder.filePath("INS.TXT")).lastModified();

    QProcess second;
    second.setProcessEnvironment(isolatedEnvironment(home));
    second.start(KEYVORA_BINARY, {});
    ASSERT_TRUE(second.waitForFinished(60000));
    // The exit code below means something only after a normal exit.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QFileInfo(dataFolder.filePath("INS.TXT")).lastModified(), written);
    EXPECT_EQ(dataFolder.entryList(QDir::Files).size(), 5);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Reaped here, before the temporary home is removed.
    first.kill();
    first.waitForFinished();
}

}  // namespace
