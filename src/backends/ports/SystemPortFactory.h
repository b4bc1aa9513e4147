#pragma once
// The program's real output port. Lives apart from the port's rules so that code which only needs those
// rules does not pull in the MIDI and audio libraries.

#include <memory>

#include "core/midi/MidiOutPort.h"

namespace keyvora {

/// Creates the program's output port over the built-in synthesizer and the system's MIDI outputs.
std::unique_ptr<MidiOutPort> createSystemMidiOut();

}  // namespace keyvora
