// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controls, by the names the program gives them.

#include <array>

#include "app/MainMenu.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace keyvora {

class AccessLayout;
class ClientArea;
class CoverPanel;
class OnScreenKeyboard;
class SoundPanel;
class ViewModes;
class VoiceBrowserPanel;

/// The client area's controls and panels, the menu bar's items, and the helpers that place and name them.
/// Each belongs to its Qt parent; the window made them and fills this in as it does.
struct WindowControls {
    ClientArea* client = nullptr;  ///< everything below the menu bar
    QStatusBar* StatusBar1 = nullptr;
    MainMenu menu;
    QLabel* Image1 = nullptr;
    QListWidget* chord = nullptr;
    QPushButton* cmdKeyboard = nullptr;
    OnScreenKeyboard* keyboard = nullptr;
    SoundPanel* sound = nullptr;
    VoiceBrowserPanel* voices = nullptr;
    QPushButton* Preset = nullptr;
    std::array<CoverPanel*, 5> picHider{};
    QPushButton* cmdSwitchMode = nullptr;
    ViewModes* viewModes = nullptr;
    /// Names, Tab chain and the on-screen keyboard's Tab stop for a screen reader and the keyboard alone.
    AccessLayout* access = nullptr;
};

}  // namespace keyvora
