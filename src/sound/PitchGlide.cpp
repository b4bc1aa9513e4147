#include "sound/PitchGlide.h"

#include "sound/SoundParameters.h"

namespace keyvora {

PitchGlide::PitchGlide(modAPIMidi& midi, SharedState& state, SoundControlsView& view)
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
    midi_.SendControlChange(101, 0, channel);
    midi_.SendControlChange(100, 0, channel);
    midi_.SendControlChange(6, 6, channel);
    midi_.SendControlChange(101, 127, channel);
    midi_.SendControlChange(100, 127, channel);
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
