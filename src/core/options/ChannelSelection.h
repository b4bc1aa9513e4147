// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Channel" and "Base Note" menus: where notes and part parameters go and how high the keyboard
// plays. Each menu keeps the item of the current value checked.

#include <string>

#include "core/performance/PlayState.h"

namespace keyvora {

/// The window as the two menus use it.
class ChannelMenuWindow {
  public:
    virtual ~ChannelMenuWindow() = default;
    /// The mark of the Chn(channel) item.
    virtual void checkChannel(int channel, bool checked) = 0;
    /// The mark of the Base(note) item.
    virtual void checkBase(int note, bool checked) = 0;
    /// True while the VL voice list is the chosen one.
    virtual bool vlSelected() const = 0;
    virtual void runResetOptions() = 0;
    /// A message box with an OK button and the program's title.
    virtual void showMessageBox(const std::string& text) = 0;
};

/// Chooses the channel (`Chn_Click`) and the base note (`Base_Click`).
class ChannelSelection {
  public:
    ChannelSelection(PlayState& state, ChannelMenuWindow& window);

    /// Makes channel (0..15) current and runs Reset Options; refused while the VL list is chosen,
    /// except for channel 1.
    void Chn_Click(int channel);
    /// Makes note (12, 24 or 36) the base note; sends nothing.
    void Base_Click(int note);

  private:
    PlayState& state_;
    ChannelMenuWindow& window_;
};

}  // namespace keyvora
