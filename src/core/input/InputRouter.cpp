// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/input/InputRouter.h"

#include "core/sound/SoundModel.h"

namespace keyvora {

// Turns controller messages into engine notes or direct output and records, per incoming channel
// and note, what each note-on started. Note-offs work from that record, not from the present base
// note, chord or channel, so these may change while a note is held. releaseAll goes through every
// record, while deviceClosing handles only the directly sent notes and must run while
// MidiOutHandle is still the closing device's.
InputRouter::InputRouter(modAPIMidi& midi, OutputState& output, PlayState& play, RecordingState& recording,
                         NoteEngine& engine, RecordedNotes& sheets, ChordSelection selectedChord,
                         SoundModel& sound)
    : midi_(midi),
      output_(output),
      play_(play),
      recording_(recording),
      engine_(engine),
      sheets_(&sheets),
      selectedChord_(std::move(selectedChord)),
      sound_(sound) {}

void InputRouter::play(const ChannelMessage& message) {
    if (isNoteOn(message)) {
        noteOn(message);
        return;
    }
    if (isNoteOff(message)) {
        noteOff(held_[message.channel()][message.data1]);
        return;
    }
    // The controller's own channel is replaced: status 0xB3 with CurrentChannel 5 goes out as
    // 0xB5.
    const int status = message.kind() | play_.CurrentChannel;
    midi_.SendChannelMessage(status, message.data1, message.data2);
    if (message.kind() == 0xB0) sound_.followController(message.data1, message.data2);
}

void InputRouter::noteOn(const ChannelMessage& message) {
    Held& held = held_[message.channel()][message.data1];
    // Must come before the reset below, which wipes the key and chord code needed to stop the old
    // note.
    if (held.active) noteOff(held);  // a second note-on without its note-off: the first one stops
    held = {};
    held.active = true;
    // With BaseNote 36, note 60 is key 24, while note 30 gives -6 and goes straight out.
    const int key = message.data1 - play_.BaseNote;
    if (key >= 0 && key <= kHighestKey) {
        play_.ChordType = static_cast<std::int16_t>(selectedChord_());
        held.onKey = true;
        held.key = key;
        held.code = play_.ChordType;
        engine_.StartNote(key, held.code, message.data2);
        RecordNoteStart(recording_, NoteSource::Controller, key);
    } else {
        held.channel = static_cast<std::uint8_t>(play_.CurrentChannel);
        held.note = message.data1;
        held.device = output_.MidiOutHandle;
        midi_.SendNoteOn(held.note, message.data2, held.channel);
    }
}

void InputRouter::noteOff(Held& held) {
    if (!held.active) return;
    held.active = false;
    if (held.onKey) {
        engine_.StopNote(held.key, held.code);
        RecordNoteEnd(recording_, *sheets_, NoteSource::Controller, held.key);
    } else if (held.device == output_.MidiOutHandle) {
        // Sent only while the device that got the note-on is still the current output.
        midi_.SendNoteOff(held.note, held.channel);
    }
}

void InputRouter::releaseAll() {
    for (auto& channel : held_) {
        for (Held& held : channel) noteOff(held);
    }
}

void InputRouter::deviceClosing() {
    for (auto& channel : held_) {
        for (Held& held : channel) {
            if (!held.active || held.onKey || held.device != output_.MidiOutHandle) continue;
            midi_.SendNoteOff(held.note, held.channel);
            // The record stays active, but 0 matches no open device's handle.
            held.device = 0;  // its note-off has gone out
        }
    }
}

}  // namespace keyvora
