#include "core/tune/PresetTune.h"

#include "core/performance/ChordTable.h"
#include "core/tune/TuneTable.h"

namespace keyvora {

PresetTune::PresetTune(SharedState& state, NoteEngine& notes, PresetTuneWindow& window)
    : state_(state), notes_(notes), window_(window) {}

void PresetTune::Preset_Click(bool down) {
    if (down) {
        window_.setDeviceMenuEnabled(false);
        window_.selectSingleNote();
        window_.setChordListEnabled(false);
        window_.setNoteMenusEnabled(false);
        state_.PresetStep = 0;
        // The first step plays one interval later: whatever the last step of an earlier run left.
        window_.setTimerEnabled(true);
        window_.focusMainWindow();
        return;
    }
    notes_.StopNote(state_.PresetKey, kSingleNote);
    window_.setTimerEnabled(false);
    window_.setDeviceMenuEnabled(true);
    window_.setNoteMenusEnabled(true);
    if (!window_.vlSelected()) {
        window_.setChordListEnabled(true);
        window_.focusChordList();
    } else {
        // VL voices take no chords: the chord list stays disabled.
        window_.focusMainWindow();
    }
}

void PresetTune::Timer2_Timer() {
    notes_.StopNote(state_.PresetKey, kSingleNote);
    if (state_.PresetStep >= 0 && state_.PresetStep < kTuneSteps) {
        const TuneStep& step = kPresetTune[static_cast<std::size_t>(state_.PresetStep)];
        switch (step.kind) {
            case TuneStep::Kind::Note:
                notes_.StartNote(step.key, kSingleNote);
                state_.PresetKey = static_cast<std::int16_t>(step.key);
                window_.setTimerInterval(step.durationMs);
                break;
            case TuneStep::Kind::Rest:
                window_.setTimerInterval(step.durationMs);
                break;
            case TuneStep::Kind::Loop:
                // The interval stays at the last note's, which becomes the silence before step 0.
                state_.PresetStep = -1;
                break;
        }
    }
    ++state_.PresetStep;
}

}  // namespace keyvora
