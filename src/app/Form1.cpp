// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"

#include <QAction>
#include <QDesktopServices>
#include <QMessageBox>
#include <QStatusBar>

#include "app/ClientArea.h"
#include "core/sound/SoundModel.h"
#include "core/voices/VoiceBrowser.h"
#include "ui/access/Accessibility.h"
#include "ui/look/Pictures.h"
#include "ui/look/Theme.h"
#include "ui/recorder/RecorderPanel.h"

namespace keyvora {

Form1::Form1(Services services, QWidget* parent) : QMainWindow(parent), services_(std::move(services)) {
    installAccessibility();  // before any control asks for its accessible interface
    setObjectName("Form1");
    setWindowTitle(kAppTitle);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(appIcon());
    setCursor(pointerCursor());
    applyTheme(this);
    if (!services_.messageBox) {
        services_.messageBox = [this](const std::string& text) { showMessage(QString::fromStdString(text)); };
    }
    if (!services_.openUrl) {
        services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    midi_ =
        std::make_unique<modAPIMidi>(*services_.port, state_.output(), services_.pause, services_.messageBox);
    // The port reports from one of its own threads; the window looks at it on its own thread.
    services_.port->setLossListener(
        [this] { QMetaObject::invokeMethod(this, &Form1::outputLost, Qt::QueuedConnection); });

    buildControls();
    buildMenus();
    connectPerformance();
    connectOptions();
    stackControls();
    styleControls(controls_.client);
    placeControls();
}

Form1::~Form1() { services_.port->setLossListener({}); }

void Form1::outputLost() {
    if (!services_.port->lost(state_.MidiOutHandle)) return;
    StopAllNotes();  // the device has gone: its notes no longer sound, so their keys come up
    options_.deviceSelection->deviceLost();
    const QAction* item = controls_.menu.Device[static_cast<std::size_t>(state_.CurrentDeviceId + 1)];
    const QString name = item != nullptr ? item->text().replace("&&", "&") : QString();
    // One line that fits the status bar with the longest device name.
    controls_.StatusBar1->showMessage(
        QString(
            "The MIDI output \"%1\" was lost (its JACK server stopped). Choose one in the MIDI Device menu.")
            .arg(name));
}

void Form1::StopAllNotes() {
    if (performance_.inputRouter) performance_.inputRouter->deviceClosing();
    if (performance_.noteEngine) performance_.noteEngine->StopAllNotes();
}

Form1::View Form1::view() {
    return {state_,         *soundModel_, sheets_, controls_, performance_,
            *keyboardMode_, recording_,   voices_, options_,  adapters_};
}

void Form1::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, isVisible() ? this : nullptr);
    box.setPalette(palette());
    box.exec();
}

}  // namespace keyvora
