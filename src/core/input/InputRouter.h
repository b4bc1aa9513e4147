// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays what a MIDI controller sends: its notes through the note engine on the current channel, its
// other channel messages straight to the output, and the panel following the controllers it shows.

#include <array>
#include <cstdint>

#include "core/input/MidiParser.h"
#include "core/midi/OutputState.h"
#include "core/midi/modAPIMidi.h"
#include "core/performance/NoteEngine.h"
#include "core/performance/RecordingHooks.h"

namespace keyvora {

class SoundModel;

/// Routes a controller's messages, on the window's thread. Keeps every note the controller holds with
/// what its note-on started, so that its note-off stops exactly that, whatever changed in between.
class InputRouter {
  public:
    InputRouter(modAPIMidi& midi, OutputState& output, PlayState& play, RecordingState& recording,
                NoteEngine& engine, RecordedNotes& sheets, ChordSelection selectedChord, SoundModel& sound);

    /// Plays one message from the controller. A note on one of the 73 keys (note - base note) starts or
    /// stops that key with the chord list's chord type and the controller's velocity, and is recorded
    /// like a computer key; a note outside them goes out as it is on the current channel. Any other
    /// channel message goes out on the current channel at once, without the pause; a controller that
    /// the panel shows moves its slider or switch, which sends nothing.
    void play(const ChannelMessage& message);

    /// The source went away or was deselected: every note it holds stops as its note-off would.
    void releaseAll();
    /// The output is about to close: the notes sent past the keys stop there now (the note engine
    /// stops the keys' notes); their note-offs later send nothing.
    void deviceClosing();

  private:
    /// What one note-on of the controller started.
    struct Held {
        bool active = false;
        bool onKey = false;  ///< through the note engine, else sent past the keys
        int key = 0;         ///< on a key: the key index and its chord type code
        int code = 0;
        std::uint8_t channel = 0;  ///< past the keys: the channel, note and device it went to
        std::uint8_t note = 0;
        DeviceHandle device = 0;
    };

    void noteOn(const ChannelMessage& message);
    void noteOff(Held& held);

    modAPIMidi& midi_;
    OutputState& output_;
    PlayState& play_;
    RecordingState& recording_;
    NoteEngine& engine_;
    RecordedNotes* sheets_;
    ChordSelection selectedChord_;
    SoundModel& sound_;
    std::array<std::array<Held, 128>, 16> held_{};  ///< by the controller's channel and note
};

}  // namespace keyvora
