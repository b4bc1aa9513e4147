// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line, as a user runs it: `keyvora --help` lists the options, `--version` names
// the version and the licence, both with no display at all; without a display the program says so in one
// line and ends; the README's first command, `scripts/run.sh`, starts the program its build made.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "support/IsolatedUser.h"

namespace {

// The test's own user, with no window system named at all.
QProcessEnvironment withoutDisplay(const QDir& home) {
    QProcessEnvironment env = keyvora::test::isolatedEnvironment(home);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    return env;
}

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

TEST(CommandLineTest, AnUnknownOptionIsRefusedWithItsNameAndTheUsage) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess keyvora;
    keyvora.setProcessEnvironment(withoutDisplay(QDir(home.path())));
    keyvora.start(KEYVORA_BINARY, {"--midi-out", "x"});
    ASSERT_TRUE(keyvora.waitForFinished(30000));
    EXPECT_EQ(keyvora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(keyvora.exitCode(), 2);
    const QString err = QString::fromUtf8(keyvora.readAllStandardError());
    EXPECT_TRUE(err.startsWith("keyvora: Unknown option 'midi-out'.")) << err.toStdString();
    EXPECT_TRUE(err.contains("Usage: keyvora [options]")) << err.toStdString();
    EXPECT_TRUE(err.contains("--midi-in <NAME>")) << err.toStdString();
}

// Help, version and a wrong option need no window system: each ends as it should with no display named
// and with one named that no X server serves.
TEST(CommandLineTest, TheOptionsAreReadWithoutADisplay) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* firstOutputLine;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: keyvora [options]"},
        {{"--version"}, 0, "keyvora 2.5.0"},
        // The application object's own options reach it, not the program's parser.
        {{"-style", "fusion", "--version"}, 0, "keyvora 2.5.0"},
        {{"--bogus"}, 2, ""},
    };
    for (const char* display : {"", ":87"}) {
        for (const Case& c : cases) {
            QProcessEnvironment env = withoutDisplay(QDir(home.path()));
            if (*display != 0) env.insert("DISPLAY", display);
            QProcess keyvora;
            keyvora.setProcessEnvironment(env);
            keyvora.start(KEYVORA_BINARY, c.arguments);
            ASSERT_TRUE(keyvora.waitForFinished(30000));
            const QString what = c.arguments.join(' ') + " with DISPLAY=" + display;
            EXPECT_EQ(keyvora.exitStatus(), QProcess::NormalExit) << what.toStdString();
            EXPECT_EQ(keyvora.exitCode(), c.exitCode) << what.toStdString();
            const QString out = QString::fromUtf8(keyvora.readAllStandardOutput());
            EXPECT_EQ(out.section('\n', 0, 0), c.firstOutputLine) << what.toStdString();
        }
    }
}

// With no display, or one that cannot be reached, the program says so in one line naming both variables and
// ends with status 1: no abort, no core dump, no file written.
TEST(CommandLineTest, WithoutADisplayTheProgramSaysSoInOneLineAndEnds) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char* display : {"", ":87"}) {
        QProcessEnvironment env = withoutDisplay(QDir(home.path()));
        if (*display != 0) env.insert("DISPLAY", display);
        QProcess keyvora;
        keyvora.setProcessEnvironment(env);
        keyvora.start(KEYVORA_BINARY, {});
        ASSERT_TRUE(keyvora.waitForFinished(30000));
        EXPECT_EQ(keyvora.exitStatus(), QProcess::NormalExit) << display;
        EXPECT_EQ(keyvora.exitCode(), 1) << display;
        const QString err = QString::fromUtf8(keyvora.readAllStandardError());
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.endsWith('\n')) << err.toStdString();
        EXPECT_TRUE(err.contains("graphical display")) << err.toStdString();
        EXPECT_TRUE(err.contains("DISPLAY")) << err.toStdString();
        EXPECT_TRUE(err.contains("WAYLAND_DISPLAY")) << err.toStdString();
        EXPECT_FALSE(QDir(home.filePath("data/keyvora")).exists()) << display;
    }
}

// The README's first command finds the program through what its build wrote, and passes the arguments on.
// Here it builds the test build (already built: nothing to do) instead of a release build.
TEST(RunScriptTest, StartsTheProgramItsBuildMadeWithTheArgumentsPassedOn) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    struct Case {
        QStringList arguments;
        int exitCode;
    };
    for (const Case& c : {Case{{"--version"}, 0}, Case{{}, 1}, Case{{"--nothing"}, 2}}) {
        QProcessEnvironment env = withoutDisplay(QDir(home.path()));
        env.insert("KEYVORA_BUILD_DIR", KEYVORA_BUILD_DIR);
        QProcess run;
        run.setProcessEnvironment(env);
        run.start("bash", QStringList{KEYVORA_RUN_SCRIPT} + c.arguments);
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        const QString err = QString::fromUtf8(run.readAllStandardError());
        const QString what = "run.sh " + c.arguments.join(' ') + "\n" + out + err;
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << what.toStdString();
        EXPECT_EQ(run.exitCode(), c.exitCode) << what.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(out.split('\n').contains("keyvora 2.5.0")) << what.toStdString();
        }
    }
}

}  // namespace
