// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/options/ChannelSelection.h"

#include "core/voices/VoiceLists.h"

namespace keyvora {

// Each menu handler clears the mark of the old value before overwriting it in the shared
// PlayState, since that value is the only record of which item was checked.
ChannelSelection::ChannelSelection(PlayState& state, ChannelMenuWindow& window)
    : state_(state), window_(window) {}

void ChannelSelection::Chn_Click(int channel) {
    if (window_.vlSelected() && channel != 0) {
        window_.showMessageBox(kVlOnlyOnChannel1);
        return;
    }
    // A refusal returns before this point, so mark and channel stay as they were.
    window_.checkChannel(state_.CurrentChannel, false);
    state_.CurrentChannel = static_cast<std::int16_t>(channel);
    window_.checkChannel(channel, true);
    window_.runResetOptions();
}

void ChannelSelection::Base_Click(int note) {
    window_.checkBase(state_.BaseNote, false);
    state_.BaseNote = static_cast<std::int16_t>(note);
    window_.checkBase(note, true);
}

}  // namespace keyvora
