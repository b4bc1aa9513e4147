// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/midi/Controllers.h"

namespace keyvora {

namespace {

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    // The drop-down is a window of its own; it takes the main window's colours and type.
    menu->setAttribute(Qt::WA_WindowPropagation);
    return menu;
}

// Function-key shortcuts act wherever the focus is in the window, also while the menu is closed.
QAction* addItem(QMenu* menu, const QString& name, const QString& caption, QKeySequence shortcut = {}) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WindowShortcut);
    }
    return item;
}

QAction* addCheckItem(QMenu* menu, const QString& name, const QString& caption, bool checked) {
    QAction* item = addItem(menu, name, caption);
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

void addSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); }

}  // namespace

MainMenu buildMainMenu(QMenuBar* bar) {
    MainMenu m;
    m.mnuRecording = addMenu(bar, "mnuRecording", "&File");
    m.mnuNewRecording = addItem(m.mnuRecording, "mnuNewRecording", "&New Recording", Qt::Key_F1);
    addSeparator(m.mnuRecording, "anotherdash2");
    m.mnuRecordingBegin = addItem(m.mnuRecording, "mnuRecordingBegin", "&Begin Recording", Qt::Key_F5);
    m.mnuRecordingPlay = addItem(m.mnuRecording, "mnuRecordingPlay", "&Play Recording", Qt::Key_F6);
    addSeparator(m.mnuRecording, "dash3");
    m.mnuRecordingSave = addItem(m.mnuRecording, "mnuRecordingSave", "&Save Recording...", Qt::Key_F2);
    m.mnuRecordingLoad = addItem(m.mnuRecording, "mnuRecordingLoad", "&Load Recording...", Qt::Key_F3);
    m.mnuRecordingExportMidi =
        addItem(m.mnuRecording, "mnuRecordingExportMidi", "&Export as MIDI File...", Qt::Key_F7);
    m.mnuRecordingExportAudio =
        addItem(m.mnuRecording, "mnuRecordingExportAudio", "Export as &Audio File...", Qt::Key_F8);
    addSeparator(m.mnuRecording, "anotherdash");
    m.mnuPlaykeyboard =
        addItem(m.mnuRecording, "mnuPlaykeyboard", "&Play using computer keyboard", Qt::Key_F4);
    // Its check mark mirrors computer-keyboard play.
    m.mnuPlaykeyboard->setCheckable(true);
    addSeparator(m.mnuRecording, "dashhhh");
    m.mnuExit = addItem(m.mnuRecording, "mnuExit", "E&xit");

    m.MIDI_Device = addMenu(bar, "MIDI_Device", "MIDI Device");
    for (std::size_t i = 0; i < m.Device.size(); ++i) {
        // Filled in by the load: "MIDI Mapper", then the output devices.
        QAction* item = addCheckItem(m.MIDI_Device, QString("Device(%1)").arg(i), QString(), false);
        item->setVisible(i == 0);
        item->setEnabled(i == 0);
        m.Device[i] = item;
    }

    m.MIDI_Input = addMenu(bar, "MIDI_Input", "MIDI &Input");

    m.Base_Note = addMenu(bar, "Base_Note", "Base Note");
    for (int note : {12, 24, 36}) {
        m.baseItems[static_cast<std::size_t>(note / 12 - 1)] =
            addCheckItem(m.Base_Note, QString("Base(%1)").arg(note),
                         QString("C%1 (%2)").arg(note / 12).arg(note), note == 12);
    }

    m.Sel_Channel = addMenu(bar, "Sel_Channel", "Channel");
    for (int channel = 0; channel < static_cast<int>(m.Chn.size()); ++channel) {
        const QString caption = channel == kDrumChannel ? QString("10 (Drum)") : QString::number(channel + 1);
        m.Chn[static_cast<std::size_t>(channel)] =
            addCheckItem(m.Sel_Channel, QString("Chn(%1)").arg(channel), caption, channel == 0);
    }

    m.mnuMode = addMenu(bar, "mnuMode", "&Mode");
    m.mnuViewSimple = addCheckItem(m.mnuMode, "mnuViewSimple", "&Simple", true);
    m.mnuViewAdvanced = addCheckItem(m.mnuMode, "mnuViewAdvanced", "&Advanced", false);

    m.Help = addMenu(bar, "Help", "Help");
    m.mnuOnlineHelp = addItem(m.Help, "mnuOnlineHelp", "&Online Help");
    m.mnuwebsite = addItem(m.Help, "mnuwebsite", "Visit &Website");
    m.mnuSupport = addItem(m.Help, "mnuSupport", "&Support");
    addSeparator(m.Help, "dash1");
    m.About = addItem(m.Help, "About", "About");
    m.Panic = addItem(m.Help, "Panic", "Reset Options");
    return m;
}

}  // namespace keyvora
