// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Preset Song": plays the built-in tune one step per tick of Timer2 through the note engine and locks
// the device, base-note and channel menus and the chord list while it plays.

#include "core/performance/ChordListSwitch.h"
#include "core/performance/NoteEngine.h"

namespace keyvora {

/// What the tune switches on the main window.
class PresetTuneWindow {
  public:
    virtual ~PresetTuneWindow() = default;
    /// Timer2: the interval takes effect from the moment it is set.
    virtual void setTimerInterval(int milliseconds) = 0;
    virtual void setTimerEnabled(bool enabled) = 0;
    /// The "MIDI Device" menu header.
    virtual void setDeviceMenuEnabled(bool enabled) = 0;
    /// The "Base Note" and "Channel" menu headers.
    virtual void setNoteMenusEnabled(bool enabled) = 0;
    virtual void focusWindow() = 0;
    /// True while the voice option "VL" is selected.
    virtual bool vlSelected() const = 0;
};

/// The preset tune's start, stop and steps.
class PresetTune {
  public:
    /// Timer2's interval when the window is created.
    static constexpr int kFirstInterval = 700;

    PresetTune(NoteEngine& notes, PresetTuneWindow& window, ChordListSwitch& chords);

    /// The toggle went down (true) or came up (false).
    void Preset_Click(bool down);
    /// Plays the next step: stops the sounding note, then starts the next note, rests or loops.
    void Timer2_Timer();

    /// The step the next tick plays.
    int step() const { return step_; }
    /// The key of the note the tune sounds (or sounded last).
    int key() const { return key_; }

  private:
    NoteEngine& notes_;
    PresetTuneWindow& window_;
    ChordListSwitch& chords_;
    int step_ = 0;  ///< the step Timer2 plays next
    int key_ = 0;   ///< the key of the note sounding, or last sounded
};

}  // namespace keyvora
