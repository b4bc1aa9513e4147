// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu bar: every menu and item, by the names the program gives them.

#include <array>
#include <cstddef>

class QAction;
class QMenu;
class QMenuBar;

namespace keyvora {

/// The menus and items of the menu bar. Items are owned by their menus; commands are connected by
/// the window and its subsystems.
struct MainMenu {
    // "&File"
    QMenu* mnuRecording = nullptr;
    QAction* mnuNewRecording = nullptr;
    QAction* mnuRecordingBegin = nullptr;
    QAction* mnuRecordingPlay = nullptr;
    QAction* mnuRecordingSave = nullptr;
    QAction* mnuRecordingLoad = nullptr;
    QAction* mnuRecordingExportMidi = nullptr;
    QAction* mnuRecordingExportAudio = nullptr;
    QAction* mnuPlaykeyboard = nullptr;
    QAction* mnuExit = nullptr;
    // "MIDI Device"
    QMenu* MIDI_Device = nullptr;
    std::array<QAction*, 10> Device{};
    // "MIDI &Input": "None" and the system's MIDI sources, filled by InputMenu
    QMenu* MIDI_Input = nullptr;
    // "Base Note": items 12, 24 and 36, stored at note / 12 - 1
    QMenu* Base_Note = nullptr;
    std::array<QAction*, 3> baseItems{};
    // "Channel"
    QMenu* Sel_Channel = nullptr;
    std::array<QAction*, 16> Chn{};
    // "&Mode"
    QMenu* mnuMode = nullptr;
    QAction* mnuViewSimple = nullptr;
    QAction* mnuViewAdvanced = nullptr;
    // "Help"
    QMenu* Help = nullptr;
    QAction* mnuOnlineHelp = nullptr;
    QAction* mnuwebsite = nullptr;
    QAction* mnuSupport = nullptr;
    QAction* About = nullptr;
    QAction* Panic = nullptr;

    /// The base-note item of note 12, 24 or 36 (`Base`(note)).
    QAction* Base(int note) const { return baseItems[static_cast<std::size_t>(note / 12 - 1)]; }
};

/// Creates the whole menu bar with captions, separators, shortcuts and the marks it has at load.
MainMenu buildMainMenu(QMenuBar* bar);

}  // namespace keyvora
