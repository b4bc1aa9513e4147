// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's life cycle: initialisation, load and unload.

#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <QStatusBar>

#include "app/Form1.h"
#include "core/options/DeviceSelection.h"
#include "core/voices/VoiceBrowser.h"
#include "core/voices/modResFile.h"

namespace keyvora {

bool Form1::Form_Initialize() {
    if (services_.acquireInstanceLock && !services_.acquireInstanceLock()) return false;
    QString error;
    if (!modResFile::ExtractDataFiles(services_.dataFolder, &error)) {
        services_.messageBox(QString("Keyvora cannot write its data files into the folder\n%1\n\n%2\n\n"
                                     "The program goes on without them: the voice lists stay empty.")
                                 .arg(services_.dataFolder, error)
                                 .toStdString());
        voices_.browser->dataFilesNotWritten();
    }
    return true;
}

void Form1::Form_Load() {
    state_.RecordClock = std::string("0");  // a move: GCC 12 misreports assigning a literal (-Wrestrict)
    state_.ViewMode = "simple";
    state_.SysExHeader = {0xF0, 0x43, 0x10, 0x4C};
    controls_.chord->setCurrentRow(0);
    state_.CurrentChannel = 0;
    state_.BaseNote = 12;
    state_.NoteVelocity = 127;

    controls_.menu.Device[0]->setText("MIDI Mapper");
    controls_.menu.Device[0]->setVisible(true);
    controls_.menu.Device[0]->setEnabled(true);
    const DeviceListing listing = enumerateDevices(*services_.port);
    for (std::size_t i = 0; i < listing.names.size(); ++i) {
        QAction* item = controls_.menu.Device[i + 1];
        // Menu captions treat "&" as a mnemonic marker; a device name shows as it is.
        item->setText(QString::fromStdString(listing.names[i]).replace("&", "&&"));
        item->setVisible(true);
        item->setEnabled(true);
    }
    state_.DefaultDeviceItem = static_cast<std::int16_t>(listing.defaultItem);

    options_.deviceSelection->Device_Click(state_.DefaultDeviceItem);
    performance_.midiInput->startUp(services_.midiIn);

    controls_.StatusBar1->showMessage(
        "Welcome to Keyvora! Press \"Play using computer keyboard\" or F4 to play with the keyboard.");
    keyboardMode_->startLoadGuard();  // tmrDebuggerDblClick runs once, 10 ms after the load
    state_.MainWindowLoaded = true;
}

void Form1::closeEvent(QCloseEvent* event) {
    StopAllNotes();
    state_.LastResult = services_.port->close(state_.MidiOutHandle);
    modResFile::DeleteDataFiles(services_.dataFolder);
    event->accept();
}

}  // namespace keyvora
