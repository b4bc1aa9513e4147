// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line, as a user runs it: `keyvora --help` lists the options, `--version` names
// the version and the licence.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "support/IsolatedUser.h"

namespace {

TEST(CommandLineTest, HelpListsTheOptionsAndEnds) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess keyvora;
    keyvora.setProcessEnvironment(keyvora::test::isolatedEnvironment(QDir(home.path())));
    keyvora.start(KEYVORA_BINARY, {"--help"});
    ASSERT_TRUE(keyvora.waitForFinished(30000));
    EXPECT_EQ(keyvora.exitCode(), 0);
    const QString out = QString::fromUtf8(keyvora.readAllStandardOutput());
    EXPECT_TRUE(out.contains("--midi-in <NAME>")) << out.toStdString();
    EXPECT_TRUE(out.contains("--help")) << out.toStdString();
    EXPECT_TRUE(out.contains("--version")) << out.toStdString();
    EXPECT_FALSE(QDir(home.filePath("data/keyvora")).exists()) << "no window was loaded, no file written";
}

TEST(CommandLineTest, VersionNamesTheVersionAndTheLicenceAndEnds) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char* option : {"--version", "-v"}) {
        QProcess keyvora;
        keyvora.setProcessEnvironment(keyvora::test::isolatedEnvironment(QDir(home.path())));
        keyvora.start(KEYVORA_BINARY, {option});
        ASSERT_TRUE(keyvora.waitForFinished(30000));
        EXPECT_EQ(keyvora.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(keyvora.readAllStandardOutput()).split('\n');
        ASSERT_GE(lines.size(), 2) << option;
        EXPECT_EQ(lines[0], "keyvora 2.5.0") << option;
        EXPECT_TRUE(lines[1].startsWith("License GPL-3.0-or-later: GNU GPL version 3 or later"))
            << lines[1].toStdString();
    }
    EXPECT_FALSE(QDir(home.filePath("data/keyvora")).exists()) << "no window was loaded, no file written";
}

TEST(CommandLineTest, AnUnknownOptionIsRefusedWithItsName) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess keyvora;
    keyvora.setProcessEnvironment(keyvora::test::isolatedEnvironment(QDir(home.path())));
    keyvora.start(KEYVORA_BINARY, {"--midi-out", "x"});
    ASSERT_TRUE(keyvora.waitForFinished(30000));
    EXPECT_NE(keyvora.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(keyvora.readAllStandardError()).contains("midi-out"));
}

}  // namespace
