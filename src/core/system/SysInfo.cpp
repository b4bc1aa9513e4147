// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system/SysInfo.h"

#include <QFileInfo>
#include <QProcess>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace keyvora {

namespace {
// Finds the system information program through registry values and starts it, reporting a failure
// with one message. StartSysInfo reaches the registry, files, processes and the message box only
// through the SysInfoPlatform it is given, and systemSysInfoPlatform supplies the real ones.
// Outside Windows GetKeyValue finds nothing, so the command ends in the message.
const QString kToolKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const QString kToolValue = "PATH";
const QString kToolFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const QString kToolFolderValue = "MSINFO";
const QString kToolFile = "\\MSINFO32.EXE";
}  // namespace

bool GetKeyValue(RegistryRoot root, const QString& keyName, const QString& valueName, QString& text) {
    // Cleared first, so that a failed look-up leaves no text from an earlier call.
    text.clear();
#ifdef Q_OS_WIN
    const QString rootName = root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : QString();
    QSettings key(rootName + "\\" + keyName, QSettings::NativeFormat);
    if (!key.contains(valueName)) return false;
    // A value that is not text gives no usable path; the start that follows fails.
    text = key.value(valueName).toString();
    return true;
#else
    Q_UNUSED(root);
    Q_UNUSED(keyName);
    Q_UNUSED(valueName);
    return false;
#endif
}

void StartSysInfo(const SysInfoPlatform& platform) {
    QString path;
    if (platform.getKeyValue(RegistryRoot::LocalMachine, kToolKey, kToolValue, path)) {
        // The path found here is started without an existence check.
        if (platform.startProgram(path)) return;
    } else if (platform.getKeyValue(RegistryRoot::LocalMachine, kToolFolderKey, kToolFolderValue, path)) {
        // The second value names a folder: "C:\Tools" gives "C:\Tools\MSINFO32.EXE".
        const QString tool = path + kToolFile;
        if (platform.fileExists(tool) && platform.startProgram(tool)) return;
    }
    // Also reached when the first path was found but did not start; the folder value is not tried
    // then.
    platform.messageBox(kSysInfoUnavailable);
}

SysInfoPlatform systemSysInfoPlatform(std::function<void(const QString&)> messageBox) {
    // getKeyValue keeps its default, GetKeyValue.
    SysInfoPlatform platform;
    platform.fileExists = [](const QString& path) { return QFileInfo::exists(path); };
    platform.startProgram = [](const QString& path) {
        return !path.isEmpty() && QProcess::startDetached(path, {});
    };
    platform.messageBox = std::move(messageBox);
    return platform;
}

}  // namespace keyvora
