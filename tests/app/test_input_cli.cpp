// The program's command line, as a user runs it: `keyvora --help` lists the options.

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
