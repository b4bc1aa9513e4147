// SPDX-License-Identifier: GPL-3.0-or-later
// Keyvora: a playing surface and front panel for a General MIDI / XG tone generator.

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/DisplayCheck.h"
#include "app/Form1.h"
#include "app/Startup.h"
#include "backends/ports/BuiltInSynth.h"
#include "backends/ports/SystemPortFactory.h"
#include "core/system/SingleInstance.h"
#include "core/voices/modResFile.h"
#include "ui/access/Accessibility.h"
#include "ui/look/Pictures.h"
#include "ui/look/Theme.h"

namespace {

/// The program's arguments as Qt reads them, before any application object exists.
QStringList argumentList(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName("keyvora");
    QCoreApplication::setApplicationVersion(
        QString("%1.%2.%3").arg(KEYVORA_VERSION_MAJOR).arg(KEYVORA_VERSION_MINOR).arg(KEYVORA_VERSION_PATCH));
    // The command line is read before the window system is opened, so that --help, --version and a wrong
    // option work without a display.
    const keyvora::CommandLine options = keyvora::parseCommandLine(argumentList(argc, argv));
    if (const std::string message = keyvora::missingDisplayMessage(); !message.empty()) {
        std::fputs(message.c_str(), stderr);
        return keyvora::kNoDisplay;
    }
    std::optional<keyvora::DisplayOpening> opening(std::in_place);
    QApplication app(argc, argv);
    opening.reset();
    QApplication::setApplicationDisplayName(keyvora::kAppTitle);
    // Lets the desktop match the windows with Keyvora's menu entry and icon.
    QApplication::setDesktopFileName(KEYVORA_APP_ID);
    QApplication::setStyle(keyvora::createAppStyle());
    QApplication::setWindowIcon(keyvora::appIcon());

    // The accessibility bridge's bus, reached while the splash is built (after the options, which may end
    // the program at once).
    const keyvora::SessionBusAhead sessionBus;

    keyvora::SystemMidi midi = keyvora::createSystemMidi(keyvora::synthPluginFolders());
    const std::unique_ptr<keyvora::MidiOutPort>& port = midi.port;
    keyvora::SingleInstance instance;
    // Declared after the port: the main window goes first.
    keyvora::Startup* running = nullptr;
    keyvora::Startup::Services services;
    services.port = port.get();
    services.dataFolder = keyvora::modResFile::dataFolder();
    services.acquireInstanceLock = [&instance, &running] {
        if (!instance.acquire()) {
            // Another Keyvora runs: it comes to the front, this one ends.
            instance.askRunningToComeForward();
            return false;
        }
        instance.watchForRequests([&running] {
            keyvora::Form1* window = running->mainWindow();
            if (window == nullptr || !window->isVisible()) return;
            window->showNormal();
            window->raise();
            window->activateWindow();
        });
        return true;
    };
    services.input = midi.input.get();
    services.inputSetting =
        keyvora::inputSettingFile(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    services.midiIn = options.midiIn;
    services.audioExport.renderer = midi.audioRenderer.get();
    keyvora::Startup startup(std::move(services));
    running = &startup;
    startup.start();
    return QApplication::exec();
}
