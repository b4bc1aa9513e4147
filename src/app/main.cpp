// Keyvora: a playing surface and front panel for a General MIDI / XG tone generator.

#include <QApplication>
#include <QTimer>
#include <memory>

#include "app/Form1.h"
#include "app/Pictures.h"
#include "app/SingleInstance.h"
#include "app/frmSplash.h"
#include "midi/SystemPortFactory.h"
#include "voices/modResFile.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("keyvora");
    QApplication::setApplicationDisplayName(keyvora::kAppTitle);
    // Lets the desktop match the windows with Keyvora's menu entry and icon.
    QApplication::setDesktopFileName(KEYVORA_APP_ID);
    QApplication::setWindowIcon(keyvora::appIcon());

    std::unique_ptr<keyvora::MidiOutPort> port = keyvora::createSystemMidiOut();
    keyvora::SingleInstance instance;
    std::unique_ptr<keyvora::Form1> mainWindow;

    auto load = [&] {
        keyvora::Form1::Services services;
        services.port = port.get();
        services.dataFolder = keyvora::modResFile::dataFolder();
        services.acquireInstanceLock = [&instance] { return instance.acquire(); };
        mainWindow = std::make_unique<keyvora::Form1>(std::move(services));
        if (!mainWindow->Form_Initialize()) {
            // Another Keyvora runs: end silently, before any file is written.
            QCoreApplication::exit(0);
            return;
        }
        mainWindow->Form_Load();
    };
    auto isLoaded = [&] { return mainWindow && mainWindow->state().MainWindowLoaded; };
    auto showMain = [&] { mainWindow->show(); };

    auto* splash = new keyvora::frmSplash(load, isLoaded, showMain);
    splash->show();
    const int result = QApplication::exec();
    mainWindow.reset();
    return result;
}
