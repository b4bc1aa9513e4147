// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Keyvora process of the test's own runs as a user of its own: home, data, runtime and configuration
// folders under one temporary folder, so that it never meets the developer's Keyvora or files.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace keyvora::test {

/// The test's environment with the user's folders under home (created here) and the offscreen platform;
/// JACK_NO_START_SERVER stays as the test has it.
inline QProcessEnvironment isolatedEnvironment(const QDir& home) {
    for (const char* folder : {"data", "runtime", "config"}) home.mkpath(folder);
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    // A sanitized build's program: what Qt keeps until exit is not a fault of ours.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    return env;
}

}  // namespace keyvora::test
