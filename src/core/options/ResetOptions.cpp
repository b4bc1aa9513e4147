// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/options/ResetOptions.h"

#include "core/sound/SoundModel.h"

namespace keyvora {

namespace {

// Brings the tone generator and the on-screen controls to one starting state. run() resets the
// port, sends XG System On, then sends the two slider tables and the pedal list through
// SoundModel, and ends by choosing the voice list for the current channel. The tables are checked
// against the sliders' own defaults at compile time.
struct SliderDefault {
    SoundSlider id;
    int value;
};

using S = SoundSlider;

// The sliders the reset sets between the variation list and the pedals, in the order they move.
constexpr SliderDefault kFirstSliders[] = {
    {S::VariationDry, 127},  {S::VariationReverb, 0}, {S::VariationChorus, 0}, {S::PitchAttTime, 64},
    {S::PitchInitLev, 64},   {S::PitchRelLev, 64},    {S::PitchRelTime, 64},   {S::ModulationAmp, 64},
    {S::ModulationPMod, 10}, {S::ModulationFMod, 0},  {S::ModulationAMod, 0},  {S::Decay, 64},
    {S::Transpose, 24},      {S::VelSenseDepth, 64},  {S::VelSenseOffset, 64}, {S::Panpot, 64},
    {S::Modulation, 0},      {S::Velocity, 100},      {S::Reverb, 40},         {S::Chorus, 0},
    {S::VariationTime, 0},
};

constexpr SoundSwitch kPedalSwitches[] = {SoundSwitch::Portamento, SoundSwitch::Sustain,
                                          SoundSwitch::Sostenuto, SoundSwitch::SoftPedal};

// The sound sliders after the pedals.
constexpr SliderDefault kLastSliders[] = {
    {S::Attack, 64},  {S::Release, 64},  {S::Bright, 64},   {S::Harmonic, 64},
    {S::VibRate, 64}, {S::VibDepth, 64}, {S::VibDelay, 64},
};

// Every value set is the slider's own default, the one its label click restores.
constexpr bool setsDefaults() {
    for (const SliderDefault& d : kFirstSliders)
        if (sliderRow(d.id).defaultValue != d.value) return false;
    for (const SliderDefault& d : kLastSliders)
        if (sliderRow(d.id).defaultValue != d.value) return false;
    // Pitch is in neither table because run() sets it by itself, so its 64 is checked separately.
    return sliderRow(S::Pitch).defaultValue == 64;
}
static_assert(setsDefaults(), "Reset Options must set each slider to its default");

}  // namespace

ResetOptions::ResetOptions(OutputState& output, const PlayState& play, modAPIMidi& midi, SoundModel& sound,
                           VoiceListChoice& voices, ResetWindow& window)
    : output_(output), play_(play), midi_(midi), sound_(sound), voices_(voices), window_(window) {}

void ResetOptions::run() {
    output_.LastResult = midi_.port().reset(output_.MidiOutHandle);
    // Leaving here comes before the busy pointer is set and before any control moves, so nothing
    // has to be undone.
    if (output_.LastResult != midierr::kOk) {
        midi_.ShowMidiError("resetting midi device", output_.LastResult);
        return;
    }
    window_.setBusyPointer(true);
    midi_.pause(kMessagePauseMs);

    // Works on a copy, so the shared header stays as it is for later parameter changes. The
    // finished message is F0 43 10 4C 00 00 7E 00 F7.
    ByteString systemOn = output_.SysExHeader;
    systemOn.insert(systemOn.end(), std::begin(kXgSystemOn), std::end(kXgSystemOn));
    // Has to precede the controls below: it returns every parameter to its power-on value and
    // would wipe out settings sent earlier.
    midi_.SendSysEx(systemOn);

    window_.setBaseNote(12);
    sound_.setValue(S::Pitch, 64);
    // XG System On has set every effect block to its first type: the lists only show it.
    sound_.showEntry(EffectList::RevType, 0);
    sound_.showEntry(EffectList::ChoType, 0);
    sound_.setOn(SoundSwitch::Variation, false);
    sound_.showEntry(EffectList::VarType, 0);
    for (const SliderDefault& d : kFirstSliders) sound_.setValue(d.id, d.value);
    for (SoundSwitch id : kPedalSwitches) sound_.setOn(id, false);
    for (const SliderDefault& d : kLastSliders) sound_.setValue(d.id, d.value);

    if (play_.CurrentChannel == kDrumChannel) {
        voices_.VoiceOption_Click(VoiceListIndex::Drum);
        voices_.setOtherListsEnabled(false);
    } else {
        // The lists are enabled before Ins is chosen, because an earlier run on the drum channel
        // may have left them disabled.
        voices_.setOtherListsEnabled(true);
        voices_.VoiceOption_Click(VoiceListIndex::Ins);
    }

    window_.setBusyPointer(false);
    window_.handBackFocus();
}

}  // namespace keyvora
