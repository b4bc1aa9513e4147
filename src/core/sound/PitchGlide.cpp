// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sound/PitchGlide.h"

#include "core/midi/Controllers.h"
#include "core/sound/SoundParameters.h"

namespace keyvora {

namespace {
/// The bend range the glide sets before it starts, in semitones.
constexpr int kBendSensitivity = 6;
}  // namespace

PitchGlide::PitchGlide(modAPIMidi& midi, const PlayState& play, SoundValues& view, GlideHost& host)
    : midi_(midi), play_(play), view_(view), host_(host) {}

bool PitchGlide::running() const { return host_.timer1Enabled(); }

void PitchGlide::Pitch_Change() {
    const int value = view_.value(SoundSlider::Pitch);
    if (running() && position_ != kBendCentre) {
        // A glide never restarts: the slider's new place only shows until the next step moves it.
        view_.setCaption(SoundSlider::Pitch, sliderCaption(sliderRow(SoundSlider::Pitch), value));
        return;
    }
    if (value == kBendCentre) {
        stop();
        return;
    }
    position_ = value;
    // Pitch-bend sensitivity: 6 semitones, then the null parameter number.
    const int channel = play_.CurrentChannel;
    midi_.SendControlChange(midicc::kRpnMsb, 0, channel);  // RPN 00 00: pitch-bend sensitivity
    midi_.SendControlChange(midicc::kRpnLsb, 0, channel);
    midi_.SendControlChange(midicc::kDataEntry, kBendSensitivity, channel);
    midi_.SendControlChange(midicc::kRpnMsb, midicc::kNullParameter, channel);
    midi_.SendControlChange(midicc::kRpnLsb, midicc::kNullParameter, channel);
    host_.setTimer1Enabled(true);
}

void PitchGlide::Timer1_Timer() {
    if (position_ > kBendCentre) {
        --position_;
    } else if (position_ < kBendCentre) {
        ++position_;
    }
    const int position = position_;
    midi_.SendPitchBend(0, position, play_.CurrentChannel);
    view_.setValue(SoundSlider::Pitch, position);
    if (position == kBendCentre) stop();
    host_.processPendingEvents();
}

void PitchGlide::stop() {
    host_.setTimer1Enabled(false);
    view_.setCaption(SoundSlider::Pitch, sliderRow(SoundSlider::Pitch).caption);  // "Pitch Bend"
}

}  // namespace keyvora
