// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tune/PresetTune.h"

#include "core/performance/ChordTable.h"
#include "core/tune/TuneTable.h"

namespace keyvora {

PresetTune::PresetTune(NoteEngine& notes, PresetTuneWindow& window, ChordListSwitch& chords)
    : notes_(notes), window_(window), chords_(chords) {}

void PresetTune::Preset_Click(bool down) {
    if (down) {
        window_.setDeviceMenuEnabled(false);
        chords_.selectSingleNote();
        chords_.setChordListEnabled(false);
        window_.setNoteMenusEnabled(false);
        step_ = 0;
        // The first step plays one interval later: whatever the last step of an earlier run left.
        window_.setTimerEnabled(true);
        window_.focusWindow();
        return;
    }
    notes_.StopNote(key_, kSingleNote);
    window_.setTimerEnabled(false);
    window_.setDeviceMenuEnabled(true);
    window_.setNoteMenusEnabled(true);
    if (!window_.vlSelected()) {
        chords_.setChordListEnabled(true);
        chords_.focusChordList();
    } else {
        // VL voices take no chords: the chord list stays disabled.
        window_.focusWindow();
    }
}

void PresetTune::Timer2_Timer() {
    notes_.StopNote(key_, kSingleNote);
    if (step_ >= 0 && step_ < kTuneSteps) {
        const TuneStep& step = kPresetTune[static_cast<std::size_t>(step_)];
        switch (step.kind) {
            case TuneStep::Kind::Note:
                notes_.StartNote(step.key, kSingleNote);
                key_ = step.key;
                window_.setTimerInterval(step.durationMs);
                break;
            case TuneStep::Kind::Rest:
                window_.setTimerInterval(step.durationMs);
                break;
            case TuneStep::Kind::Loop:
                // The interval stays at the last note's, which becomes the silence before step 0.
                step_ = -1;
                break;
        }
    }
    ++step_;
}

}  // namespace keyvora
