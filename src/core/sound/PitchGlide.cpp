#include "core/sound/PitchGlide.h"

#include "core/midi/Controllers.h"
#include "core/sound/SoundParameters.h"

namespace keyvora {

namespace {
/// The bend range the glide sets before it starts, in semitones.
constexpr int kBendSensitivity = 6;
}  // namespace

PitchGlide::PitchGlide(modAPIMidi& midi, SharedState& state, SoundValues& view)
    : midi_(midi), state_(state), view_(view) {}

bool PitchGlide::running() const { return view_.timer1Enabled(); }

void PitchGlide::Pitch_Change() {
    const int value = view_.value(SoundSlider::Pitch);
    if (running() && state_.BendPosition != kBendCentre) {
        // A glide never restarts: the slider's new place only shows until the next step moves it.
        view_.setCaption(SoundSlider::Pitch, sliderCaption(sliderRow(SoundSlider::Pitch), value));
        return;
    }
    if (value == kBendCentre) {
        stop();
        return;
    }
    state_.BendPosition = static_cast<std::int16_t>(value);
    // Pitch-bend sensitivity: 6 semitones, then the null parameter number.
    const int channel = state_.CurrentChannel;
    midi_.SendControlChange(midicc::kRpnMsb, 0, channel);  // RPN 00 00: pitch-bend sensitivity
    midi_.SendControlChange(midicc::kRpnLsb, 0, channel);
    midi_.SendControlChange(midicc::kDataEntry, kBendSensitivity, channel);
    midi_.SendControlChange(midicc::kRpnMsb, midicc::kNullParameter, channel);
    midi_.SendControlChange(midicc::kRpnLsb, midicc::kNullParameter, channel);
    view_.setTimer1Enabled(true);
}

void PitchGlide::Timer1_Timer() {
    if (state_.BendPosition > kBendCentre) {
        --state_.BendPosition;
    } else if (state_.BendPosition < kBendCentre) {
        ++state_.BendPosition;
    }
    const int position = state_.BendPosition;
    midi_.SendPitchBend(0, position, state_.CurrentChannel);
    view_.setValue(SoundSlider::Pitch, position);
    if (position == kBendCentre) stop();
    view_.processPendingEvents();
}

void PitchGlide::stop() {
    view_.setTimer1Enabled(false);
    view_.setCaption(SoundSlider::Pitch, sliderRow(SoundSlider::Pitch).caption);  // "Pitch Bend"
}

}  // namespace keyvora
