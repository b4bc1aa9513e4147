// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box's "System Info..." command: finds the platform's system information tool through two
// registry values and starts it, or says that it is unavailable.

#include <QString>
#include <functional>

namespace keyvora {

/// The registry roots the look-ups use.
enum class RegistryRoot { LocalMachine };

/// Reads a text value from the registry (`GetKeyValue`): true and *text set when the value was read,
/// false and an empty text otherwise. Systems without a registry find nothing.
bool GetKeyValue(RegistryRoot root, const QString& keyName, const QString& valueName, QString& text);

/// What the System Info command needs from the platform; tests pass fakes.
struct SysInfoPlatform {
    std::function<bool(RegistryRoot, const QString& key, const QString& value, QString& text)> getKeyValue =
        GetKeyValue;
    std::function<bool(const QString& path)> fileExists;
    /// Starts a program without waiting for it; false when it cannot be started.
    std::function<bool(const QString& path)> startProgram;
    /// A message box with an OK button and the program's title.
    std::function<void(const QString& text)> messageBox;
};

/// The message shown when the tool cannot be found or started.
inline constexpr const char* kSysInfoUnavailable = "System Information Is Unavailable At This Time";

/// `StartSysInfo`: the tool's path from the first value, else the folder from the second value when it
/// holds "MSINFO32.EXE", else the unavailable message.
void StartSysInfo(const SysInfoPlatform& platform);

/// The real file test and program start.
SysInfoPlatform systemSysInfoPlatform(std::function<void(const QString&)> messageBox);

}  // namespace keyvora
