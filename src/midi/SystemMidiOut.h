#pragma once
// The port the program uses: the built-in synthesizer as device -1 ("MIDI Mapper") and the system's
// MIDI outputs (ALSA sequencer, JACK) as devices 0, 1, ...

#include <memory>

#include "midi/MidiOutPort.h"

namespace keyvora {

/// Creates the program's output port over the built-in synthesizer and the system's MIDI outputs.
std::unique_ptr<MidiOutPort> createSystemMidiOut();

}  // namespace keyvora
