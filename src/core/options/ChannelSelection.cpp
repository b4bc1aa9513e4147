#include "core/options/ChannelSelection.h"

#include "core/voices/VoiceLists.h"

namespace keyvora {

ChannelSelection::ChannelSelection(SharedState& state, Hooks hooks)
    : state_(state), hooks_(std::move(hooks)) {}

void ChannelSelection::Chn_Click(int channel) {
    if (hooks_.vlSelected() && channel != 0) {
        hooks_.messageBox(kVlOnlyOnChannel1);
        return;
    }
    hooks_.checkChannel(state_.CurrentChannel, false);
    state_.CurrentChannel = static_cast<std::int16_t>(channel);
    hooks_.checkChannel(channel, true);
    hooks_.resetOptions();
}

void ChannelSelection::Base_Click(int note) {
    hooks_.checkBase(state_.BaseNote, false);
    state_.BaseNote = static_cast<std::int16_t>(note);
    hooks_.checkBase(note, true);
}

}  // namespace keyvora
