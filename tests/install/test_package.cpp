// SPDX-License-Identifier: GPL-3.0-or-later
// Keyvora's Debian package made by CPack from this build: it holds the installed tree under /usr and depends
// on everything the program needs at run time, so that apt brings it all along.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "install/InstalledTree.h"

namespace keyvora {
namespace {

using test::runTool;
using test::ToolRun;

const QString kAppId = KEYVORA_APP_ID;

/// A control field of a Debian package.
QString controlField(const QString& package, const QString& field) {
    return runTool("dpkg-deb", {"--field", package, field}).output.trimmed();
}

/// The groups of alternatives in a Depends field, each without version constraints: "a | b", "c".
QStringList dependencyGroups(const QString& depends) {
    QStringList groups;
    for (const QString& group : depends.split(',', Qt::SkipEmptyParts)) {
        QStringList names;
        for (const QString& alternative : group.split('|'))
            names << alternative.section('(', 0, 0).section(':', 0, 0).trimmed();
        groups << names.join(" | ");
    }
    return groups;
}

TEST(PackageTest, HoldsTheInstalledTreeAndDependsOnWhatTheProgramNeeds) {
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    const ToolRun cpack = runTool(
        KEYVORA_CPACK_COMMAND,
        {"--config", QString(KEYVORA_BUILD_DIR) + "/CPackConfig.cmake", "-G", "DEB", "-B", output.path()});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.output.toStdString();
    const QString version =
        QString("%1.%2.%3").arg(KEYVORA_VERSION_MAJOR).arg(KEYVORA_VERSION_MINOR).arg(KEYVORA_VERSION_PATCH);
    const QStringList packages =
        QDir(output.path()).entryList({"keyvora_" + version + "_*.deb"}, QDir::Files);
    ASSERT_EQ(packages.size(), 1) << cpack.output.toStdString();
    const QString package = QDir(output.path()).filePath(packages.front());

    EXPECT_EQ(controlField(package, "Package"), "keyvora");
    EXPECT_EQ(controlField(package, "Version"), version);
    EXPECT_EQ(controlField(package, "Architecture"),
              runTool("dpkg", {"--print-architecture"}).output.trimmed());

    const QString depends = controlField(package, "Depends");
    const QStringList groups = dependencyGroups(depends);
    // The libraries the program links, found in the program itself; the window's platform plugins and
    // fonts; a General MIDI SoundFont for the built-in synthesizer.
    for (const char* needed :
         {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libfluidsynth3", "librtmidi6", "libsndfile1",
          "libstk-4.6.2", "libjack-jackd2-0 | libjack-0.125", "libstdc++6", "qt6-qpa-plugins",
          "fonts-dejavu-core", "fonts-dejavu-extra", "fluid-soundfont-gm | timgm6mb-soundfont"}) {
        EXPECT_TRUE(groups.contains(needed)) << needed << " is missing from: " << depends.toStdString();
    }

    const QString contents = runTool("dpkg-deb", {"--contents", package}).output;
    for (const QString& file :
         {QString("./usr/bin/keyvora"), "./usr/share/applications/" + kAppId + ".desktop",
          "./usr/share/metainfo/" + kAppId + ".metainfo.xml",
          "./usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
          "./usr/share/icons/hicolor/16x16/apps/" + kAppId + ".png",
          "./usr/share/icons/hicolor/256x256/apps/" + kAppId + ".png"}) {
        EXPECT_TRUE(contents.contains(" " + file + "\n")) << file.toStdString();
    }

    // Debian's copyright file, where every package keeps it: the licence and where its whole text is.
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    ASSERT_EQ(runTool("dpkg-deb", {"--extract", package, unpacked.path()}).exitCode, 0);
    QFile copyright(unpacked.filePath("usr/share/doc/keyvora/copyright"));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly)) << "no copyright file in the package";
    const QString text = QString::fromUtf8(copyright.readAll());
    EXPECT_TRUE(
        text.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    EXPECT_TRUE(text.contains("\nFiles: *\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nLicense: GPL-3.0+\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("/usr/share/common-licenses/GPL-3")) << text.toStdString();
}

}  // namespace
}  // namespace keyvora
