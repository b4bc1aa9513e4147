// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's two layouts, simple and advanced: the places that differ between them and the
// switch from one to the other.

#include <QObject>
#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "ui/look/Twips.h"

class QWidget;

namespace keyvora {

class RecorderPanel;
struct WindowControls;

/// A control's place in simple and in advanced mode.
struct ModePlaces {
    TwipsRect simple;
    TwipsRect advanced;
};

namespace view_mode {
inline constexpr const char* kSimple = "simple";
inline constexpr const char* kAdvanced = "advanced";

inline constexpr int kClientWidth = 11925;
inline constexpr int kClientHeightSimple = 7680;
inline constexpr int kClientHeightAdvanced = 8220;
inline constexpr int kKeysTopSimple = 6360;
inline constexpr int kKeysTopAdvanced = 6840;

inline constexpr ModePlaces kListView1{{90, 90, 11745, 5385}, {1410, 45, 9135, 4590}};
inline constexpr ModePlaces kCmdKeyboard{{120, 5520, 9315, 735}, {1440, 4560, 8985, 345}};
/// Indexed like the options: "Ins", "FX", "Drum", "VL".
inline constexpr std::array<ModePlaces, 4> kVoiceOption{{
    {{9570, 5580, 525, 316}, {1410, 5940, 525, 316}},
    {{10545, 5580, 510, 315}, {2385, 5940, 510, 315}},
    {{11040, 5580, 690, 315}, {2880, 5940, 690, 315}},
    {{10080, 5580, 465, 315}, {1920, 5940, 465, 315}},
}};
inline constexpr ModePlaces kPreset{{9500, 6000, 2265, 225}, {225, 435, 945, 225}};
inline constexpr ModePlaces kCmdRecord{{80, 6960, 600, 345}, {3100, 6300, 600, 500}};
inline constexpr ModePlaces kCmdPlay{{750, 6960, 585, 345}, {2630, 6300, 465, 500}};
/// Play's left edge when the window has just loaded; every later simple layout uses kCmdPlay.
inline constexpr int kCmdPlayLeftAtLoad = 720;
/// Inside cover panel 0, which stands at the client area's corner.
inline constexpr TwipsRect kCmdSwitchMode{100, 6360, 1215, 495};

/// The cover panels picHider(0..4) over the groups simple mode hides.
inline constexpr std::array<TwipsRect, 5> kCoverPanels{{
    {0, 0, 1515, 7455},       // the left column
    {1320, 4920, 9255, 950},  // the two slider rows under the voice list
    {3600, 5880, 8295, 950},  // the pedals and the chord list
    {10560, 0, 1335, 5895},   // the right column
    {1395, 6360, 2145, 480},  // the pan slider
}};
}  // namespace view_mode

/// Switches the window between simple and advanced mode (`cmdSwitchMode` and the "&Mode" menu).
class ViewModes : public QObject {
    Q_OBJECT
  public:
    /// Moves, shows or hides the window's controls and the recorder panel's toggles; viewMode is the shared
    /// `ViewMode`; setClientHeight sets the window's fixed size for a client area of the full width and the
    /// given height (twips).
    ViewModes(const WindowControls& controls, RecorderPanel& recorder, std::string& viewMode,
              std::function<void(int heightTwips)> setClientHeight, QObject* parent);

    /// The layout of a freshly created window: simple mode with Play at its load place.
    void placeAtLoad();

    /// The mode switch: to advanced from simple, to simple from advanced, nothing for another mode.
    void SwitchMode();
    void cmdSwitchMode_Click();
    /// Switches only when "&Simple" is not already checked.
    void mnuViewSimple_Click();
    /// Switches only when "&Advanced" is not already checked.
    void mnuViewAdvanced_Click();

  signals:
    /// The mode switch has run to its end.
    void switched();

  private:
    void toAdvanced();
    void toSimple();
    /// Places the voice option of that index ("Ins", "FX", "Drum", "VL") in one mode.
    void placeOption(std::size_t index, bool advanced);
    QWidget* listView() const;
    QWidget* cmdRecord() const;
    QWidget* cmdPlay() const;

    const WindowControls& c_;
    RecorderPanel& recorder_;
    std::string& viewMode_;
    std::function<void(int)> setClientHeight_;
};

}  // namespace keyvora
