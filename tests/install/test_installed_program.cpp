// SPDX-License-Identifier: GPL-3.0-or-later
// The installed Keyvora started from its prefix, as the desktop's menu starts it: it comes up with its data
// files carried inside itself, and its built-in synthesizer finds the system's General MIDI SoundFont and
// plays into the JACK server of the test. Nothing comes from the source or build folders.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include "install/InstalledTree.h"
#include "support/IsolatedUser.h"
#include "support/JackPorts.h"
#include "support/JackTestServer.h"

namespace keyvora {
namespace {

constexpr int kStartTimeoutMs = 30000;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(InstalledProgramTest, ComesUpWithItsDataFilesAndItsSynthesizerPlayingIntoJack) {
    test::JackTestServer server;
    ASSERT_TRUE(server.start());
    test::InstalledTree tree;
    ASSERT_TRUE(tree.ok());

    // A user of its own, and an empty working folder. The environment names the test's JACK server.
    QTemporaryDir user;
    ASSERT_TRUE(user.isValid());
    const QDir home(user.path());
    const QProcessEnvironment env = test::isolatedEnvironment(home);
    ASSERT_TRUE(home.mkpath("work"));

    QProcess keyvora;
    keyvora.setProcessEnvironment(env);
    keyvora.setWorkingDirectory(home.filePath("work"));
    keyvora.setProcessChannelMode(QProcess::ForwardedChannels);
    keyvora.start(tree.path("bin/keyvora"), {});
    ASSERT_TRUE(keyvora.waitForStarted()) << keyvora.errorString().toStdString();

    const QStringList names = {"INS.TXT", "DRUM.TXT", "SFX.TXT", "VL.TXT", "SONG.MID"};
    const QDir dataFolder(home.filePath("data/keyvora"));
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (dataFolder.entryList(QDir::Files).size() < names.size() && !deadline.hasExpired() &&
           keyvora.state() == QProcess::Running) {
        QThread::msleep(50);
    }
    EXPECT_EQ(dataFolder.entryList(QDir::Files).size(), names.size()) << dataFolder.path().toStdString();
    for (const QString& name : names) {
        EXPECT_EQ(contents(dataFolder.filePath(name)), contents(QString(KEYVORA_DATA_DIR) + "/" + name))
            << name.toStdString();
    }

    // "MIDI Mapper" is opened at start-up when no Yamaha port is listed: its sound reaches the speakers.
    const test::JackPorts synth = test::jackPortsOnceConnected("^Keyvora:", 2, kStartTimeoutMs);
    EXPECT_EQ(synth.names, (std::vector<std::string>{"Keyvora:left", "Keyvora:right"}));
    EXPECT_EQ(synth.connections, (std::vector<std::string>{"system:playback_1", "system:playback_2"}));

    EXPECT_TRUE(QDir(home.filePath("work")).isEmpty()) << "nothing is written into the working folder";
    ASSERT_EQ(keyvora.state(), QProcess::Running) << "exit code " << keyvora.exitCode();
    keyvora.terminate();
    EXPECT_TRUE(keyvora.waitForFinished(10000));
}

}  // namespace
}  // namespace keyvora
