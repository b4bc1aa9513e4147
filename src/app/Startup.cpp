#include "app/Startup.h"

#include <QApplication>

#include "app/Form1.h"
#include "app/frmSplash.h"

namespace keyvora {

Startup::Startup(Services services) : services_(std::move(services)) {}

Startup::~Startup() = default;

void Startup::start() {
    // Until the main window is shown, the splash (a window that does not keep the program alive) is the
    // only window: closing a message box of the load would otherwise end the program.
    quitOnLastWindowClosed_ = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    auto* splash = new frmSplash([this] { load(); },
                                 [this] { return mainWindow_ && mainWindow_->state().MainWindowLoaded; },
                                 [this] { handOver(); });
    splash->show();
}

void Startup::load() {
    Form1::Services services;
    services.port = services_.port;
    services.dataFolder = services_.dataFolder;
    services.acquireInstanceLock = services_.acquireInstanceLock;
    services.audioExport.renderer = services_.audioRenderer;
    mainWindow_ = std::make_unique<Form1>(std::move(services));
    if (!mainWindow_->Form_Initialize()) {
        // Another Keyvora runs: end silently, before any file is written.
        QCoreApplication::exit(0);
        return;
    }
    mainWindow_->Form_Load();
}

void Startup::handOver() {
    mainWindow_->show();
    // The keyboard goes with it: without a window manager nothing else would hand it over.
    mainWindow_->activateWindow();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

}  // namespace keyvora
