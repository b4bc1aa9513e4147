// SPDX-License-Identifier: GPL-3.0-or-later
// Keyvora installed with `cmake --install`: the program, its menu entry, its AppStream data and its icons in
// the standard places under the prefix, as the desktop's own validators accept them.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cstdlib>

#include "install/InstalledTree.h"
#include "ui/look/IconPainting.h"

namespace keyvora {
namespace {

const QString kAppId = KEYVORA_APP_ID;

/// The keys of a desktop entry's [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('[')) inEntry = line == "[Desktop Entry]";
        const qsizetype equals = line.indexOf('=');
        if (inEntry && equals > 0) keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

/// What an AppStream metainfo file says about the component.
struct Metainfo {
    QString id;
    QString launchable;
    QString binary;
    QString projectLicense;
    QStringList releases;  // versions, newest first
};

Metainfo metainfo(const QString& path) {
    Metainfo found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return found;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto name = xml.name();
        if (name == u"release") {
            found.releases << xml.attributes().value("version").toString();
        } else if (name == u"project_license") {
            found.projectLicense = xml.readElementText();
        } else if (name == u"id" || name == u"launchable" || name == u"binary") {
            const QString text = xml.readElementText();
            (name == u"id" ? found.id : name == u"launchable" ? found.launchable : found.binary) = text;
        }
    }
    return found;
}

using test::runTool;
using test::ToolRun;

class InstalledFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tree.ok()); }

    test::InstalledTree tree;
};

TEST_F(InstalledFilesTest, MenuEntryStartsTheInstalledProgramUnderItsIconInAudioAndMidi) {
    const QString entryPath = tree.path("share/applications/" + kAppId + ".desktop");
    const QMap<QString, QString> entry = desktopEntry(entryPath);
    ASSERT_FALSE(entry.isEmpty()) << entryPath.toStdString();

    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Keyvora");
    EXPECT_FALSE(entry.value("Comment").isEmpty());
    EXPECT_EQ(entry.value("Terminal"), "false");
    const QString program = entry.value("Exec").section(' ', 0, 0);
    EXPECT_EQ(program, "keyvora");
    EXPECT_TRUE(QFileInfo(tree.path("bin/" + program)).isExecutable());
    const QStringList categories = entry.value("Categories").split(';', Qt::SkipEmptyParts);
    EXPECT_TRUE(categories.contains("Audio")) << entry.value("Categories").toStdString();
    EXPECT_TRUE(categories.contains("Midi")) << entry.value("Categories").toStdString();
    EXPECT_EQ(entry.value("Icon"), kAppId);

    const ToolRun verdict = runTool(KEYVORA_DESKTOP_FILE_VALIDATE, {entryPath});
    EXPECT_EQ(verdict.exitCode, 0);
    EXPECT_TRUE(verdict.output.trimmed().isEmpty()) << verdict.output.toStdString();
}

TEST_F(InstalledFilesTest, AppStreamDataNamesTheMenuEntryTheProgramAndThisVersion) {
    const Metainfo info = metainfo(tree.path("share/metainfo/" + kAppId + ".metainfo.xml"));
    EXPECT_EQ(info.id, kAppId);
    EXPECT_EQ(info.launchable, kAppId + ".desktop");
    EXPECT_EQ(info.binary, "keyvora");
    EXPECT_EQ(info.projectLicense, "GPL-3.0-or-later");
    ASSERT_FALSE(info.releases.isEmpty());
    EXPECT_EQ(
        info.releases.front(),
        QString("%1.%2.%3").arg(KEYVORA_VERSION_MAJOR).arg(KEYVORA_VERSION_MINOR).arg(KEYVORA_VERSION_PATCH));

    // The whole tree, so that the validator also finds the menu entry the data names. The maker's domain
    // is under the reserved top-level domain .example, which the validator does not know as one.
    const ToolRun verdict = runTool(
        KEYVORA_APPSTREAMCLI,
        {"validate-tree", "--no-net", "--strict", "--override=cid-maybe-not-rdns=pedantic", tree.prefix()});
    EXPECT_EQ(verdict.exitCode, 0) << verdict.output.toStdString();
}

TEST_F(InstalledFilesTest, IconsAreTheProgramsOwnDrawingAtEveryUsualSize) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage installed(
            tree.path(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId)));
        ASSERT_FALSE(installed.isNull());
        EXPECT_EQ(installed.convertToFormat(QImage::Format_ARGB32_Premultiplied), appIconImage(size));
    }
}

TEST_F(InstalledFilesTest, ScalableIconDrawsWhatTheProgramDraws) {
    QSvgRenderer svg(tree.path("share/icons/hicolor/scalable/apps/" + kAppId + ".svg"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, kIconUnits, kIconUnits));

    constexpr int kSize = 64;
    QImage rendered(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    {
        QPainter p(&rendered);
        svg.render(&p, QRectF(0, 0, kSize, kSize));
    }
    const QImage drawn = appIconImage(kSize);
    // The same shapes drawn twice may differ in the last bit of an anti-aliased edge, nowhere more.
    long difference = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const QRgb a = rendered.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
        }
    }
    EXPECT_LT(difference / double(kSize * kSize * 4), 1.0);
}

}  // namespace
}  // namespace keyvora
